// The user dictionary's file: where it lies, how it is read, the links on
// the way to it, and its update under the lock.
#include <cstring>

#include "korrekt3/dictionary/user_dictionary.h"
#include "pc/links.h"
#include "pc/replace.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr int kLockWaitMs = 3000;  // another run's save takes a moment

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool Separates(char c) { return c == ',' || IsLineEnd(c) || IsBlank(c); }

// A personal word list's first line: "personal_ws-1.1 en 2 utf-8", or the
// word count a hunspell list begins with.
bool IsHeader(std::string_view line) {
  if (line.rfind("personal_ws-", 0) == 0) return true;
  if (line.empty()) return false;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string Upper(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = pc::AsciiUpper(c);
  return out;
}

// Every entry followed by its comma (the last one may end the text), only
// commas and line ends between them, and no lower case: what every build
// reads, so its bytes may stay as they are.
bool IsLaidDown(std::string_view text) {
  if (IsHeader(text.substr(0, text.find_first_of("\r\n")))) return false;
  char before = ',';
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || IsBlank(c) || c == '/') return false;
    if (IsLineEnd(c) && !IsLineEnd(before) && before != ',') return false;
    before = c;
  }
  return true;
}

// The entry a token stands for: a hunspell entry's affix flags are no part
// of the word.
std::string_view EntryOf(std::string_view token) {
  const size_t slash = token.find('/');
  return slash != std::string_view::npos && slash > 0 ? token.substr(0, slash) : token;
}

}  // namespace

const char* FileErrorReason(pc::FileError error) {
  switch (error) {
    case pc::FileError::None: return "no error";
    case pc::FileError::Missing: return "no such file";
    case pc::FileError::NotRegular: return "not a regular file";
    case pc::FileError::Exists: return "the name is taken";
    case pc::FileError::Refused: return "permission denied";
    case pc::FileError::Busy: return "locked by another run";
    case pc::FileError::NoSpace: return "the disk is full";
    case pc::FileError::Io: return "input/output error";
    case pc::FileError::Changed: return "changed by another program";
  }
  return "unknown error";
}

UserDictionaryPlace FindUserDictionary(const pc::Settings& settings, pc::Files& files) {
  using From = UserDictionaryPlace::From;
  if (const char* set = settings.Value("KORREKT3_USER_DICT"); set && *set)
    return {set, From::Setting};
  const std::string here = files.Resolve("dict.u");
  if (files.Info(here, false).kind != pc::FileInfo::Kind::Missing)
    return {here, From::CurrentFolder};
  // A relative XDG_DATA_HOME is to be ignored.
  if (const char* data = settings.Value("XDG_DATA_HOME"); data && data[0] == '/')
    return {std::string(data) + "/korrekt3/dict.u", From::PerUser};
  if (const char* home = settings.Value("HOME"); home && *home) {
    std::string folder = home;
    if (folder.back() == '/') folder.pop_back();
    return {folder + "/.local/share/korrekt3/dict.u", From::PerUser};
  }
  return {"dict.u", From::CurrentFolder};
}

std::string DescribePlace(const UserDictionaryPlace& place) {
  switch (place.from) {
    case UserDictionaryPlace::From::Setting: return place.name + " (from KORREKT3_USER_DICT)";
    case UserDictionaryPlace::From::CurrentFolder: return place.name + " (in the current folder)";
    case UserDictionaryPlace::From::PerUser: return place.name + " (the per-user list)";
  }
  return place.name;
}

void ForEachUserEntry(std::string_view text,
                      const std::function<void(std::string_view entry, size_t line)>& each) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t line = 1;
  size_t at = 0;
  const size_t first_end = text.find('\n');
  std::string_view first = text.substr(0, first_end);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (IsHeader(first)) {
    at = first_end == std::string_view::npos ? text.size() : first_end;
  }
  while (at < text.size()) {
    const char c = text[at];
    if (Separates(c)) {
      if (c == '\n') ++line;
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !Separates(text[end])) ++end;
    each(EntryOf(text.substr(at, end - at)), line);
    at = end;
  }
}

const char* UserWordRefusal(std::string_view word) {
  if (word.empty()) return "no word";
  if (word.size() > kMaxUserWord) return "longer than 25 letters";
  if (word[0] < 'a' || word[0] > 'z') return "not a word of the letters a to z";
  for (char c : word) {
    if ((c < 'a' || c > 'z') && c != '\'') return "not a word of the letters a to z";
  }
  return nullptr;
}

bool FollowUserLinks(pc::Files& files, const std::string& name, std::string& target,
                     std::string& message) {
  pc::LinkRefusal refusal;
  if (pc::FollowLinks(files, name, target, refusal)) return true;
  message = refusal.leads_nowhere
                ? "The user dictionary " + name + " is a link that leads to no file"
                : pc::RefusedLinkText(refusal) + " (the user dictionary)";
  return false;
}

namespace {

// The text without the entries in gone (upper case), each with the comma
// (or else the blanks) right after it; a line left with no entry goes with
// its line end. Every other byte stays as it was.
std::string WithoutEntries(std::string_view text, const UserWords& gone, size_t& removed) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t number = 1; start < text.size(); ++number) {
    const size_t newline = text.find('\n', start);
    const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view line = text.substr(start, end - start);
    start = end;
    if (number == 1 && IsHeader(line.substr(0, line.find_first_of("\r\n")))) {
      out.append(line);
      continue;
    }
    std::string kept;
    bool dropped = false;
    bool entry_left = false;
    for (size_t at = 0; at < line.size();) {
      if (Separates(line[at])) {
        kept.push_back(line[at++]);
        continue;
      }
      size_t stop = at;
      while (stop < line.size() && !Separates(line[stop])) ++stop;
      const std::string_view token = line.substr(at, stop - at);
      at = stop;
      if (gone.Holds(Upper(EntryOf(token)))) {
        ++removed;
        dropped = true;
        if (at < line.size() && line[at] == ',') {
          ++at;
        } else {
          while (at < line.size() && IsBlank(line[at])) ++at;
        }
        continue;
      }
      entry_left = true;
      kept.append(token);
    }
    if (!dropped) {
      out.append(line);
    } else if (entry_left) {
      out.append(kept);
    }
  }
  return out;
}

}  // namespace

std::string MergeUserText(std::string_view current, const std::vector<std::string>& add,
                          const std::vector<std::string>& remove, size_t* removed_found) {
  size_t removed = 0;
  std::string text(current);
  if (!remove.empty()) {
    UserWords gone;
    for (const std::string& word : remove) gone.Insert(Upper(word));
    text = WithoutEntries(current, gone, removed);
  }
  if (removed_found) *removed_found = removed;
  std::string added;
  if (!add.empty()) {
    UserWords held;
    held.Reserve(text.size() / 8);
    ForEachUserEntry(text, [&held](std::string_view entry, size_t) { held.Insert(Upper(entry)); });
    for (const std::string& word : add) {
      const std::string upper = Upper(word);
      if (!upper.empty() && held.Insert(upper)) added.append(upper).push_back(',');
    }
  }
  // A list in the laid-down form gets this time's words on the line of its
  // last entry when that has no line end yet, as it always did; any other
  // keeps every byte and gets them on a line of their own.
  const bool laid_down = IsLaidDown(text);
  if (!text.empty() && !IsLineEnd(text.back()) && (laid_down ? added.empty() : !added.empty()))
    text += "\r\n";
  if (!added.empty()) {
    if (laid_down && !text.empty() && !IsLineEnd(text.back()) && text.back() != ',') text += ',';
    text += added;
    text += "\r\n";
  } else if (laid_down && !text.empty() && text.back() == '\r') {
    text += '\n';
  }
  return text;
}

UserFileUpdate UpdateUserFile(pc::Files& files, const std::string& name,
                              const std::vector<std::string>& add,
                              const std::vector<std::string>& remove) {
  UserFileUpdate r;
  const auto fail = [&r](const char* message, std::string cause) {
    r.message = message;
    r.cause = std::move(cause);
    return r;
  };
  constexpr char kCannotOpen[] = "Can not open the user dictionary.";
  constexpr char kCannotWrite[] = "Error writing the user dictionary file";
  std::string target;
  std::string refusal;
  if (!FollowUserLinks(files, files.Resolve(name), target, refusal)) {
    r.message = refusal;
    r.cause = refusal;
    return r;
  }

  // A list made new is the user's own: its folder 700, the file 600.
  bool made = false;
  if (!add.empty() && files.Info(target, false).kind == pc::FileInfo::Kind::Missing) {
    const std::string folder = pc::FolderOf(target);
    if (files.Info(folder, true).kind == pc::FileInfo::Kind::Missing &&
        !files.MakeFolder(folder, 0700)) {
      return fail(kCannotOpen, "the folder " + folder + " could not be made");
    }
    pc::File fresh = files.Create(target, pc::Make::New, 0600);
    made = fresh.IsOpen();
  }
  bool created = false;
  pc::File now = pc::OpenLocked(files, target, kLockWaitMs, !add.empty(), &created);
  created = created || made;
  const auto undo = [&] {
    if (created) files.Remove(target);
  };
  if (!now.IsOpen()) {
    if (now.error() == pc::FileError::Missing && add.empty()) {
      r.ok = true;
      return r;
    }
    // There but not readable: replacing it would lose what it holds.
    undo();
    return fail(kCannotOpen, target + ": " + FileErrorReason(now.error()));
  }
  const std::optional<int64_t> size = now.Size();
  if (!size) {
    undo();
    return fail(kCannotOpen, target + ": " + FileErrorReason(now.error()));
  }
  if (static_cast<uint64_t>(*size) > kUserFileLimit)
    return fail(kCannotOpen, target + ": larger than the 16 MiB a user dictionary may hold");
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(*size) + 1]);
  if (!bytes) return fail(kCannotOpen, target + ": no memory to read it");
  if (*size > 0 && now.Read(bytes.get(), static_cast<size_t>(*size)) != *size) {
    undo();
    return fail(kCannotOpen, target + ": " + FileErrorReason(now.error()));
  }
  r.before.assign(bytes.get(), static_cast<size_t>(*size));
  bytes.reset();
  const std::string merged = MergeUserText(r.before, add, remove, &r.removed);
  if (merged == r.before) {
    undo();
    r.ok = true;
    return r;
  }
  if (merged.size() > kUserFileLimit) {
    undo();
    return fail(kCannotWrite, "it would pass the 16 MiB a user dictionary may hold");
  }
  pc::Replacement out(files);
  if (!out.Begin(target, target + ".tmp", true)) {
    undo();
    return fail(kCannotOpen, out.temporary() + ": " + FileErrorReason(out.error()));
  }
  if (!out.Write(merged.data(), merged.size()) || !out.Commit()) {
    undo();
    return fail(kCannotWrite, target + ": " + FileErrorReason(out.error()));
  }
  r.ok = true;
  return r;
}

}  // namespace korrekt3
