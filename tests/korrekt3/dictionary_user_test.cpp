/*
 * Exercises the user dictionary on real files in a scratch folder: adding words, saving them,
 * failed saves, and the in-memory list of remembered decisions. A fixture writes a two-word main
 * dictionary and loads an engine from it; tests then add words or decisions to that engine and
 * check lookups, the bytes on disk and the error text. Saves go through a temporary file beside
 * the list, so several cases occupy that name beforehand or look for leftovers. Process-wide state
 * such as signals, limits and folder modes is changed by some cases and put back before the files
 * are read again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;

// 64 MiB as the memory budget, so that growth in these tests is not refused for lack of it; the
// growth test passes -1 to get the refusal.
constexpr int64_t kPlenty = 64 << 20;

// The member order matters: the engine holds a pointer to the folder's file service, so the folder
// is constructed before it and destroyed after it.
struct Loaded {
  ScratchFolder folder;
  DictionaryEngine engine;
  // A null user means no dict.u exists at load, which differs from "", an empty file. Loading is
  // expected to succeed in both cases.
  explicit Loaded(const char* user = nullptr, int64_t budget = kPlenty) {
    engine.FileService = &folder.files();
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    if (user) folder.Write("dict.u", user);
    EXPECT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", budget)) << engine.ErrorText;
  }
  bool Known(const std::string& w) {
    SuggestionList list;
    return LookupWord(engine, list, w, LookupMode::Exact);
  }
};

TEST(DictionaryUser, AddedWordsAreFoundAndSaved) {
  Loaded d;
  AddToUserDictionary(d.engine, "zebra");
  AddToUserDictionary(d.engine, "o'neill");
  EXPECT_TRUE(d.Known("zebra"));
  EXPECT_TRUE(d.Known("o'neill"));
  // "bra" is the tail of "zebra": a match must cover a whole entry, not the end of one.
  EXPECT_FALSE(d.Known("bra"));
  ASSERT_TRUE(WriteUserDictionary(d.engine)) << d.engine.ErrorText;
  // Entries are saved in capitals, each closed by a comma, with one line end after the whole
  // batch.
  EXPECT_EQ(d.folder.Read("dict.u"), "ZEBRA,O'NEILL,\r\n");
  EXPECT_FALSE(d.folder.Exists("dict.u.tmp"));
}

TEST(DictionaryUser, EntriesAreLimitedToWhatALookupFinds) {
  Loaded d;
  // A lookup word of more than 25 letters is never looked up in the list:
  // its entry is not written, the Add says why, and the word is named.
  EXPECT_FALSE(AddToUserDictionary(d.engine, std::string(30, 'q')));
  EXPECT_EQ(d.engine.ErrorText, "Not stored in the user dictionary: longer than 25 letters");
  EXPECT_FALSE(AddToUserDictionary(d.engine, std::string(26, 'q')));
  EXPECT_TRUE(AddToUserDictionary(d.engine, std::string(25, 'q')));
  EXPECT_TRUE(d.Known(std::string(25, 'q')));
  // One note per refused word, in the order of the attempts: the 30-letter word is notes[0], the
  // 26-letter one notes[1].
  const std::vector<std::string> notes = UnstoredNotes(d.engine);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1], "Not stored in the user dictionary dict.u: " + std::string(26, 'Q') +
                          " (longer than 25 letters)");
  // No room of a run's own any more: a few thousand words all go in.
  for (int i = 0; i < 3000; ++i) {
    std::string w = "w" + std::to_string(i);
    // Digits become letters so that each entry is made of letters and stays distinct: 2000 gives
    // "w2000", then "wcaaa", the word looked up below.
    for (char& c : w) c = c >= '0' && c <= '9' ? static_cast<char>('a' + (c - '0')) : c;
    ASSERT_TRUE(AddToUserDictionary(d.engine, w)) << w;
  }
  EXPECT_TRUE(d.Known("wcaaa"));
  // The 3000 generated words and the 25-letter one; the two refused words are not counted.
  EXPECT_EQ(d.engine.user.added.size(), 3001u);
}

TEST(DictionaryUser, SaveWithoutAdditions) {
  const struct {
    const char* name;
    const char* before;  // nullptr: no file
    const char* after;   // nullptr: still no file
  } cases[] = {
      {"a file that ends with a line end stays as it is", "DOG,\r\n", "DOG,\r\n"},
      {"a file without one gets it", "DOG,", "DOG,\r\n"},
      {"empty file is left alone", "", ""},
      {"missing file stays missing", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Loaded d(c.before);
    ASSERT_TRUE(WriteUserDictionary(d.engine)) << c.name;
    EXPECT_EQ(d.folder.Exists("dict.u"), c.after != nullptr) << c.name;
    if (c.after) {
      EXPECT_EQ(d.folder.Read("dict.u"), c.after) << c.name;
    }
  }
}

TEST(DictionaryUser, SaveKeepsThePermissionsAndFollowsNoPlantedLink) {
  Loaded d("DOG,\r\n");
  ASSERT_EQ(::chmod(d.folder.Full("dict.u").c_str(), 0600), 0);
  d.folder.Write("other.txt", "keep me");
  // The link sits on the name the save uses for its temporary file. Writing through it would
  // overwrite other.txt, which is read back below.
  ASSERT_EQ(::symlink("other.txt", d.folder.Full("dict.u.tmp").c_str()), 0);
  AddToUserDictionary(d.engine, "cat");
  ASSERT_TRUE(WriteUserDictionary(d.engine)) << d.engine.ErrorText;
  EXPECT_EQ(d.folder.Read("dict.u"), "DOG,\r\nCAT,\r\n");
  EXPECT_EQ(d.folder.Read("other.txt"), "keep me");
  struct stat st {};
  ASSERT_EQ(::stat(d.folder.Full("dict.u").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Runs the save as an unprivileged user when the tests run as root, for
// whom folder permissions refuse nothing.
bool SaveAsOtherUser(DictionaryEngine& engine, std::string& message) {
  if (geteuid() != 0) {
    const bool saved = WriteUserDictionary(engine);
    message = engine.ErrorText;
    return saved;
  }
  int pipe_fds[2];
  // True means "saved", so a missing pipe fails the caller's EXPECT_FALSE instead of passing as
  // the expected refusal.
  if (pipe(pipe_fds) != 0) return true;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const bool saved = WriteUserDictionary(engine);
    // The child's engine is a copy after the fork, so its error text must travel through the pipe
    // to reach the parent.
    if (write(pipe_fds[1], engine.ErrorText.data(), engine.ErrorText.size()) < 0) _exit(3);
    // _exit skips the destructors and exit handlers the child inherited, which belong to the
    // parent's test run.
    _exit(saved ? 0 : 1);
  }
  // With the parent's write end closed, the read below returns 0 if the child ends without a
  // message, instead of waiting forever.
  close(pipe_fds[1]);
  char buffer[128] = {};
  const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer - 1);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  message.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DictionaryUser, FailedSaveKeepsTheOldFile) {
  const struct {
    const char* name;
    std::function<bool(Loaded&, std::string&)> save;
    const char* message;
  } cases[] = {
      {"temporary name taken by a folder",
       [](Loaded& d, std::string& message) {
         ::mkdir((d.folder.Path() + "/dict.u.tmp").c_str(), 0700);
         const bool saved = WriteUserDictionary(d.engine);
         message = d.engine.ErrorText;
         return saved;
       },
       "Can not open the user dictionary."},
      {"folder not writable",
       [](Loaded& d, std::string& message) {
         ::chmod(d.folder.Path().c_str(), 0555);
         // Mode 0555 forbids creating dict.u.tmp in the folder; the mode is restored right after,
         // whatever the save returned.
         const bool saved = SaveAsOtherUser(d.engine, message);
         ::chmod(d.folder.Path().c_str(), 0700);
         return saved;
       },
       "Can not open the user dictionary."},
      {"disk full while writing",
       [](Loaded& d, std::string& message) {
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         rlimit small = old;
         // Just the soft limit is lowered, so the process may raise it again. Four bytes are fewer
         // than the 12 of the old list, so the write breaks off partway.
         small.rlim_cur = 4;
         // Passing the size limit raises SIGXFSZ, which by default ends the process; ignored, it
         // lets the write return an error. It is ignored before the limit drops and restored after
         // the limit is lifted.
         void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
         setrlimit(RLIMIT_FSIZE, &small);
         const bool saved = WriteUserDictionary(d.engine);
         setrlimit(RLIMIT_FSIZE, &old);
         signal(SIGXFSZ, previous);
         message = d.engine.ErrorText;
         return saved;
       },
       "Error writing the user dictionary file"},
  };
  for (const auto& c : cases) {
    Loaded d("OLD,WORDS,\r\n");
    AddToUserDictionary(d.engine, "zebra");
    std::string message;
    EXPECT_FALSE(c.save(d, message)) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(d.folder.Read("dict.u"), "OLD,WORDS,\r\n") << c.name;
  }
}

TEST(DictionaryUser, SaveShowsItsFailureAndReleases) {
  Loaded d("OLD,\r\n");
  pc::HeadlessConsole console;
  Session s(console);
  // The engine moves into the session, but its files are still those of d.folder, so d has to
  // outlive the save.
  s.Dictionary = std::move(d.engine);
  AddToUserDictionary(s.Dictionary, "new");
  ::mkdir((d.folder.Path() + "/dict.u.tmp").c_str(), 0700);
  // Queued before the save, because the error window waits for a key while SaveUserDictionary
  // runs.
  console.Type("{Down}");
  SaveUserDictionary(s);
  EXPECT_EQ(console.PendingEvents(), 0u) << "the error window took the key";
  EXPECT_EQ(console.ExhaustedReads(), 0);
  EXPECT_FALSE(s.Dictionary.DataFile.IsOpen());
  EXPECT_FALSE(s.Dictionary.user.exists);
  EXPECT_EQ(d.folder.Read("dict.u"), "OLD,\r\n");
  const std::vector<std::string> notes = UnstoredNotes(s.Dictionary);
  ASSERT_EQ(notes.size(), 1u) << "named after the release";
  // rfind from position 0 tests for a prefix; the reason after the bracket is left open.
  EXPECT_EQ(notes[0].rfind("Not stored in the user dictionary dict.u: NEW (", 0), 0u) << notes[0];
}

TEST(DictionaryUser, RememberedDecisions) {
  Loaded d;
  // Replacements read back whole, capitals, commas and brackets as given;
  // a key inside another entry's replacement is no entry.
  RememberDecision(d.engine, "qux", DecisionKind::Replace, "Teh[x");
  RememberDecision(d.engine, "zorblat", DecisionKind::Replace, "Smith, Jones");
  RememberDecision(d.engine, "teh", DecisionKind::Replace, "the");
  RememberDecision(d.engine, "cat", DecisionKind::Replace, "dog");
  RememberDecision(d.engine, "zork", DecisionKind::Ignore, "");
  // "[" ends a word and "," ends an entry, so the same characters inside a replacement are stored
  // as 0x1D and 0x1C and turned back on lookup. Without that, "Smith, Jones" would break into two
  // entries.
  EXPECT_EQ(d.engine.AuxiliaryList.View(),
            "Qux[Teh\x1Dx,Zorblat[Smith\x1C Jones,Teh[the,Cat[dog,Zork[,");
  const struct {
    const char* word;
    bool found;
    const char* replacement;
  } cases[] = {
      {"qux", true, "Teh[x"}, {"zorblat", true, "Smith, Jones"},
      {"teh", true, "the"},   {"cat", true, "dog"},
      {"zork", true, ""},     {"dog", false, ""},
      {"at", false, ""},      {"eh", false, ""},
      {"zor", false, ""},
  };
  for (const auto& c : cases) {
    // Starts non-empty to show that a miss, or an entry without a replacement, clears the string.
    std::string replacement = "stale";
    EXPECT_EQ(LookupDecision(d.engine, c.word, replacement), c.found) << c.word;
    EXPECT_EQ(replacement, c.replacement) << c.word;
  }
}

TEST(DictionaryUser, AuxiliaryListGrowth) {
  // Entries of 100 characters: a word of 98, "[" and ",".
  int next = 0;
  // The number in front keeps the words distinct after padding: 1 gives "1xxx...", 10 gives
  // "10xx...".
  const auto word = [](int i) {
    std::string w = std::to_string(i);
    w.resize(98, 'x');
    return w;
  };
  const auto fill = [&](DictionaryEngine& engine, int entries) {
    for (int i = 0; i < entries; ++i)
      RememberDecision(engine, word(next++), DecisionKind::Ignore, "");
  };
  Loaded d;
  const int32_t budget = d.engine.MemoryBudget;
  fill(d.engine, 40);  // 4000 bytes
  EXPECT_EQ(d.engine.AuxiliaryList.capacity, 4096u);
  fill(d.engine, 1);  // 4100 does not fit into 4096
  // Capacity grows in steps of 2048, and each step is taken off the memory budget: 4096 + 2048 =
  // 6144.
  EXPECT_EQ(d.engine.AuxiliaryList.capacity, 6144u);
  EXPECT_EQ(d.engine.AuxiliaryList.length, 4100u);
  EXPECT_EQ(d.engine.MemoryBudget, budget - 2048);
  fill(d.engine, 21);  // 6200 does not fit into 6144
  EXPECT_EQ(d.engine.AuxiliaryList.capacity, 8192u);
  EXPECT_EQ(d.engine.MemoryBudget, budget - 4096);
  fill(d.engine, 300);
  // 30720 is 4096 plus 13 steps; a 14th would give 32768, past 32000. Of the 362 entries offered,
  // 307 fit (30700 bytes), so word(306) is the last one stored and word(307) the first one
  // dropped.
  EXPECT_EQ(d.engine.AuxiliaryList.capacity, 30720u) << "the last step within 32000";
  EXPECT_EQ(d.engine.AuxiliaryList.length, 30700u);
  std::string replacement;
  EXPECT_TRUE(LookupDecision(d.engine, word(306), replacement));
  EXPECT_FALSE(LookupDecision(d.engine, word(307), replacement)) << "not stored";

  Loaded poor(nullptr, -1);
  ASSERT_TRUE(poor.engine.MemoryExhausted);
  next = 0;
  // The first 40 entries fit the initial 4096 bytes; the 41st needs a step the budget refuses, so
  // it is dropped and the length stays at 4000.
  fill(poor.engine, 41);
  EXPECT_EQ(poor.engine.AuxiliaryList.capacity, 4096u) << "a negative budget refuses";
  EXPECT_EQ(poor.engine.AuxiliaryList.length, 4000u);
}

}  // namespace
}  // namespace korrekt3
