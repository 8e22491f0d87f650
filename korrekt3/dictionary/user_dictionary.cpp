// The words the user adds, the decisions remembered for the rest of the
// run, and the save of the user dictionary at the end.
//
// The auxiliary list is a text of entries "Word[replacement," (the lookup
// word with its first letter in upper case; an ignored word has an empty
// replacement), so the upper-case letter and the "[" make only a whole
// entry match a key.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/error_window.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

namespace {

constexpr size_t kMaxEntryWord = 25;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

void AddToUserDictionary(DictionaryEngine& engine, std::string_view lookupWord) {
  WordText& list = engine.UserList;
  if (!list.Exists() || lookupWord.empty()) return;
  std::string entry(lookupWord.substr(0, kMaxEntryWord));
  entry.push_back(',');
  std::transform(entry.begin(), entry.end(), entry.begin(), Upper);
  if (list.length + entry.size() >= engine.UserListLimit) return;
  const size_t from = list.length;
  Append(list, entry);
  engine.UserIndex.Extend(list.View(), from);
}

void RememberDecision(DictionaryEngine& engine, std::string_view lookupWord, DecisionKind kind,
                      std::string_view replacement) {
  WordText& list = engine.AuxiliaryList;
  if (!list.Exists() || lookupWord.empty()) return;
  std::string entry(lookupWord);
  entry.push_back('[');
  if (kind == DecisionKind::Replace) entry.append(replacement);
  entry.push_back(',');
  entry[0] = Upper(entry[0]);
  if (list.length + entry.size() >= list.capacity && !GrowAuxiliaryList(engine)) return;
  // An entry longer than one step would still not fit.
  if (list.length + entry.size() >= list.capacity) return;
  Append(list, entry);
}

bool LookupDecision(const DictionaryEngine& engine, std::string_view lookupWord,
                    std::string& replacement) {
  replacement.clear();
  if (!engine.AuxiliaryList.Exists() || lookupWord.empty()) return false;
  std::string key(lookupWord);
  key.push_back('[');
  key[0] = Upper(key[0]);
  const std::string_view text = engine.AuxiliaryList.View();
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return false;
  const std::string_view rest = text.substr(at + key.size());
  replacement = std::string(rest.substr(0, rest.find(',')));
  return true;
}

// Written to a new file beside the old one and renamed over it only once
// it is whole on the disk, so a full disk or a crash leaves the old one.
bool WriteUserDictionary(DictionaryEngine& engine) {
  engine.ErrorText.clear();
  const WordText& list = engine.UserList;
  if (!list.Exists() || list.length == 0 || engine.UserDictionaryName.empty()) return true;

  const std::string target = pc::ResolveName(engine.UserDictionaryName);
  const std::string temporary = target + ".tmp";
  // The new file keeps the old one's permission bits (a private word list
  // stays private) and is made new, so a link planted under the temporary
  // name is replaced, not followed.
  struct stat old {};
  const mode_t perms = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666;
  pc::DeleteFile(temporary);
  pc::File file;
  if (!file.CreateNew(temporary, perms)) return Fail(engine, "Can not open the user dictionary.");
  const long length = static_cast<long>(list.length);
  const bool written = file.Write(list.data.get(), list.length) == length &&
                       file.Write("\r\n", 2) == 2 && file.Sync();
  if (!file.Close() || !written || !pc::RenameFile(temporary, target)) {
    pc::DeleteFile(temporary);
    return Fail(engine, "Error writing the user dictionary file");
  }
  // The rename itself on the disk; a folder that cannot be synced is no
  // reason to report the save as failed.
  const size_t slash = target.rfind('/');
  pc::File folder;
  if (folder.Open(slash == std::string::npos ? "." : target.substr(0, slash + 1),
                  pc::File::Access::Read)) {
    folder.Sync();
  }
  return true;
}

bool SaveUserDictionary(Session& s) {
  s.Dictionary.DataFile.Close();
  const bool saved = WriteUserDictionary(s.Dictionary);
  if (!saved) ShowError(s, s.Dictionary.ErrorText);
  ReleaseDictionaries(s.Dictionary);
  return saved;
}

}  // namespace korrekt3
