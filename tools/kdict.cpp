/*
 * Turns a kdict command line into one exit status: KdictMain answers help and version, hands pipe
 * and user commands to their own modules, and gives the other commands their remaining arguments
 * and one shared file service. Build works on word lists and a DictionarySet, while dump, stats,
 * list and suggest each fill a DictionaryEngine of their own before they ask it anything. List and
 * suggest share their option parser and loader, so both search the dictionaries the spell checker
 * would use; dump and stats take the BASE exactly as given. For list, text flows from ListSource
 * through a line reader and a word cutter into JudgeWord, with one ListRun carrying its memories
 * from file to file. Errors go to err through helpers that also return the failing status.
 */
#include "tools/kdict.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/suggestions.h"
#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"
#include "pc/escape.h"
#include "pc/files.h"
#include "pc/folder_files.h"
#include "pc/settings.h"
#include "pc/system.h"
#include "tools/dictionary_set.h"
#include "tools/ispell_pipe.h"
#include "tools/kdict_user.h"
#include "tools/word_lists.h"

namespace kdict {

namespace {

// These values leave the program as its exit status and are documented in the help text below, so
// scripts may depend on them. Inside the file kDone also serves as the "go on" answer of OneBase.
constexpr int kDone = 0;
constexpr int kWordsPrinted = 1;
constexpr int kFailed = 2;

// Written with fputs and not as a format, so a percent sign in it would need no doubling. The
// letter limit is typed out here, while Build prints kLongestWord, so a change to one needs the
// other.
const char kUsage[] =
    "usage: kdict build [--fit] [--group-words N] [--letter-order] WORDLIST... BASE\n"
    "       kdict dump BASE\n"
    "       kdict stats BASE\n"
    "       kdict list [--dict BASE] [--user FILE] [--lines] [--suggest] [FILE...]\n"
    "       kdict suggest [--dict BASE] [--user FILE] WORD...\n"
    "       kdict user list | add WORD... | remove WORD... | import FILE...\n"
    "\n"
    "build    makes BASE.D, BASE.I, BASE.A, BASE.s, BASE.N (names) and BASE.F\n"
    "         (frequencies) from word lists (one word a line, commonest first);\n"
    "         words of more than 26 letters are left out and counted; --fit drops\n"
    "         the rarest words where a block or a file would pass what the spell\n"
    "         checker reads\n"
    "dump     prints every word of a dictionary, one a line\n"
    "stats    prints the size of every block and the bytes a word\n"
    "list     prints the words of each FILE (\"-\" or none: standard input) the\n"
    "         spell checker would stop at (exit 1 when it printed any); --lines\n"
    "         puts FILE:LINE:COLUMN: before each, --suggest \" ==> BEST\" after it\n"
    "suggest  prints each WORD with FOUND or its suggestions\n"
    "user     lists, adds, removes or imports (word lists of korrekt3, aspell,\n"
    "         hunspell) the words of the user dictionary; exit 1 when a word\n"
    "         was not stored\n"
    "The dictionary is the one the spell checker uses (\"dict\" in the current\n"
    "folder, else in KORREKT3_DICT_DIR, else the installed one) unless --dict\n"
    "names another; --user names the user dictionary (default: KORREKT3_USER_DICT,\n"
    "else ./dict.u where it exists, else ~/.local/share/korrekt3/dict.u).\n"
    "\n"
    "kdict -a speaks the ispell pipe protocol, for editors and mail programs\n"
    "(see 'man kdict').\n"
    "kdict --help shows this help, kdict --version the version.\n"
    "Exit status: 0 done (list: no word printed), 1 list printed a word,\n"
    "2 wrong command line, or a file that could not be read or written (list\n"
    "names it and goes on with the others).\n";

const char kVersion[] = "kdict (Korrektura suite) 1.0\n";

// A command line kdict cannot take: one line that says what is wrong, and
// where to read more.
int UsageError(std::FILE* err, const std::string& message) {
  // The message can hold an argument straight from the command line, so it is escaped before it
  // reaches the terminal and passed as a %s value, where a percent sign in it has no effect.
  std::fprintf(err, "kdict: %s\nTry 'kdict --help'.\n", pc::Escaped(message).c_str());
  return kFailed;
}

int UnknownOption(std::FILE* err, const std::string& option) {
  return UsageError(err, "unknown option '" + option + "'");
}

// Flushes before it reports, because a full disk or a closed pipe may show up only when the buffer
// is written out; an earlier error is caught by ferror.
int Answer(std::FILE* out, const char* text) {
  std::fputs(text, out);
  return std::fflush(out) == 0 && !std::ferror(out) ? kDone : kFailed;
}

// Returning kFailed lets a caller report and leave in one statement. Callers that carry on, such
// as the loop over files in List, drop the value and keep a failed flag of their own.
int Fail(std::FILE* err, const std::string& message) {
  std::fprintf(err, "kdict: %s\n", pc::Escaped(message).c_str());  // names from outside
  return kFailed;
}

// A KORREKT3_ENCODING it does not know is named, as korrekt3 names it.
void WarnOfEncodingSetting(const pc::Settings& settings, std::FILE* err) {
  // An empty result means there is nothing to say about the setting. A warning does not change the
  // exit status, so the command goes on afterwards.
  if (auto warning = korrekt3::EncodingSettingWarning(settings.Value("KORREKT3_ENCODING"))) {
    std::fprintf(err, "kdict: %s\n", pc::Escaped(*warning).c_str());
  }
}

std::string CellName(int row, int column) {
  char first = 0;
  char second = 0;
  if (!korrekt3::CellCharacters(row, column, first, second)) return "??";
  return std::string{first, second};
}

// --------------------------------------------------------------- build

int Build(const std::vector<std::string>& args, pc::Files& files, std::FILE* out, std::FILE* err) {
  // Options and names may be mixed in any order. Names are only collected here, since which of
  // them is the BASE is known once the last argument has been seen.
  BuildOptions options;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--fit") {
      options.fit = true;
    } else if (args[i] == "--letter-order") {
      options.encoder.common_first = false;
    } else if (args[i] == "--group-words") {
      constexpr uint64_t kMostGroupWords = 999999999;
      // The bounds test comes before args[i + 1] is touched, so an option at the very end gives
      // the same error as a count that cannot be parsed or is out of range.
      const std::optional<uint64_t> count =
          i + 1 < args.size() ? pc::ParseCount(args[i + 1], 1, kMostGroupWords) : std::nullopt;
      if (!count) {
        return UsageError(err, "option '--group-words' needs a count from 1 to " +
                                   std::to_string(kMostGroupWords));
      }
      options.encoder.group_words = static_cast<size_t>(*count);
      // Steps over the count, which would otherwise be taken for a word list on the next round.
      ++i;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      // One dash is enough to be refused here, unlike in ParseCheckOptions, where it takes two. A
      // lone "-" passes as a name.
      return UnknownOption(err, args[i]);
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() < 2) return UsageError(err, "build needs at least one WORDLIST and a BASE");
  // The last name is the BASE and those before it are word lists: "build --fit a.txt b.txt out"
  // reads a.txt and b.txt and writes the set called out.
  const std::string base = names.back();
  names.pop_back();

  // All lists feed one collection, in the order given, before anything is made of it. Since lists
  // put the commonest words first, the order of the arguments matters too.
  CollectedWords words;
  std::string error;
  for (const std::string& name : names) {
    if (!ReadWordList(name, words, error, files)) return Fail(err, error);
  }
  DictionarySet set;
  // Nothing touches the disk until the whole set exists in memory, so a failure up to here leaves
  // earlier files under BASE as they were.
  if (!MakeDictionarySet(words, options, set, error)) return Fail(err, error + "; nothing written");
  if (!WriteDictionarySet(set, base, error, files)) return Fail(err, error + "; nothing written");

  // Everything from here on only reports, after the files are written. The strict comparison below
  // keeps the first of several equally large blocks, and a set without blocks prints "-" as its
  // largest.
  size_t blocks = 0;
  size_t largest = 0;
  std::string largest_cell;
  for (int r = 0; r < static_cast<int>(kCells); ++r) {
    for (int c = 0; c < static_cast<int>(kCells); ++c) {
      const size_t size = set.cells[r][c].size;
      if (size == 0) continue;
      ++blocks;
      if (size > largest) {
        largest = size;
        largest_cell = CellName(r, c);
      }
    }
  }
  std::fprintf(out,
               "%s: %zu main-dictionary words in %zu blocks, %zu bytes (largest %s, %zu bytes)\n",
               base.c_str(), set.main_words, blocks, set.data.size(),
               largest ? largest_cell.c_str() : "-", largest);
  std::fprintf(out, "%s: %zu application words, %zu bytes; %zu small words, %zu bytes\n",
               base.c_str(), set.application_words, set.application.size(), set.small_words,
               set.small.size());
  std::fprintf(out, "%s: %zu names in the names file, %zu bytes; frequency classes, %zu bytes\n",
               base.c_str(), set.names_words, set.names.size(), set.frequencies.size());
  // Only samples of the words are kept, so " ..." is added when the count is higher than the
  // number of samples: 12 words with 5 samples print those 5 and then the dots.
  if (words.too_long > 0) {
    std::string samples;
    for (const std::string& s : words.too_long_samples) samples += " " + s;
    std::fprintf(out, "%s: left out %zu words of more than %zu letters:%s%s\n", base.c_str(),
                 words.too_long, kLongestWord, samples.c_str(),
                 words.too_long > words.too_long_samples.size() ? " ..." : "");
  }
  // Both counts share one line, so either may be zero. With samples x and y it reads "ignored 2
  // words no dictionary file holds (x y ...), 0 duplicates"; without samples the brackets go away
  // as well.
  if (words.ignored > 0 || words.duplicates > 0) {
    std::string samples;
    for (const std::string& s : words.ignored_samples) samples += (samples.empty() ? "" : " ") + s;
    std::fprintf(out, "%s: ignored %zu words no dictionary file holds%s%s%s, %zu duplicates\n",
                 base.c_str(), words.ignored, samples.empty() ? "" : " (", samples.c_str(),
                 samples.empty() ? "" : " ...)", words.duplicates);
  }
  const size_t dropped =
      set.dropped_main + set.dropped_application + set.dropped_small + set.dropped_names;
  if (dropped > 0) {
    std::fprintf(
        out,
        "%s: --fit dropped %zu of the rarest words (%zu main, %zu application, %zu small, %zu "
        "names)\n",
        base.c_str(), dropped, set.dropped_main, set.dropped_application, set.dropped_small,
        set.dropped_names);
  }
  return kDone;
}

// ---------------------------------------------------------- dump, stats

bool Load(korrekt3::DictionaryEngine& engine, pc::Files& files, const std::string& base,
          const std::string& user, int64_t budget, std::FILE* err) {
  // The engine reads through this service, so it has to be set before LoadDictionaryFiles. It is
  // kept as a plain pointer: files must outlive the use of the engine.
  engine.FileService = &files;
  if (korrekt3::LoadDictionaryFiles(engine, base, user, budget)) return true;
  Fail(err, engine.ErrorText + " (" + base + ")");
  return false;
}

// Splits at commas, spaces and line ends, and a run of them makes no empty entries: "ab,,cd\r\n"
// gives ab and cd. The push after the loop keeps a last entry that no separator follows.
std::vector<std::string> TextEntries(std::string_view text) {
  std::vector<std::string> entries;
  std::string word;
  for (char c : text) {
    if (c == ',' || c == '\n' || c == '\r' || c == ' ') {
      if (!word.empty()) entries.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) entries.push_back(word);
  return entries;
}

// An empty cell and a block that is not in memory both give an empty list, so a caller that must
// tell them apart has to look at IndexSize itself.
std::vector<std::string> BlockWords(const korrekt3::DictionaryEngine& engine, int row, int column) {
  const uint16_t size = engine.IndexSize[row][column];
  const uint8_t* block = engine.BlockAddress[row][column].get();
  if (size == 0 || block == nullptr) return {};
  return korrekt3::DecodeBlockWords(block, size, row, column);
}

// Dump and stats take one BASE and no option.
int OneBase(const char* command, const std::vector<std::string>& args, std::FILE* err) {
  // Only two dashes make an option here, so a BASE that starts with a single dash is taken as a
  // name. Options are looked at before the count, so a mistyped option is named and not reported
  // as a wrong number of names.
  for (const std::string& a : args) {
    if (a.size() > 1 && a[0] == '-' && a[1] == '-') return UnknownOption(err, a);
  }
  if (args.size() != 1) return UsageError(err, std::string(command) + " needs one BASE");
  return kDone;
}

int Dump(const std::vector<std::string>& args, pc::Files& files, std::FILE* out, std::FILE* err) {
  if (OneBase("dump", args, err) != kDone) return kFailed;
  korrekt3::DictionaryEngine engine;
  // The highest possible memory budget is given because BlockWords decodes only blocks that are
  // held in memory. The empty user name leaves the user dictionary out, so just the set under BASE
  // is printed.
  if (!Load(engine, files, args[0], "", std::numeric_limits<int64_t>::max(), err)) return kFailed;
  // The last row is left out here and in Stats. The order of the output is main dictionary by
  // cell, application words, small words, and then names not yet printed.
  for (int r = 0; r < korrekt3::kCells - 1; ++r) {
    for (int c = 0; c < korrekt3::kCells; ++c) {
      for (const std::string& w : BlockWords(engine, r, c)) std::fprintf(out, "%s\n", w.c_str());
    }
  }
  const std::vector<std::string> application = TextEntries(engine.ApplicationList.View());
  for (const std::string& w : application) std::fprintf(out, "%s\n", w.c_str());
  for (const std::string& w : TextEntries(engine.SmallWordList.View()))
    std::fprintf(out, "%s\n", w.c_str());
  // The names file repeats the application text's names, with their classes.
  const std::unordered_set<std::string_view> shown(application.begin(), application.end());
  for (const korrekt3::NameStore::Name& name : engine.names.names()) {
    if (shown.count(name.text) == 0)
      std::fprintf(out, "%.*s\n", static_cast<int>(name.text.size()), name.text.data());
  }
  return kDone;
}

int Stats(const std::vector<std::string>& args, pc::Files& files, std::FILE* out, std::FILE* err) {
  if (OneBase("stats", args, err) != kDone) return kFailed;
  korrekt3::DictionaryEngine engine;
  if (!Load(engine, files, args[0], "", std::numeric_limits<int64_t>::max(), err)) return kFailed;
  std::fprintf(out, "cell  bytes  words  groups  break\n");
  size_t blocks = 0;
  size_t total_bytes = 0;
  size_t total_words = 0;
  size_t largest = 0;
  std::string largest_cell = "-";
  for (int r = 0; r < korrekt3::kCells - 1; ++r) {
    for (int c = 0; c < korrekt3::kCells; ++c) {
      const uint16_t size = engine.IndexSize[r][c];
      if (size == 0) continue;
      const std::vector<std::string> words = BlockWords(engine, r, c);
      size_t groups = 0;
      const uint8_t* block = engine.BlockAddress[r][c].get();
      // Counts the group start bytes by adding the comparison as 0 or 1. The test for block covers
      // a cell that has a size but no bytes in memory; its size still goes into the totals. A size
      // of 65535 is no trouble for the 16-bit index, which stops on reaching it.
      for (uint16_t i = 0; block && i < size; ++i) groups += block[i] == korrekt3::kGroupStart;
      std::fprintf(out, "%-4s %6u %6zu %7zu %6u\n", CellName(r, c).c_str(), size, words.size(),
                   groups, engine.IndexBreak[r][c]);
      ++blocks;
      total_bytes += size;
      total_words += words.size();
      if (size > largest) {
        largest = size;
        largest_cell = CellName(r, c);
      }
    }
  }
  std::fprintf(out, "blocks: %zu, largest: %s with %zu bytes\n", blocks, largest_cell.c_str(),
               largest);
  // The test for zero words avoids a division by zero and prints 0.00. As an example, 3000 bytes
  // for 1000 words print 3.00.
  std::fprintf(
      out, "main dictionary: %zu words, %zu bytes of blocks, %.2f bytes a word\n", total_words,
      total_bytes,
      total_words ? static_cast<double>(total_bytes) / static_cast<double>(total_words) : 0.0);
  std::fprintf(out, "application dictionary: %zu words, %u bytes\n",
               TextEntries(engine.ApplicationList.View()).size(), engine.ApplicationList.length);
  std::fprintf(out, "small word dictionary: %zu words, %u bytes\n",
               TextEntries(engine.SmallWordList.View()).size(), engine.SmallWordList.length);
  std::fprintf(out, "names file: %zu names; frequency classes: %s\n", engine.names.names().size(),
               engine.frequencies.present() ? "present" : "none");
  return kDone;
}

// -------------------------------------------------------- list, suggest

struct CheckOptions {
  // Passed through FindDictionaryBase like a name given with --dict, so the default takes the same
  // search path as any other base.
  std::string dict = "dict";
  std::string user;  // empty: where korrekt3 finds its own
  bool lines = false;
  bool suggest = false;  // list: the best suggestion after each word
  // The arguments that are not options, in their order: file names for list, words for suggest.
  std::vector<std::string> rest;
};

// False after the usage error was written on err.
bool ParseCheckOptions(const std::vector<std::string>& args, bool allow_lines, CheckOptions& o,
                       std::FILE* err) {
  // With allow_lines false, --lines and --suggest match neither of their branches and fall through
  // to the unknown-option error, which is how the suggest command refuses them.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dict" || a == "--user") {
      // The next argument is the value whatever it looks like, so "--dict --lines" names a
      // dictionary called --lines. If an option is repeated, the last value counts.
      if (i + 1 >= args.size()) {
        UsageError(err, "option '" + a + "' needs a value");
        return false;
      }
      (a == "--dict" ? o.dict : o.user) = args[++i];
    } else if (a == "--lines" && allow_lines) {
      o.lines = true;
    } else if (a == "--suggest" && allow_lines) {
      o.suggest = true;
    } else if (a == "--") {
      // Everything after "--" is copied untested, which is the way to pass a word or file name
      // that itself starts with two dashes.
      o.rest.insert(o.rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      UnknownOption(err, a);
      return false;
    } else {
      o.rest.push_back(a);
    }
  }
  return true;
}

// Prepares the engine the same way for list and suggest. File service and suggestion mode are set
// first, then the names are resolved, and loading comes last with the memory figure of the system
// as its budget.
bool LoadForChecking(korrekt3::DictionaryEngine& engine, const CheckOptions& o,
                     const pc::Settings& settings, pc::Files& files, std::FILE* err) {
  // Of the console's settings kdict reads only the memory figure.
  for (const std::string& line : pc::SystemSettingWarnings(settings, "PC_FREE_MEMORY")) {
    // Used only to print the warning; the returned status is dropped and loading goes on.
    Fail(err, line);
  }
  pc::HostSystem system(settings);
  engine.FileService = &files;
  engine.suggest = korrekt3::SuggestModeFrom(settings);
  const std::string base = korrekt3::FindDictionaryBase(o.dict, settings, files);
  std::string user = o.user;
  // A user dictionary named on the command line must be readable, so it is opened once as a test
  // and closed again at the end of this if statement. The name found by default gets no such test
  // here.
  if (user.empty()) {
    user = korrekt3::FindUserDictionary(settings, files).name;
  } else if (pc::File named = files.Open(user, pc::Access::Read); !named.IsOpen()) {
    Fail(err, "can not read the user dictionary " + user + ": " +
                  korrekt3::FileErrorReason(named.error()));
    return false;
  }
  if (korrekt3::LoadDictionaryFiles(engine, base, user, system.LargestFreeBlock())) return true;
  Fail(err,
       engine.ErrorText + " (" + korrekt3::DictionaryWhereabouts(o.dict, settings, files) + ")");
  return false;
}

// What the suggesting search of JudgeWord could accept: it accepts a word
// only when the whole block holds it (for a well-made block the exact search
// has found it already). The hashes of every word of a block held in memory,
// decoded once by the engine's reader, tell in one look-up that a word is
// not there, so a list run, which throws the suggestions away, need not
// read the block again. A hash that is there still gets the engine's own
// suggesting search.
class BlockHashes {
 public:
  // False: the suggesting search cannot accept the word.
  bool MayHold(const korrekt3::DictionaryEngine& engine, std::string_view lookup) {
    // No block holds a word of one or two letters.
    if (lookup.size() < 3) return false;
    if (lookup.size() > korrekt3::kMaxDecodedCodes) return true;
    const uint8_t first = korrekt3::LetterCode(lookup[0]);
    const uint8_t second = korrekt3::LetterCode(lookup[1]);
    if (first == 0 || second == 0) return true;
    // The code of the first letter is at least 1 here, so the row starts at 0, the layout that
    // IndexSize and BlockAddress use too.
    Cell& cell = cells_[first - 1][second];
    // Cells are filled on first use, so a run pays for decoding only the blocks its unrecognised
    // words point to.
    if (!cell.made) Make(engine, first - 1, second, cell);
    if (!cell.in_memory) return true;
    return std::binary_search(cell.hashes.begin(), cell.hashes.end(), Hash32(lookup));
  }

 private:
  struct Cell {
    bool made = false;
    bool in_memory = false;        // else a lookup reads the block (and may fail)
    std::vector<uint32_t> hashes;  // a hash that two words share only costs a search
  };

  // The cast to an unsigned byte makes the hash the same whether char is signed or not, and the
  // unsigned multiplication wraps by definition. Both sides of the comparison go through this
  // function, so its constants can change freely as long as nothing stores the hashes.
  static uint32_t Hash32(std::string_view word) {
    uint32_t h = 2166136261u;
    for (char c : word) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
  }

  static void Make(const korrekt3::DictionaryEngine& engine, int row, int column, Cell& cell) {
    // Set before the early return below, so a cell that is empty or not in memory is not examined
    // again for each word.
    cell.made = true;
    const uint16_t size = engine.IndexSize[row][column];
    const uint8_t* block = engine.BlockAddress[row][column].get();
    // A loaded cell of size 0 counts as in memory with no hashes, which makes MayHold answer
    // false. A block that was not loaded stays undecided and makes it answer true.
    cell.in_memory = engine.BlockLoaded[row][column] && (size == 0 || block != nullptr);
    if (!cell.in_memory || size == 0) return;
    const std::vector<std::string> words = korrekt3::DecodeBlockWords(block, size, row, column);
    cell.hashes.reserve(words.size());
    for (const std::string& w : words) cell.hashes.push_back(Hash32(w));
    // MayHold uses a binary search, which needs the hashes in order. Duplicates do no harm.
    std::sort(cell.hashes.begin(), cell.hashes.end());
  }

  std::array<std::array<Cell, korrekt3::kCells>, korrekt3::kCells> cells_{};
};

// Why a file to list cannot be read, as the shell's tools say it.
std::string ListReason(pc::FileError error) {
  switch (error) {
    case pc::FileError::Missing: return "no such file";
    case pc::FileError::NotRegular: return "not a file";
    case pc::FileError::Refused: return "permission denied";
    case pc::FileError::Busy: return "locked by another program";
    case pc::FileError::Io: return "input/output error";
    default: return "can not be read";
  }
}

// Where one listed text comes from: a regular file is read twice (once
// for its encoding), anything else (standard input, a pipe, a device) once,
// into memory.
class ListSource {
 public:
  // False with the reason when the name cannot be read.
  bool Open(const std::string& name, pc::Files& files, std::FILE* in, std::string& reason) {
    if (name == "-") {
      return Slurp(
          [in](char* data, size_t count) -> long {
            const size_t got = std::fread(data, 1, count, in);
            return got == 0 && std::ferror(in) ? -1 : static_cast<long>(got);
          },
          reason);
    }
    const pc::FileInfo info = files.Info(name, true);
    if (info.kind == pc::FileInfo::Kind::Folder) {
      reason = "is a folder";
      return false;
    }
    // A missing file is opened as well, since the failed open gives the more exact error. The
    // reason from Info is used only when the open gives none.
    if (info.kind == pc::FileInfo::Kind::Regular || info.kind == pc::FileInfo::Kind::Missing) {
      file_ = files.Open(name, pc::Access::Read);
      if (file_.IsOpen()) return true;
      reason = ListReason(file_.error() != pc::FileError::None ? file_.error() : info.error);
      return false;
    }
    // A pipe or a device (/dev/stdin, a shell's <(...)) is read as a stream
    // that waits for its writer, to its end.
    std::FILE* stream = std::fopen(files.Resolve(name).c_str(), "rb");
    if (!stream) {
      reason = ListReason(info.error != pc::FileError::None ? info.error : pc::FileError::Refused);
      return false;
    }
    const bool read = Slurp(
        [stream](char* data, size_t count) -> long {
          const size_t got = std::fread(data, 1, count, stream);
          return got == 0 && std::ferror(stream) ? -1 : static_cast<long>(got);
        },
        reason);
    std::fclose(stream);
    return read;
  }
  // Follows the contract of korrekt3::ByteSource as Slurp uses it: a count above 0 for data, 0 at
  // the end and below 0 on an error. In memory the count is cut to what is left, so the end shows
  // as 0.
  long Read(char* data, size_t count) {
    if (!in_memory_) return file_.Read(data, count);
    const size_t n = std::min(count, bytes_.size() - at_);
    std::memcpy(data, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }
  // Needed between the pass that decides the encoding and the pass that cuts the words. For text
  // in memory it cannot fail; for a file it depends on Seek.
  bool Rewind() {
    at_ = 0;
    return in_memory_ || file_.Seek(0);
  }

 private:
  // Appends to bytes_ and does not clear it, so a ListSource is good for one Open; List makes a
  // new one for each name.
  bool Slurp(const korrekt3::ByteSource& read, std::string& reason) {
    in_memory_ = true;
    char buffer[16384];
    for (long got; (got = read(buffer, sizeof buffer)) != 0;) {
      if (got < 0) {
        reason = "error reading";
        return false;
      }
      bytes_.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  pc::File file_;
  bool in_memory_ = false;
  std::string bytes_;
  size_t at_ = 0;
};

// State of one list command across all its files. It holds references to the engine, options and
// settings, which List keeps alive in its own frame for as long as the run.
struct ListRun {
  ListRun(korrekt3::DictionaryEngine& e, const CheckOptions& o, const pc::Settings& s,
          std::FILE* output, std::FILE* errors)
      : engine(e), options(o), settings(s), out(output), err(errors) {}

  korrekt3::DictionaryEngine& engine;
  const CheckOptions& options;
  const pc::Settings& settings;
  std::FILE* out;
  std::FILE* err;
  korrekt3::SuggestionList suggestions;
  // Nothing changes the dictionaries while a list runs, so a word
  // unrecognised once is unrecognised every time; the engine itself
  // remembers the words it found.
  korrekt3::WordMemory unrecognised{2048};
  BlockHashes blocks;
  bool printed = false;
  bool failed = false;

  // The best suggestion for an unrecognised word, as kdict suggest gives
  // it first; empty when there is none.
  std::string Best(const korrekt3::FoundWord& word, korrekt3::Encoding encoding) {
    const std::string key(word.key, word.key_length);
    // The word is judged again without the filter and without the memory of unrecognised words,
    // because the call in One may take shortcuts that leave no usable suggestions. This overwrites
    // the shared suggestion list, so nothing from before the call may be read from it afterwards.
    if (korrekt3::JudgeWord(engine, suggestions, key) != korrekt3::WordVerdict::Unrecognised ||
        suggestions.count == 0) {
      return {};
    }
    std::string best(suggestions.slots[0].data());
    korrekt3::FitReplacement(best, key);
    // A suggestion that cannot be written in the encoding of the text is printed as the dictionary
    // holds it, rather than dropped.
    return korrekt3::EncodeText(encoding, best, word.apostrophe).value_or(best);
  }

  // Lists one text; false when it could not be read to its end.
  bool One(const std::string& name, ListSource& source) {
    // A word the block's hashes rule out needs no suggesting search, which
    // is where a batch run would spend its time.
    const korrekt3::SuggestingFilter may_accept = [this](korrekt3::DictionaryEngine& e,
                                                         std::string_view lookup) {
      return blocks.MayHold(e, lookup);
    };
    const korrekt3::ByteSource read = [&source](char* data, size_t count) {
      return source.Read(data, count);
    };
    // The encoding as the spell checker decides it: from a first reading of
    // the whole text, unless the setting names one.
    korrekt3::Encoding encoding = korrekt3::Encoding::Cp437;
    // An encoding set by the user saves the first reading, and then no rewind is needed either.
    if (const auto given = korrekt3::ParseEncodingSetting(settings.Value("KORREKT3_ENCODING"))) {
      encoding = *given;
    } else {
      const auto decided = korrekt3::DecideEncoding(read);
      // DecideEncoding has used up the source, so without the rewind the reader below would find
      // no text and the file would seem to have no unrecognised words.
      if (!decided || !source.Rewind()) return false;
      encoding = *decided;
    }
    korrekt3::LineReader reader(read, encoding);
    char line[korrekt3::kLineBufferSize];
    korrekt3::FoundWord word;
    for (;;) {
      korrekt3::Piece piece;
      const korrekt3::LineResult r = reader.ReadPiece(line, piece);
      if (r == korrekt3::LineResult::End) return true;
      if (r == korrekt3::LineResult::Error) return false;
      korrekt3::ScanPosition scan;
      // A long line arrives in several pieces. This tells the cutter that the piece starts in the
      // middle of a run, which it could not see from the bytes of the piece alone.
      scan.inside_run = piece.starts_in_run;
      for (;;) {
        // The words found before go by without being cut.
        korrekt3::SkipKnownWords(encoding, line, piece.length, scan, engine.Found);
        if (!korrekt3::NextWord(encoding, line, piece.length, scan, word)) break;
        const std::string_view w(word.key, word.key_length);
        switch (korrekt3::JudgeWord(engine, suggestions, w, may_accept, &unrecognised,
                                    &word.memory_key)) {
          case korrekt3::WordVerdict::Accepted: break;
          case korrekt3::WordVerdict::Unrecognised:
            printed = true;
            // The line and column of the whole line, whatever piece holds
            // the word, in the form compilers use.
            if (options.lines) {
              std::fprintf(out, "%s:%lu:%lu: ", name.c_str(),
                           static_cast<unsigned long>(piece.line_number),
                           static_cast<unsigned long>(piece.column) + word.column + 1);
            }
            // Writes the bytes of the word as they stand in the text, not the key it was looked up
            // by, so the output keeps the spelling and encoding of the input.
            std::fwrite(line + word.start, 1, word.length, out);
            if (options.suggest) {
              const std::string best = Best(word, encoding);
              if (!best.empty()) std::fprintf(out, " ==> %s", best.c_str());
            }
            std::fputc('\n', out);
            break;
          case korrekt3::WordVerdict::Failed:
            failed = true;
            Fail(err, engine.ErrorText);
            // Cleared once reported, so that an old message is not printed again with a later
            // failure. The run goes on with the next word and the flag decides the exit status.
            engine.ErrorText.clear();
            break;
        }
      }
    }
  }
};

int List(const std::vector<std::string>& args, const pc::Settings& settings, pc::Files& files,
         std::FILE* in, std::FILE* out, std::FILE* err) {
  CheckOptions o;
  if (!ParseCheckOptions(args, true, o, err)) return kFailed;
  // No name: standard input, as "-".
  if (o.rest.empty()) o.rest.push_back("-");
  korrekt3::DictionaryEngine engine;
  if (!LoadForChecking(engine, o, settings, files, err)) return kFailed;
  WarnOfEncodingSetting(settings, err);
  // One run for all names, so hashes and unrecognised words gathered from one file serve the next.
  ListRun run(engine, o, settings, out, err);
  for (const std::string& name : o.rest) {
    // A text that cannot be read is named; the others are still listed.
    ListSource source;
    std::string reason;
    if (!source.Open(name, files, in, reason)) {
      run.failed = true;
      Fail(err, (name + ": ").append(reason));
    } else if (!run.One(name, source)) {
      run.failed = true;
      Fail(err, name + ": error reading");
    }
  }
  // The order of the checks ranks the results: an output error comes first, then any text or word
  // that failed, and only then whether words were printed. A run that printed words but could not
  // read one file therefore ends with 2, not 1.
  if (std::fflush(out) != 0 || std::ferror(out)) return Fail(err, "error writing the output");
  if (run.failed) return kFailed;
  return run.printed ? kWordsPrinted : kDone;
}

int Suggest(const std::vector<std::string>& args, const pc::Settings& settings, pc::Files& files,
            std::FILE* out, std::FILE* err) {
  CheckOptions o;
  if (!ParseCheckOptions(args, false, o, err)) return kFailed;
  if (o.rest.empty()) return UsageError(err, "suggest needs at least one WORD");
  korrekt3::DictionaryEngine engine;
  if (!LoadForChecking(engine, o, settings, files, err)) return kFailed;
  WarnOfEncodingSetting(settings, err);
  const auto given = korrekt3::ParseEncodingSetting(settings.Value("KORREKT3_ENCODING"));
  korrekt3::SuggestionList list;
  bool failed = false;
  for (const std::string& word : o.rest) {
    // A word the checker would cut as one is looked up as it would be
    // (café as cafe, don’t as don't); anything else as it is given.
    const korrekt3::Encoding encoding = given ? *given : korrekt3::EncodingOf(word);
    korrekt3::FoundWord found;
    korrekt3::ScanPosition scan;
    // The cutter takes a 16-bit length, so the word is cut to the line limit first. A longer word
    // then fails the comparison with word.size() below and is looked up as given.
    const auto length = static_cast<uint16_t>(std::min<size_t>(word.size(), korrekt3::kLineBytes));
    // The cut must start at 0 and cover the whole argument. If "foo bar" is cut to foo, its length
    // 3 is not 7, so the entire argument is the key.
    const bool whole = korrekt3::NextWord(encoding, word.data(), length, scan, found) &&
                       found.start == 0 && found.length == word.size();
    const std::string key = whole ? std::string(found.key, found.key_length) : word;
    const korrekt3::WordVerdict verdict = korrekt3::JudgeWord(engine, list, key);
    if (verdict == korrekt3::WordVerdict::Failed) {
      failed = true;
      Fail(err, word + ": " + engine.ErrorText);
      // A word that fails does not stop the others; the command still ends with kFailed.
      continue;
    }
    std::string text = word + ":";
    if (verdict == korrekt3::WordVerdict::Accepted) {
      text += " FOUND";
    } else {
      // Bounded by the number of slots as well as by count, so the index stays inside the array
      // whatever the engine counted. A word without suggestions prints just its name and the
      // colon.
      for (uint16_t i = 0; i < list.count && i < list.slots.size(); ++i) {
        std::string suggestion(list.slots[i].data());
        korrekt3::FitReplacement(suggestion, key);
        // The apostrophe found by the cutter is passed on only when the cut was used, since found
        // does not describe the argument otherwise.
        text += " " + korrekt3::EncodeText(encoding, suggestion, whole ? found.apostrophe : 0)
                          .value_or(suggestion);
      }
    }
    std::fprintf(out, "%s\n", text.c_str());
  }
  if (std::fflush(out) != 0) return Fail(err, "error writing the output");
  return failed ? kFailed : kDone;
}

}  // namespace

int KdictMain(const std::vector<std::string>& args, const pc::Settings& settings, std::FILE* out,
              std::FILE* err) {
  // Ties the command to the real standard input; the overload below takes any stream, which lets a
  // caller supply its own text.
  return KdictMain(args, settings, stdin, out, err);
}

int KdictMain(const std::vector<std::string>& args, const pc::Settings& settings, std::FILE* in,
              std::FILE* out, std::FILE* err) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") return Answer(out, kUsage);
  if (command == "--version") return Answer(out, kVersion);
  // Safe for a single argument, where the range is empty. IsPipeCommand and PipeMain get the full
  // args instead, because for them the first argument is itself the option.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // "--help" among a command's options; after "--" it is a word.
  for (const std::string& a : rest) {
    if (a == "--") break;
    // This comes before any command runs, so a --help after the options of build writes no files.
    // It also wins when it stands where an option expects its value.
    if (a == "--help") return Answer(out, kUsage);
  }
  // Relative names are taken in the settings' current folder.
  pc::FolderFiles files(settings.working_folder, pc::DiskFiles());
  // Started by an editor or a mail program as its speller.
  if (IsPipeCommand(args)) return PipeMain(args, settings, files, in, out, err);
  if (command == "build") return Build(rest, files, out, err);
  if (command == "dump") return Dump(rest, files, out, err);
  if (command == "stats") return Stats(rest, files, out, err);
  if (command == "list") return List(rest, settings, files, in, out, err);
  if (command == "suggest") return Suggest(rest, settings, files, out, err);
  if (command == "user") return UserCommand(rest, settings, files, out, err);
  // Reached only after IsPipeCommand has turned the arguments down, so the options of the pipe
  // modes do not end up as unknown ones here. A lone "-" is reported as an unknown command.
  if (command.size() > 1 && command[0] == '-') return UnknownOption(err, command);
  return UsageError(err, "unknown command '" + command + "'");
}

}  // namespace kdict
