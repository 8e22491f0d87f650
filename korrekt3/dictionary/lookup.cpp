// The check of one word: the three word texts, then the block of the
// word's cell, first exactly (half a block, whole groups skipped) and then
// suggesting (the whole block, every word scored).
#include "korrekt3/dictionary/lookup.h"

#include <algorithm>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/ranked_suggestions.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr size_t kMaxLookupWord = 100;
constexpr size_t kMaxFoundWord = 25;

// A final "'s" or a final apostrophe goes; the text is lower case already.
void RemoveEnding(std::string& word) {
  const size_t n = word.size();
  if (n >= 2 && word[n - 2] == '\'' && word[n - 1] == 's') {
    word.resize(n - 2);
  } else if (n > 1 && word[n - 1] == '\'') {
    word.resize(n - 1);
  }
}

// The form a replacement is remembered in, to be fitted to each later
// occurrence. A chosen suggestion got its capitals and ending from the
// first occurrence: they go, but for the capitals it is stored with. A typed one keeps the user's
// capitals; only an ending that answers the first occurrence's own goes, since the fitting puts
// each occurrence's ending back.
std::string RememberedForm(std::string_view replacement, std::string_view word, bool typed,
                           const SuggestionList& suggestions) {
  std::string form(replacement);
  if (!typed) {
    for (char& c : form) c = pc::AsciiLower(c);
    RemoveEnding(form);
    // A name keeps the capitals it is stored with (McConnell): the
    // suggestion as the list holds it.
    for (uint16_t i = 0; i < suggestions.count; ++i) {
      const std::string_view stored = SlotText(suggestions, i);
      if (stored.size() != form.size()) continue;
      bool same = true;
      for (size_t k = 0; k < form.size() && same; ++k) same = pc::AsciiLower(stored[k]) == form[k];
      if (same) return std::string(stored);
    }
    return form;
  }
  const auto possessive = [](std::string_view w) {
    return w.size() >= 2 && w[w.size() - 2] == '\'' && pc::AsciiLower(w.back()) == 's';
  };
  const auto apostrophe = [](std::string_view w) { return w.size() > 1 && w.back() == '\''; };
  if (possessive(word) && possessive(form)) {
    form.resize(form.size() - 2);
  } else if (!possessive(word) && apostrophe(word) && apostrophe(form)) {
    form.resize(form.size() - 1);
  }
  return form;
}

// The two texts that never change during a run.
bool InFixedLists(const DictionaryEngine& engine, std::string_view word) {
  if (word.size() <= 2) {
    std::string key = ",";
    key.append(word);
    key.push_back(',');
    if (engine.SmallWordList.View().find(key) != std::string_view::npos) return true;
  }
  if (engine.names.Find(word) != nullptr) return true;
  if (!engine.ApplicationList.Exists()) return false;
  std::string key(word);
  key.push_back(',');
  key[0] = pc::AsciiUpper(key[0]);
  const TextIndex& index = engine.ApplicationIndex;
  return index.Answers(key) ? index.Contains(key)
                            : engine.ApplicationList.View().find(key) != std::string_view::npos;
}

bool InUserList(const DictionaryEngine& engine, std::string_view word) {
  return engine.user.words.Holds(word);
}

// Makes the cell's block the current one; false after a failed seek or
// read (message in ErrorText, no cell current).
bool MakeCurrent(DictionaryEngine& engine, int row, int column) {
  CellRef& current = engine.CurrentBlock;
  if (current.row == row && current.column == column) return true;
  const uint16_t length = engine.IndexSize[row][column];
  if (engine.BlockLoaded[row][column]) {
    current = CellRef{row, column, engine.BlockAddress[row][column].get(), length};
    if (current.address == nullptr) current.length = 0;
    return true;
  }
  current = CellRef{};
  if (length > 0) {
    if (!engine.DataFile.Seek(engine.IndexPointer[row][column])) {
      engine.ErrorText = "Error positioning in the main dictionary file";
      return false;
    }
    if (!engine.LocalBuffer ||
        engine.DataFile.Read(engine.LocalBuffer.get(), length) != static_cast<long>(length)) {
      engine.ErrorText = "Error reading the main dictionary";
      return false;
    }
  }
  current = CellRef{row, column, engine.LocalBuffer.get(), length};
  return true;
}

}  // namespace

namespace {

// The lookup word made in the caller's buffer, without a string to build.
std::string_view LookupWordIn(std::string_view word, std::array<char, kMaxLookupWord>& out) {
  size_t n = std::min(word.size(), kMaxLookupWord);
  // Without a branch a letter: words mix the cases unpredictably.
  for (size_t i = 0; i < n; ++i) {
    const char c = word[i];
    const bool upper = static_cast<unsigned char>(c - 'A') < 26;
    out[i] = static_cast<char>(c | (upper << 5));
  }
  if (n >= 2 && out[n - 2] == '\'' && out[n - 1] == 's') {
    n -= 2;
  } else if (n > 1 && out[n - 1] == '\'') {
    n -= 1;
  }
  return std::string_view(out.data(), n);
}

// The key of the lookup word in the memories, made straight from the word
// as written: most words are found there, and need no lookup word at all.
WordMemory::Key LookupKeyOf(std::string_view word) {
  size_t n = std::min(word.size(), kMaxLookupWord);
  if (n >= 2 && word[n - 2] == '\'' && (word[n - 1] == 's' || word[n - 1] == 'S')) {
    n -= 2;
  } else if (n > 1 && word[n - 1] == '\'') {
    n -= 1;
  }
  return WordMemory::MakeLoweredKey(word.substr(0, n));
}

}  // namespace

std::string MakeLookupWord(std::string_view word) {
  std::array<char, kMaxLookupWord> buffer;
  return std::string(LookupWordIn(word, buffer));
}

bool LookupWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word,
                LookupMode mode) {
  list.count = 0;
  engine.ErrorText.clear();
  const size_t n = word.size();
  if (n == 0 || n > kMaxFoundWord) return false;
  if (engine.Found.Contains(word)) return true;
  if (InFixedLists(engine, word)) {
    engine.Found.Add(word);
    return true;
  }
  // The user dictionary only grows during a run: found once, found for good.
  if (InUserList(engine, word)) {
    engine.Found.Add(word);
    return true;
  }
  if (n <= 2) return false;

  const uint8_t first_code = LetterCode(word[0]);
  const uint8_t second_code = LetterCode(word[1]);
  if (first_code == 0 || second_code == 0) return false;
  std::array<uint8_t, kMaxFoundWord> key{};
  for (size_t i = 2; i < n; ++i) key[i - 2] = LetterCode(word[i]);
  const int row = first_code - 1;
  const int column = second_code;

  if (!MakeCurrent(engine, row, column)) return false;
  const CellRef& block = engine.CurrentBlock;
  if (block.length == 0) return false;

  const bool exact = mode == LookupMode::Exact;
  size_t begin = 0;
  size_t end = block.length;
  if (exact && word[2] != '\'') {
    const size_t split = std::min<size_t>(engine.IndexBreak[row][column], block.length);
    if (word[2] < 'n') {
      end = split;
    } else {
      begin = split;
    }
  }
  if (begin >= end) return false;

  BlockReader reader(block.address, block.length, begin, end);
  if (exact) {
    reader.SetKey(key.data(), n - 2);
    // A block of its own stays as it is for the run; the LocalBuffer does not.
    if (engine.BlockLoaded[row][column] &&
        block.address == engine.BlockAddress[row][column].get()) {
      GroupIndex& groups = engine.Groups[row][column];
      if (!groups.made) groups = IndexGroups(block.address, block.length);
      reader.SetGroups(&groups);
    }
  }
  SuggestionSearch search;
  std::array<char, 2 + kMaxDecodedCodes> decoded;
  while (reader.Next()) {
    const size_t k = reader.Length();
    if (exact) {
      // The reader yields letter codes only, so comparing codes is
      // comparing the decoded candidate with the word.
      if (k + 2 != n) continue;
      const uint8_t* codes = reader.Codes();
      if (std::equal(codes, codes + k, key.data())) {
        engine.Found.Add(word);
        return true;
      }
      if (LetterOfCode(codes[0]) > word[2] && word[2] != '\'') return false;
    } else {
      const std::string_view candidate =
          DecodeWordInto(word[0], word[1], reader.Codes(), reader.Length(), decoded);
      if (k + 2 == n && candidate == word) {
        engine.Found.Add(word);
        return true;
      }
      OfferSuggestion(list, search, word, candidate);
    }
  }
  if (!exact) FinishSuggestions(list, search);
  return false;
}

bool AcceptedAtOnce(const DictionaryEngine& engine, std::string_view word,
                    const WordMemory::Key* given) {
  // Read where it lies, not copied: a copy read back whole would wait for
  // the cutter's separate writes of its parts.
  WordMemory::Key made;
  const WordMemory::Key& key = given && given->Usable() ? *given : (made = LookupKeyOf(word));
  return key.Single() || engine.Found.Contains(key);
}

WordVerdict JudgeWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word) {
  return JudgeWord(engine, list, word, SuggestingFilter{});
}

WordVerdict JudgeWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word,
                      const SuggestingFilter& may_accept, WordMemory* unrecognised,
                      const WordMemory::Key* given) {
  std::array<char, kMaxLookupWord> buffer;
  // A name of two capitals (ND, TV) passes only in capitals, whatever the
  // memories hold of its lower-case form.
  if (word.size() >= 2 && pc::IsAsciiUpper(word[0]) && pc::IsAsciiUpper(word[1])) {
    const std::string_view lookup = LookupWordIn(word, buffer);
    if (lookup.size() == 2 && engine.names.FindCapitals(lookup)) return WordVerdict::Accepted;
  }
  // A word found for good never got a decision: only unrecognised words do.
  WordMemory::Key made;
  const WordMemory::Key& key = given && given->Usable() ? *given : (made = LookupKeyOf(word));
  if (engine.Found.Contains(key)) return WordVerdict::Accepted;
  if (unrecognised && unrecognised->Contains(key)) return WordVerdict::Unrecognised;
  const std::string_view lookup = LookupWordIn(word, buffer);
  if (lookup.size() == 1) return WordVerdict::Accepted;
  const WordVerdict verdict = [&] {
    std::string replacement;
    if (LookupDecision(engine, lookup, replacement)) {
      return replacement.empty() ? WordVerdict::Accepted : WordVerdict::Unrecognised;
    }
    if (LookupWord(engine, list, lookup, LookupMode::Exact)) return WordVerdict::Accepted;
    if (!engine.ErrorText.empty()) return WordVerdict::Failed;
    if (may_accept && !may_accept(engine, lookup)) return WordVerdict::Unrecognised;
    const WordVerdict suggested = SuggestWords(engine, word, list);
    if (suggested == WordVerdict::Accepted) engine.Found.Add(lookup);
    return suggested;
  }();
  if (unrecognised && verdict == WordVerdict::Unrecognised) unrecognised->Add(key);
  return verdict;
}

Verdict CheckWord(DictionaryEngine& engine, SuggestionList& list, std::string_view word,
                  const DecisionRequest& ask, const ErrorReport& report) {
  Verdict verdict;
  switch (JudgeWord(engine, list, word)) {
    case WordVerdict::Accepted: verdict.accepted = true; return verdict;
    case WordVerdict::Failed: report(engine.ErrorText); return verdict;
    case WordVerdict::Unrecognised: break;
  }
  const std::string lookup = MakeLookupWord(word);
  // Unrecognised with a decision: a replacement remembered earlier.
  if (LookupDecision(engine, lookup, verdict.ReplacementWord)) {
    verdict.CorrectionFlags = FlagChosen;
    FitReplacement(verdict.ReplacementWord, word);
    return verdict;
  }

  verdict = ask(word, lookup);
  verdict.accepted = false;
  // Add of a word too long to store ends as Ignore does (the last branch).
  if (verdict.CorrectionFlags & FlagIgnore) {  // NOLINT(bugprone-branch-clone)
    RememberDecision(engine, lookup, DecisionKind::Ignore, {});
  } else if (verdict.CorrectionFlags & (FlagChosen | FlagTyped)) {
    const std::string stored = RememberedForm(verdict.ReplacementWord, word,
                                              (verdict.CorrectionFlags & FlagTyped) != 0, list);
    // An empty replacement would read back as an ignored word.
    if (!stored.empty()) RememberDecision(engine, lookup, DecisionKind::Replace, stored);
  } else if ((verdict.CorrectionFlags & FlagAdd) && lookup.size() > kMaxFoundWord) {
    // Too long for the user dictionary, which could never match it: Add
    // accepts it for the rest of the run instead.
    RememberDecision(engine, lookup, DecisionKind::Ignore, {});
  }
  return verdict;
}

void FitReplacement(std::string& text, std::string_view model) {
  if (text.empty()) return;
  bool all_capitals = true;
  for (char c : model) {
    if (c != '\'' && !pc::IsAsciiUpper(c)) all_capitals = false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') continue;
    bool upper = false;
    if (i < model.size()) {
      upper = pc::IsAsciiUpper(model[i]) || (model[i] == '\'' && all_capitals);
    } else {
      upper = all_capitals;
    }
    if (upper) text[i] = pc::AsciiUpper(text[i]);
  }
  const size_t m = model.size();
  if (m >= 2 && model[m - 2] == '\'' && (model[m - 1] == 's' || model[m - 1] == 'S')) {
    text += all_capitals ? "'S" : "'s";
  } else if (m >= 2 && model[m - 1] == '\'') {
    text += '\'';
  }
  // Not cut: a cut would write a word the user never chose (or half a
  // UTF-8 character).
}

}  // namespace korrekt3
