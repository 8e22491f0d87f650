// The words the user adds, the decisions remembered for the rest of the
// run, and the save of the user dictionary at the end.
//
// The auxiliary list is a text of entries "Word[replacement," (the lookup
// word with its first letter in upper case; an ignored word has an empty
// replacement), so the upper-case letter and the "[" make only a whole
// entry match a key. A typed replacement may hold a comma or a "[": they are
// stored as the codes 1Ch and 1Dh, which the entry never takes from a
// keyboard, so that the replacement reads back whole.
#include <algorithm>
#include <cstring>
#include <new>

#include "korrekt3/dictionary/engine.h"
#include "pc/replace.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr size_t kMaxEntryWord = 25;

constexpr char kStoredComma = '\x1C';
constexpr char kStoredBracket = '\x1D';

void Append(WordText& text, std::string_view entry) {
  std::memcpy(text.data.get() + text.length, entry.data(), entry.size());
  text.length += static_cast<uint32_t>(entry.size());
  text.data[text.length] = 0;
}

// One more step of 2048 bytes, within 32000 and the budget.
bool GrowAuxiliaryList(DictionaryEngine& engine) {
  WordText& list = engine.AuxiliaryList;
  const uint32_t capacity = list.capacity + kAuxiliaryStep;
  if (capacity > kTextLimit || engine.MemoryBudget < 0) return false;
  std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
  if (!grown) return false;
  std::memcpy(grown.get(), list.data.get(), list.capacity);
  list.data = std::move(grown);
  list.capacity = capacity;
  engine.MemoryBudget -= static_cast<int32_t>(kAuxiliaryStep);
  return true;
}

bool Fail(DictionaryEngine& engine, const char* message) {
  engine.ErrorText = message;
  return false;
}

}  // namespace

void AddToUserDictionary(DictionaryEngine& engine, std::string_view lookup_word) {
  WordText& list = engine.UserList;
  // A longer word is never looked up there: its entry would only take room.
  if (!list.Exists() || lookup_word.empty() || lookup_word.size() > kMaxEntryWord) return;
  std::string entry(lookup_word);
  entry.push_back(',');
  for (char& c : entry) c = pc::AsciiUpper(c);
  if (list.length + entry.size() >= engine.UserListLimit) return;
  const size_t from = list.length;
  Append(list, entry);
  engine.UserIndex.Extend(list.View(), from);
}

void RememberDecision(DictionaryEngine& engine, std::string_view lookup_word, DecisionKind kind,
                      std::string_view replacement) {
  WordText& list = engine.AuxiliaryList;
  if (!list.Exists() || lookup_word.empty()) return;
  std::string entry(lookup_word);
  entry.push_back('[');
  if (kind == DecisionKind::Replace) {
    for (char c : replacement) {
      // A text that already holds the stand-ins would not read back as it was.
      if (c == kStoredComma || c == kStoredBracket || c == 0) return;
      entry.push_back(c == ',' ? kStoredComma : c == '[' ? kStoredBracket : c);
    }
  }
  entry.push_back(',');
  entry[0] = pc::AsciiUpper(entry[0]);
  if (list.length + entry.size() >= list.capacity && !GrowAuxiliaryList(engine)) return;
  // An entry longer than one step would still not fit.
  if (list.length + entry.size() >= list.capacity) return;
  Append(list, entry);
}

bool LookupDecision(const DictionaryEngine& engine, std::string_view lookup_word,
                    std::string& replacement) {
  replacement.clear();
  if (!engine.AuxiliaryList.Exists() || lookup_word.empty()) return false;
  std::string key(lookup_word);
  key.push_back('[');
  key[0] = pc::AsciiUpper(key[0]);
  const std::string_view text = engine.AuxiliaryList.View();
  // An entry begins at the list's start or after the comma that ends the
  // one before.
  size_t at = text.find(key);
  while (at != std::string_view::npos && at != 0 && text[at - 1] != ',')
    at = text.find(key, at + 1);
  if (at == std::string_view::npos) return false;
  const std::string_view rest = text.substr(at + key.size());
  for (char c : rest.substr(0, rest.find(',')))
    replacement.push_back(c == kStoredComma ? ',' : c == kStoredBracket ? '[' : c);
  return true;
}

namespace {

constexpr int kSaveLockWaitMs = 3000;  // another run's save takes a moment

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// True when text holds word as a whole entry.
bool HasEntry(std::string_view text, std::string_view word) {
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || text[at - 1] == ',' || IsLineEnd(text[at - 1]);
    const size_t end = at + word.size();
    if (starts && (end == text.size() || text[end] == ',' || IsLineEnd(text[end]))) return true;
  }
  return false;
}

// The file as it is now with this run's entries added that it does not hold
// yet, and a line end after them; never more than the load accepts.
std::string Merged(std::string text, std::string_view added) {
  const size_t limit = kUserFileLimit;
  auto line_end = [](const std::string& t) -> std::string_view {
    if (!t.empty() && t.back() == '\n') return "";
    return !t.empty() && t.back() == '\r' ? "\n" : "\r\n";
  };
  while (!added.empty()) {
    const size_t comma = added.find(',');
    const std::string_view word = added.substr(0, comma);
    added = comma == std::string_view::npos ? std::string_view() : added.substr(comma + 1);
    if (word.empty() || HasEntry(text, word)) continue;
    // The end of the text ends its last entry, also without a comma.
    std::string piece = !text.empty() && text.back() != ',' && !IsLineEnd(text.back()) ? "," : "";
    piece.append(word).push_back(',');
    if (text.size() + piece.size() + 2 > limit) break;  // full, as in the run
    text += piece;
  }
  const std::string_view end = line_end(text);
  if (!text.empty() && text.size() + end.size() <= limit) text += end;
  return text;
}

}  // namespace

// Under the file's lock, what is there now is read again and this run's
// words are added to it, so two runs in one folder keep each other's words;
// the new text then replaces the file through a temporary file beside it.
bool WriteUserDictionary(DictionaryEngine& engine) {
  engine.ErrorText.clear();
  const WordText& list = engine.UserList;
  if (!list.Exists() || engine.UserDictionaryName.empty()) return true;
  pc::Files& files = *engine.FileService;
  const std::string_view text(list.data.get(), list.length);
  const std::string_view added =
      engine.UserLoadedLength < text.size() ? text.substr(engine.UserLoadedLength) : "";

  // A list reached through a link is replaced where it lies, in its own
  // folder, and the link stays: a shared list stays shared.
  std::string target = files.Resolve(engine.UserDictionaryName);
  if (files.Info(target, false).kind == pc::FileInfo::Kind::Link) {
    target = files.RealPath(target);
    if (target.empty()) return Fail(engine, "Can not open the user dictionary.");
  }
  bool created = false;
  pc::File now = pc::OpenLocked(files, target, kSaveLockWaitMs, !added.empty(), &created);
  if (!now.IsOpen()) {
    if (now.error() == pc::FileError::Missing && added.empty()) return true;
    // There but not readable: replacing it would lose what it holds.
    return Fail(engine, "Can not open the user dictionary.");
  }
  std::string current;
  const std::optional<int64_t> size = now.Size();
  if (!size || *size > kTextLimit) return Fail(engine, "Can not open the user dictionary.");
  current.resize(static_cast<size_t>(*size));
  if (!current.empty() &&
      now.Read(current.data(), current.size()) != static_cast<long>(current.size())) {
    return Fail(engine, "Can not open the user dictionary.");
  }
  const std::string merged = Merged(current, added);
  if (merged == current) {
    if (created) files.Remove(target);
    return true;
  }

  pc::Replacement out(files);
  if (!out.Begin(target, target + ".tmp", true)) {
    if (created) files.Remove(target);
    return Fail(engine, "Can not open the user dictionary.");
  }
  if (!out.Write(merged.data(), merged.size()) || !out.Commit()) {
    if (created) files.Remove(target);
    return Fail(engine, "Error writing the user dictionary file");
  }
  return true;
}

bool SaveUserDictionary(DictionaryEngine& engine,
                        const std::function<void(std::string_view)>& report) {
  engine.DataFile.Close();
  const bool saved = WriteUserDictionary(engine);
  if (!saved) report(engine.ErrorText);
  ReleaseDictionaries(engine);
  return saved;
}

}  // namespace korrekt3
