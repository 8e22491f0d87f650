/*
 * Runs the user subcommands against one user dictionary file. UserCommand sorts out the whole
 * command line first, so a usage error returns 2 before the dictionary is even looked for; then it
 * names the place on err and hands over to one handler. Add and Import turn each word into its
 * lookup form through Storable, gather the accepted ones and let Store make a single update.
 * Remove updates first and afterwards reports the words that were not held. Only List writes to
 * out.
 */
#include "tools/kdict_user.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/user_dictionary.h"
#include "pc/escape.h"

namespace kdict {

namespace {

// kNotDone also covers a command that was partly done: the accepted words may be stored although
// another one was refused.
constexpr int kDone = 0;
constexpr int kNotDone = 1;
constexpr int kUsage = 2;
// A word list to import is read whole; this is far past any such list.
constexpr int64_t kImportLimit = int64_t{64} << 20;

// Hands back kUsage so that a caller can report and return in one statement. The message is
// escaped because it can quote an argument.
int UsageError(std::FILE* err, const std::string& message) {
  std::fprintf(err, "kdict: %s\nTry 'kdict --help'.\n", pc::Escaped(message).c_str());
  return kUsage;
}

void Say(std::FILE* err, const std::string& line) {
  std::fprintf(err, "kdict: %s\n", pc::Escaped(line).c_str());  // names and words from outside
}

// The whole file, or nullopt with the reason.
std::optional<std::string> ReadWhole(pc::Files& files, const std::string& name, int64_t limit,
                                     std::string& reason) {
  pc::File file = files.Open(name, pc::Access::Read);
  if (!file.IsOpen()) {
    reason = korrekt3::FileErrorReason(file.error());
    return std::nullopt;
  }
  const std::optional<int64_t> size = file.Size();
  if (!size) {
    reason = korrekt3::FileErrorReason(file.error());
    return std::nullopt;
  }
  // The limit itself still passes. The message shifts bytes down to MiB, so kImportLimit, 64 <<
  // 20, reads as 64.
  if (*size > limit) {
    reason = "larger than " + std::to_string(limit >> 20) + " MiB";
    return std::nullopt;
  }
  // The nothrow form turns a failed allocation into a reason for the caller instead of an
  // exception. The extra byte keeps the size above zero for an empty file; it is no terminator, as
  // the string is built from the length.
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(*size) + 1]);
  if (!bytes) {
    reason = "no memory to read it";
    return std::nullopt;
  }
  // An empty file skips the read and gives an empty string. A count other than the full size is a
  // failure, so a partly read list is never returned as whole.
  if (*size > 0 && file.Read(bytes.get(), static_cast<size_t>(*size)) != *size) {
    reason = korrekt3::FileErrorReason(file.error());
    return std::nullopt;
  }
  return std::string(bytes.get(), static_cast<size_t>(*size));
}

int List(const korrekt3::UserDictionaryPlace& place, pc::Files& files, std::FILE* out,
         std::FILE* err) {
  std::string target;
  std::string message;
  // Links are followed first, and both the read and the check for a missing file then use the same
  // target.
  if (!korrekt3::FollowUserLinks(files, files.Resolve(place.name), target, message)) {
    Say(err, message);
    return kNotDone;
  }
  std::string reason;
  const std::optional<std::string> text =
      ReadWhole(files, target, static_cast<int64_t>(korrekt3::kUserFileLimit), reason);
  if (!text) {
    // Asked only once the read has failed: a list that does not exist yet prints nothing and exits
    // 0, while any other failure is named and exits 1.
    if (files.Info(target, false).kind == pc::FileInfo::Kind::Missing)
      return kDone;  // no words yet
    Say(err, "can not read the user dictionary " + target + ": " + reason);
    return kNotDone;
  }
  // Each entry is a view into text with no terminator of its own, hence fwrite with a length.
  korrekt3::ForEachUserEntry(*text, [out](std::string_view entry, size_t) {
    std::fwrite(entry.data(), 1, entry.size(), out);
    std::fputc('\n', out);
  });
  if (std::fflush(out) != 0) {
    Say(err, "error writing the output");
    return kNotDone;
  }
  return kDone;
}

// The form korrekt3 looks the word up in, or nullopt after naming why it
// cannot be stored (where: "FILE:LINE: " for an imported word).
std::optional<std::string> Storable(std::string_view word, const std::string& where,
                                    std::FILE* err) {
  // The refusal is judged on the lookup form, but the message shows the word as it was given, so
  // it can be found again in the command or the list.
  const std::string lookup = korrekt3::MakeLookupWord(word);
  if (const char* refusal = korrekt3::UserWordRefusal(lookup)) {
    Say(err, where + std::string(word) + ": not stored: " + refusal);
    return std::nullopt;
  }
  return lookup;
}

// The change under the lock; the words it was for are named when it fails.
bool Update(const korrekt3::UserDictionaryPlace& place, pc::Files& files,
            const std::vector<std::string>& add, const std::vector<std::string>& remove,
            korrekt3::UserFileUpdate& update, std::FILE* err) {
  // The result goes to the caller's object because Remove still needs its text from before the
  // change.
  update = korrekt3::UpdateUserFile(files, place.name, add, remove);
  if (update.ok) return true;
  std::string words;
  // Callers fill just one of the two lists, so an empty add means a removal; that choice also
  // picks the wording below.
  for (const std::string& w : add.empty() ? remove : add) words += " " + w;
  // The cause is put in brackets only when it says something other than the message.
  Say(err, update.message + (update.cause == update.message ? "" : " (" + update.cause + ")"));
  Say(err, std::string(add.empty() ? "not removed:" : "not stored:") + words);
  return false;
}

// Stores the words that passed; kNotDone when one was refused before or
// the list could not be written.
int Store(const std::vector<std::string>& add, bool refused,
          const korrekt3::UserDictionaryPlace& place, pc::Files& files, std::FILE* err) {
  korrekt3::UserFileUpdate update;
  // With no accepted word the update is skipped altogether. A refused word does not hold back the
  // others: of three words with one refused, two are stored and the result is still 1.
  if (!add.empty() && !Update(place, files, add, {}, update, err)) return kNotDone;
  return refused ? kNotDone : kDone;
}

int Add(const std::vector<std::string>& words, const korrekt3::UserDictionaryPlace& place,
        pc::Files& files, std::FILE* err) {
  bool refused = false;
  std::vector<std::string> add;
  for (const std::string& word : words) {
    if (std::optional<std::string> lookup = Storable(word, "", err)) {
      add.push_back(*lookup);
    } else {
      refused = true;
    }
  }
  return Store(add, refused, place, files, err);
}

int Remove(const std::vector<std::string>& words, const korrekt3::UserDictionaryPlace& place,
           pc::Files& files, std::FILE* err) {
  korrekt3::UserFileUpdate update;
  // The words go in as typed, without Storable, so none is refused here for its form.
  if (!Update(place, files, {}, words, update, err)) return kNotDone;
  // The ones the list did not hold, in any case.
  korrekt3::UserWords held;
  // Built from the text before the update, since the words just removed would be absent from a
  // later one. Entries and arguments both pass through MakeLookupWord, so they are compared in the
  // same form.
  korrekt3::ForEachUserEntry(update.before, [&held](std::string_view entry, size_t) {
    held.Insert(korrekt3::MakeLookupWord(entry));
  });
  bool missing = false;
  for (const std::string& word : words) {
    // Looking up does not change held, so a word given twice is found both times. A missing word
    // only affects the exit code; the others are already removed.
    if (held.Holds(korrekt3::MakeLookupWord(word))) continue;
    Say(err, word + ": not in the user dictionary");
    missing = true;
  }
  return missing ? kNotDone : kDone;
}

int Import(const std::vector<std::string>& names, const korrekt3::UserDictionaryPlace& place,
           pc::Files& files, std::FILE* err) {
  bool refused = false;
  std::vector<std::string> add;
  for (const std::string& name : names) {
    std::string reason;
    const std::optional<std::string> text = ReadWhole(files, name, kImportLimit, reason);
    if (!text) {
      Say(err, ("can not read " + name + ": ").append(reason));
      // An unreadable file makes the result 1 but does not stop the import; words from the other
      // files are still stored.
      refused = true;
      continue;
    }
    korrekt3::ForEachUserEntry(*text, [&](std::string_view entry, size_t line) {
      // Gives a refused word its origin, such as "words.txt:12: ".
      const std::string where = name + ":" + std::to_string(line) + ": ";
      if (std::optional<std::string> lookup = Storable(entry, where, err)) {
        add.push_back(*lookup);
      } else {
        refused = true;
      }
    });
  }
  // The words of all files go into one update rather than one for each file.
  return Store(add, refused, place, files, err);
}

}  // namespace

int UserCommand(const std::vector<std::string>& args, const pc::Settings& settings,
                pc::Files& files, std::FILE* out, std::FILE* err) {
  if (args.empty()) return UsageError(err, "user needs list, add, remove or import");
  const std::string& command = args[0];
  std::vector<std::string> rest;
  bool words_only = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only the first "--" is dropped; after it everything is a word, so "add -- -x" passes on
    // "-x". A lone "-" is a word too, because an option needs more than one character.
    if (!words_only && a == "--") {
      words_only = true;
    } else if (!words_only && a.size() > 1 && a[0] == '-') {
      return UsageError(err, "unknown option '" + a + "'");
    } else {
      rest.push_back(a);
    }
  }
  const bool list = command == "list";
  if (!list && command != "add" && command != "remove" && command != "import")
    return UsageError(err, "unknown user command '" + command + "'");
  if (list && !rest.empty()) return UsageError(err, "user list takes no argument");
  if (!list && rest.empty())
    return UsageError(
        err, "user " + command + " needs at least one " + (command == "import" ? "FILE" : "WORD"));

  const korrekt3::UserDictionaryPlace place = korrekt3::FindUserDictionary(settings, files);
  // Sent to err so that the output of list holds nothing but words.
  Say(err, "user dictionary " + korrekt3::DescribePlace(place));
  if (list) return List(place, files, out, err);
  if (command == "add") return Add(rest, place, files, err);
  if (command == "remove") return Remove(rest, place, files, err);
  return Import(rest, place, files, err);
}

}  // namespace kdict
