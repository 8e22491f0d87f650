/*
 * Turns the bytes of word lists into four ranked groups of words. ReadWordList loads a file and
 * passes it to AddWordText, which cuts it into lines for AddWord; there each word is trimmed,
 * folded, classified and filed. The CollectedWords object carries the seen words, the next rank
 * and the counts from call to call, so one object has to serve all lists, and the order in which
 * they are read decides the ranks.
 */
#include "tools/word_lists.h"

#include "pc/files.h"
#include "pc/text.h"
#include "pc/text_util.h"

namespace kdict {

namespace {

// Caps the samples kept for each report; the counts go on past it.
constexpr size_t kSamples = 5;

bool IsLowerOrApostrophe(char c) { return pc::IsAsciiLower(c) || c == '\''; }

bool AllLowerOrApostrophe(std::string_view s) {
  for (char c : s) {
    if (!IsLowerOrApostrophe(c)) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool FoldWord(std::string_view word, std::string& folded) {
  folded.clear();
  if (IsAscii(word)) {
    folded.assign(word);
    return true;
  }
  size_t at = 0;
  while (at < word.size()) {
    const pc::Utf8Char ch = pc::DecodeUtf8(word.data() + at, word.size() - at);
    // A length of 0 means the bytes do not decode. On this and the other false return, folded may
    // hold the start of the word, so it is usable only after true.
    if (ch.length == 0) return false;
    if (pc::IsApostrophe(ch.code)) {
      folded.push_back('\'');
    } else if (ch.code < 0x80) {
      folded.push_back(static_cast<char>(ch.code));
    } else {
      const std::string_view letters = pc::FoldLetter(ch.code);
      if (letters.empty()) return false;
      // A capital that folds to two (AE, OE) opens the word as one
      // capital would: Aesir, the form the lookup searches.
      const bool opening = folded.empty();
      for (size_t i = 0; i < letters.size(); ++i) {
        char c = letters[i];
        if (opening && i > 0) c = pc::AsciiLower(c);
        folded.push_back(c);
      }
    }
    at += ch.length;
  }
  return true;
}

WordKind ClassifyWord(std::string_view w) {
  // Tested first, since the rules below would ignore a lower-case word of two letters.
  if (w.size() == 2 && pc::IsAsciiLower(w[0]) && pc::IsAsciiLower(w[1])) return WordKind::Small;
  bool letters = true;
  for (char c : w) letters = letters && (pc::IsAsciiLower(c) || pc::IsAsciiUpper(c) || c == '\'');
  const bool word = w.size() >= 2 && letters && (pc::IsAsciiLower(w[0]) || pc::IsAsciiUpper(w[0]));
  if (!word || (pc::IsAsciiLower(w[0]) && w.size() < 3)) return WordKind::Ignored;
  const bool lower = AllLowerOrApostrophe(w.substr(1));
  // A small first letter allows no capital later: eBook is ignored.
  if (pc::IsAsciiLower(w[0]) && !lower) return WordKind::Ignored;
  // Comes after the checks of form, so a long string with digits counts as ignored and not as too
  // long. 26 characters pass, 27 do not.
  if (w.size() > kLongestWord) return WordKind::TooLong;
  if (pc::IsAsciiLower(w[0])) return WordKind::Main;
  // Apostrophes do not count as capitals: O'Neil is a name because of its N.
  return lower ? WordKind::Application : WordKind::Name;
}

void AddWord(CollectedWords& words, std::string_view line) {
  const std::string_view original = Trim(line);
  if (original.empty()) return;
  std::string folded;
  const WordKind kind = FoldWord(original, folded) ? ClassifyWord(folded) : WordKind::Ignored;
  if (kind == WordKind::TooLong) {
    ++words.too_long;
    if (words.too_long_samples.size() < kSamples) words.too_long_samples.emplace_back(original);
    return;
  }
  if (kind == WordKind::Ignored) {
    ++words.ignored;
    if (words.ignored_samples.size() < kSamples) words.ignored_samples.emplace_back(original);
    return;
  }
  const std::string_view w = folded;
  // Keyed on the folded form, so café after cafe is a duplicate, while Polish and polish are two
  // words. The first one seen keeps its lower rank.
  if (!words.seen.emplace(w).second) {
    ++words.duplicates;
    return;
  }
  // Only a filed word uses up a rank, and the four groups share one sequence: "the", "the", "of"
  // gives the rank 0 and of rank 1.
  RankedWord ranked{std::string(w), words.next_rank++};
  switch (kind) {
    case WordKind::Main: words.main.push_back(std::move(ranked)); break;
    case WordKind::Application: words.application.push_back(std::move(ranked)); break;
    case WordKind::Name: words.names.push_back(std::move(ranked)); break;
    case WordKind::Small: words.small.push_back(std::move(ranked)); break;
    // Both kinds have returned above; they are listed so that the switch names each WordKind.
    case WordKind::TooLong:
    case WordKind::Ignored: break;
  }
}

void AddWordText(CollectedWords& words, std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a final newline end is npos, and substr then takes the rest as the last line. A CR
    // before the newline is left for Trim.
    AddWord(words, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

bool ReadWordList(const std::string& path, CollectedWords& words, std::string& error,
                  pc::Files& files) {
  pc::File file = files.Open(path, pc::Access::Read);
  if (!file.IsOpen()) {
    error = "cannot open the word list " + path;
    return false;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const long got = file.Read(buffer, sizeof buffer);
    if (got < 0) {
      error = "cannot read the word list " + path;
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  // Runs only after the whole file is in, so a failed read leaves words as it was.
  AddWordText(words, text);
  return true;
}

}  // namespace kdict
