// The user dictionary: the words a user adds, kept for years in one file.
//
// The file: upper-case words, each followed by a comma, and a CR LF after
// the words of each save, so a list written now loads in every build that
// reads that form. Reading is lenient: entries are separated by commas,
// line ends (LF or CR LF), blanks or tabs, in any case; a personal word
// list's header line ("personal_ws-1.1 en 2", or a count alone on the first
// line) is skipped, and a "/flags" tail is cut off. Writing gives the
// laid-down form: the new words follow at the end of the file, whose bytes
// all stay (a list written by hand, or a file that is no list at all, loses
// nothing); a removed word takes only its own bytes, and its line when
// nothing else is left on it.
//
// Where it lies: KORREKT3_USER_DICT when set; else ./dict.u where that
// exists (a link to a shared list counts); else the per-user file
// $XDG_DATA_HOME/korrekt3/dict.u (~/.local/share/korrekt3/dict.u). A
// missing folder is made on the first Add (mode 700), a new file is 600.
//
// Links: the kernel refuses to follow a link in a sticky world-writable
// folder (/tmp) unless the link is the user's own or the folder owner's;
// the programs keep the same rule for every link they follow themselves
// on the way to the list, so a link planted by another user leads nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/files.h"
#include "pc/settings.h"

namespace korrekt3 {

// The longest word a lookup finds in the list.
inline constexpr size_t kMaxUserWord = 25;
// The most a user dictionary file may hold: 16 MiB, over a million names.
inline constexpr uint64_t kUserFileLimit = uint64_t{16} << 20;

struct UserDictionaryPlace {
  enum class From : uint8_t { Setting, CurrentFolder, PerUser };
  std::string name;
  From from = From::CurrentFolder;
};

// The place by the order above; the per-user one needs HOME or an absolute
// XDG_DATA_HOME, without either it is ./dict.u.
UserDictionaryPlace FindUserDictionary(const pc::Settings& settings, pc::Files& files);
// "NAME (from KORREKT3_USER_DICT)" and so on, for the user to see.
std::string DescribePlace(const UserDictionaryPlace& place);

// Calls each for every entry of a list read leniently (see above), with
// the 1-based line it stands on.
void ForEachUserEntry(std::string_view text,
                      const std::function<void(std::string_view entry, size_t line)>& each);

// Why the lookup word (lower case) cannot be stored; nullptr when it can.
const char* UserWordRefusal(std::string_view lookup_word);

// The words of the list in lower case, each found in one look-up.
class UserWords {
 public:
  bool Holds(std::string_view lookup_word) const;
  // False when it was there already.
  bool Insert(std::string_view word);
  size_t Count() const { return count_; }
  // Room for about this many words, so that a load rehashes nothing.
  void Reserve(size_t words);
  void Clear();

 private:
  // A slot: the word's offset in the arena (40 bits), its length (8) and
  // 16 bits of its hash; 0 is empty.
  static uint64_t Hash(std::string_view word);
  size_t Find(std::string_view word, uint64_t hash) const;
  void Grow(size_t size);

  std::string arena_;
  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};

// What a run holds of the user dictionary.
struct UserDictionary {
  std::string name;  // empty: no user dictionary
  bool exists = false;
  UserWords words;
  std::vector<std::string> added;  // this run's words, in order
  uint64_t bytes = 0;              // the file as loaded, and the entries added
  struct Unstored {
    std::string word;
    std::string reason;
  };
  // Kept after the release, for the run's last lines.
  std::vector<Unstored> unstored;
  std::string unstored_from;  // the list they were meant for

  // Releases the words; what was not stored stays.
  void Release();
};

// Follows the links at name as the kernel would in a shared folder; target
// gets the file's name. False with message (naming the link and its owner)
// when a link may not be followed or leads nowhere.
bool FollowUserLinks(pc::Files& files, const std::string& name, std::string& target,
                     std::string& message);

// The file's text with the words added that it does not hold (lower-case
// lookup forms, written in the laid-down form) and those removed (found in
// any case); removed_found gets how many of remove were there.
std::string MergeUserText(std::string_view current, const std::vector<std::string>& add,
                          const std::vector<std::string>& remove, size_t* removed_found = nullptr);

// Updates the file under its lock: reads what is there now, merges, and
// puts the result in place through a temporary file beside it. Nothing to
// change is success. False with the message (and cause) when it could not
// be read or written; the file is then as it was. before gets the text as
// it was read, when given.
struct UserFileUpdate {
  bool ok = false;
  std::string message;  // the laid-down text of the failure
  std::string cause;    // what made it fail, for standard error
  std::string before;
  size_t removed = 0;
};
UserFileUpdate UpdateUserFile(pc::Files& files, const std::string& name,
                              const std::vector<std::string>& add,
                              const std::vector<std::string>& remove);

// A file error in a few words.
const char* FileErrorReason(pc::FileError error);

}  // namespace korrekt3
