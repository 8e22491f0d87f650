// The words the user adds, the decisions remembered for the rest of the
// run, and the save of the user dictionary at the end (the file itself in
// user_dictionary_file.cpp).
//
// The auxiliary list is a text of entries "Word[replacement," (the lookup
// word with its first letter in upper case; an ignored word has an empty
// replacement), so the upper-case letter and the "[" make only a whole
// entry match a key. A typed replacement may hold a comma or a "[": they are
// stored as the codes 1Ch and 1Dh, which the entry never takes from a
// keyboard, so that the replacement reads back whole.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "korrekt3/dictionary/engine.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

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

// ------------------------------------------------------------ the words

uint64_t UserWords::Hash(std::string_view word) {
  uint64_t h = 14695981039346656037ull;
  for (char c : word) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  // Words that differ in their last letter only must not land side by side.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}

namespace {

constexpr int kOffsetShift = 24;
constexpr uint64_t kTagMask = 0xFFFF;

size_t SlotLength(uint64_t slot) { return static_cast<size_t>((slot >> 16) & 0xFF); }
size_t SlotOffset(uint64_t slot) { return static_cast<size_t>(slot >> kOffsetShift); }

}  // namespace

size_t UserWords::Find(std::string_view word, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = static_cast<size_t>(hash >> 16) & mask;; at = (at + 1) & mask) {
    const uint64_t slot = slots_[at];
    if (slot == 0) return at;
    if ((slot & kTagMask) == (hash & kTagMask) && SlotLength(slot) == word.size() &&
        std::memcmp(arena_.data() + SlotOffset(slot), word.data(), word.size()) == 0) {
      return at;
    }
  }
}

bool UserWords::Holds(std::string_view word) const {
  if (count_ == 0 || word.empty() || word.size() > 0xFF) return false;
  return slots_[Find(word, Hash(word))] != 0;
}

void UserWords::Reserve(size_t words) {
  size_t size = 1024;
  while (size < words * 2) size *= 2;
  if (size > slots_.size()) Grow(size);
}

void UserWords::Grow(size_t size) {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(size, 0);
  const size_t mask = slots_.size() - 1;
  for (uint64_t slot : old) {
    if (slot == 0) continue;
    const std::string_view word(arena_.data() + SlotOffset(slot), SlotLength(slot));
    size_t at = static_cast<size_t>(Hash(word) >> 16) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

bool UserWords::Insert(std::string_view word) {
  if (word.empty() || word.size() > 0xFF) return false;
  // At most half full, so a miss ends after a slot or two.
  if ((count_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 1024 : slots_.size() * 2);
  const uint64_t hash = Hash(word);
  const size_t at = Find(word, hash);
  if (slots_[at] != 0) return false;
  slots_[at] = static_cast<uint64_t>(arena_.size()) << kOffsetShift |
               static_cast<uint64_t>(word.size()) << 16 | (hash & kTagMask);
  arena_.append(word);
  ++count_;
  return true;
}

void UserWords::Clear() {
  arena_.clear();
  arena_.shrink_to_fit();
  slots_.clear();
  slots_.shrink_to_fit();
  count_ = 0;
}

void UserDictionary::Release() {
  exists = false;
  words.Clear();
  added.clear();
  bytes = 0;
}

// ------------------------------------------------- load, add and save

bool LoadUserDictionary(DictionaryEngine& engine, const std::string& name) {
  UserDictionary& user = engine.user;
  user.Release();
  user.name = name;
  user.unstored.clear();
  user.unstored_from = name;
  if (name.empty()) return true;
  pc::Files& files = *engine.FileService;
  std::string target;
  std::string refusal;
  if (!FollowUserLinks(files, files.Resolve(name), target, refusal)) {
    engine.ErrorText = refusal;
    return false;
  }
  user.exists = true;
  // A file that is there but cannot be read (another user's, a FIFO, too
  // many open files) starts the run empty as a missing one does; the save
  // reads it again and never replaces what it cannot read.
  pc::File file = files.Open(target, pc::Access::Read);
  if (!file.IsOpen()) return true;
  const std::optional<int64_t> size = file.Size();
  if (!size) return Fail(engine, "Error reading the user dictionary file");
  if (static_cast<uint64_t>(*size) > kUserFileLimit)
    return Fail(engine, "User dictionary too large.");
  const auto n = static_cast<size_t>(*size);
  std::unique_ptr<char[]> text(new (std::nothrow) char[n + 1]);
  if (!text) return Fail(engine, "Unable to allocate memory FOR the user dictionary.");
  if (n > 0 && file.Read(text.get(), n) != static_cast<long>(n))
    return Fail(engine, "Error reading the user dictionary file");
  user.bytes = n;
  // About one entry in nine bytes ("SURNAME,\r\n").
  user.words.Reserve(n / 9);
  std::array<char, kMaxUserWord> lower;
  ForEachUserEntry(std::string_view(text.get(), n), [&](std::string_view entry, size_t) {
    // A longer entry is never looked up.
    if (entry.size() > kMaxUserWord) return;
    for (size_t i = 0; i < entry.size(); ++i) lower[i] = pc::AsciiLower(entry[i]);
    user.words.Insert(std::string_view(lower.data(), entry.size()));
  });
  return true;
}

bool AddToUserDictionary(DictionaryEngine& engine, std::string_view lookup_word) {
  UserDictionary& user = engine.user;
  engine.ErrorText.clear();
  std::string word(lookup_word);
  for (char& c : word) c = pc::AsciiLower(c);
  // A run told to keep no list (an empty name) has nothing to keep it in.
  if (!user.exists) return true;
  const char* reason = UserWordRefusal(word);
  // Each entry and, at worst, a line end of its own.
  if (!reason && !user.words.Holds(word) && user.bytes + word.size() + 3 > kUserFileLimit)
    reason = "the user dictionary is full (16 MiB)";
  if (reason) {
    engine.ErrorText = "Not stored in the user dictionary: " + std::string(reason);
    for (char& c : word) c = pc::AsciiUpper(c);
    user.unstored.push_back({word, reason});
    // Accepted for the rest of the run all the same, as Add promises.
    if (word.size() <= kMaxUserWord)
      RememberDecision(engine, lookup_word, DecisionKind::Ignore, {});
    return false;
  }
  if (user.words.Insert(word)) {
    user.added.push_back(word);
    user.bytes += word.size() + 1;
  }
  return true;
}

// Under the file's lock, what is there now is read again and this run's
// words are added to it, so two runs in one folder keep each other's words;
// the new text then replaces the file through a temporary file beside it.
bool WriteUserDictionary(DictionaryEngine& engine) {
  engine.ErrorText.clear();
  UserDictionary& user = engine.user;
  if (!user.exists || user.name.empty()) return true;
  const UserFileUpdate update = UpdateUserFile(*engine.FileService, user.name, user.added, {});
  if (update.ok) return true;
  engine.ErrorText = update.message;
  for (const std::string& word : user.added) {
    std::string upper = word;
    for (char& c : upper) c = pc::AsciiUpper(c);
    user.unstored.push_back({upper, update.cause});
  }
  return false;
}

std::vector<std::string> UnstoredNotes(const DictionaryEngine& engine) {
  std::vector<std::string> notes;
  const UserDictionary& user = engine.user;
  for (const UserDictionary::Unstored& u : user.unstored) {
    notes.push_back("Not stored in the user dictionary " + user.unstored_from + ": " + u.word +
                    " (" + u.reason + ")");
  }
  return notes;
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
