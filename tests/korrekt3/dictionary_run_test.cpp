// Whole runs of the spell checker on the engine's paths: adding words,
// remembered decisions, a full user dictionary, a failed read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/korrekt3.h"
#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;

const std::vector<std::string> kWords{"star", "stare", "start", "stay",
                                      "the",  "and",   "bark",  "dog"};

// A word of letters only that no dictionary here holds, one for each i.
std::string Unknown(int i, size_t length) {
  std::string w = "zq";
  for (int v = i; w.size() < length; v /= 26) w.push_back(static_cast<char>('a' + v % 26));
  return w;
}

TEST(DictionaryRun, Decisions) {
  const struct {
    const char* name;
    const char* text;
    const char* user;  // nullptr: no dict.u
    const char* keys;
    const char* text_after;
    const char* user_after;  // nullptr: no dict.u
    int code = 0;            // 1: a word the dialog took was not stored
  } cases[] = {
      {"two added words", "Zorp and blick.\r\n", nullptr, "aA", "Zorp and blick.\r\n",
       "ZORP,BLICK,\r\n"},
      {"an added word is known later", "Zorp zorp ZORP'S\r\n", "DOG,\r\n", "a",
       "Zorp zorp ZORP'S\r\n", "DOG,\r\nZORP,\r\n"},
      {"nothing added", "The dog.\r\n", "DOG,\r\n", "", "The dog.\r\n", "DOG,\r\n"},
      {"nothing added, empty file", "The dog.\r\n", "", "", "The dog.\r\n", ""},
      {"ignored once, accepted later", "Zorp zorp ZORP\r\n", nullptr, "i", "Zorp zorp ZORP\r\n",
       nullptr},
      {"chosen once, replaced later in other cases", "Stae the STAE'S stae\r\n", nullptr, "{Enter}",
       "Star the STAR'S star\r\n", nullptr},
      {"typed for a possessive", "Dgo's bark. DGO'S bark.\r\n", nullptr, "t{Ctrl+Home}dog{Enter}",
       "dog bark. DOG'S bark.\r\n", nullptr},
      {"passed by twice", "Zorp zorp\r\n", nullptr, "bb", "Zorp zorp\r\n", nullptr},
      // A typed replacement reaches later occurrences as typed: capitals
      // may be raised to fit the occurrence, never lowered; a comma or a
      // bracket in it comes back whole.
      {"typed with a comma", "zorblat the\r\nzorblat and\r\n", nullptr,
       "t{Ctrl+Home}Smith, Jones{Enter}", "Smith, Jones the\r\nSmith, Jones and\r\n", nullptr},
      {"typed with brackets", "zorblat zorblat\r\n", nullptr, "t{Ctrl+Home}[sic]{Enter}",
       "[sic] [sic]\r\n", nullptr},
      {"typed capitals stay, the occurrence raises more", "Snarfle's a SNARFLE'S snarfle\r\n",
       nullptr, "t{Ctrl+Home}Gizmo{Enter}", "Gizmo a GIZMO'S Gizmo\r\n", nullptr},
      {"typed in lower case for a capitalised word", "Zorblat zorblat ZORBLAT\r\n", nullptr,
       "t{Ctrl+Home}smith{Enter}", "smith smith SMITH\r\n", nullptr},
      {"typed with the word's own ending", "Dgo's bark dgo dgo's\r\n", nullptr,
       "t{Ctrl+Home}McDog's{Enter}", "McDog's bark McDog McDog's\r\n", nullptr},
      {"typed with an ending the word has not", "zorblat zorblat\r\n", nullptr,
       "t{Ctrl+Home}Jones'{Enter}", "Jones' Jones'\r\n", nullptr},
      // Add of a word the user dictionary could never match: no entry, the
      // dialog says so at once (a key closes the note), the word is not
      // asked about again in the run, and the run ends with 1.
      {"added word of 26 letters", "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz\r\n",
       "DOG,\r\n", "a{Enter}", "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz\r\n",
       "DOG,\r\n", 1},
      {"added word of 30 letters, no dict.u",
       "Abcdefghijklmnopqrstuvwxyzabcd's x\r\n"
       "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD\r\n",
       nullptr, "a{Enter}",
       "Abcdefghijklmnopqrstuvwxyzabcd's x\r\nABCDEFGHIJKLMNOPQRSTUVWXYZABCD\r\n", nullptr, 1},
      {"added word of 25 letters", "abcdefghijklmnopqrstuvwxy abcdefghijklmnopqrstuvwxy\r\n",
       nullptr, "a", "abcdefghijklmnopqrstuvwxy abcdefghijklmnopqrstuvwxy\r\n",
       "ABCDEFGHIJKLMNOPQRSTUVWXY,\r\n"},
      // Control characters never reach the letter.
      {"ctrl+z in the entry", "zorblat the\r\n", nullptr, "t{Ctrl+Home}ab\x1a\tc{Enter}",
       "abc the\r\n", nullptr},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
    folder.Write("letter.txt", c.text);
    if (c.user) folder.Write("dict.u", c.user);
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    console.Type(c.keys);
    // The lists the classic search gives: which slot holds which word.
    pc::Settings settings = folder.Settings();
    settings.Set("KORREKT3_SUGGEST", "classic");
    EXPECT_EQ(Korrekt3Main(console, settings, {"letter.txt"}), c.code) << c.name;
    EXPECT_EQ(console.ExhaustedReads(), 0) << "asked once too often: " << c.name;
    EXPECT_EQ(console.PendingEvents(), 0u) << "asked too seldom: " << c.name;
    EXPECT_EQ(folder.Read("letter.txt"), c.text_after) << c.name;
    EXPECT_EQ(folder.Exists("dict.u"), c.user_after != nullptr) << c.name;
    if (c.user_after) {
      EXPECT_EQ(folder.Read("dict.u"), c.user_after) << c.name;
    }
  }
}

TEST(DictionaryRun, EveryAddOfALongRunIsKept) {
  // Far past the 2046 characters a run once had room for: 79 words of 25
  // letters and one of 18, each added once and known at its next place.
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
  std::string text;
  std::string expected;
  for (int i = 0; i < 79; ++i) {
    text += Unknown(i, 25) + "\r\n";
    std::string upper = Unknown(i, 25);
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    expected += upper + ",";
  }
  const std::string last = Unknown(99, 18);
  text += last + " " + last + "\r\n";
  std::string upper = last;
  for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
  expected += upper + ",";
  folder.Write("letter.txt", text);
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  console.Type(std::string(80, 'a'));
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
  EXPECT_EQ(console.ExhaustedReads(), 0);
  EXPECT_EQ(console.PendingEvents(), 0u);
  EXPECT_EQ(folder.Read("dict.u"), expected + "\r\n");
}

TEST(DictionaryRun, ReadFailureDuringACheck) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  console.fake_system().largest_free_block = 0;  // every block stays on disk
  Session s(console);
  ASSERT_TRUE(LoadDictionaries(s, "dict", "dict.u", DialogSettings{}));
  folder.Write("dict.D", "");
  console.Type("{Down}x");
  const Verdict failed = CheckWord(s, "Stare");
  EXPECT_FALSE(failed.accepted);
  EXPECT_EQ(failed.CorrectionFlags, 0);
  EXPECT_EQ(failed.ReplacementWord, "");
  EXPECT_EQ(s.dos.ReadChar(), 'x') << "the error window took one key press";
  EXPECT_TRUE(CheckWord(s, "Boston").accepted) << "checking goes on";
}

TEST(DictionaryRun, LoadFailureIsShownAndStops) {
  ScratchFolder folder;
  folder.Write("letter.txt", "Zorp\r\n");
  pc::Settings settings = folder.Settings();
  settings.Set("KORREKT3_DICT_DIR", folder.Path().c_str());  // holds no dictionary either
  // An installed folder without a dictionary, whatever `make install` put
  // where this build would install.
  settings.data_folder = folder.Path() + "/installed";
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  console.Type("x");
  std::vector<std::string> notes;
  EXPECT_EQ(Korrekt3Main(console, settings, {"letter.txt"}, notes), kExitFailed);
  ASSERT_EQ(notes.size(), 1u);
  // Then the installed folder.
  const std::string start =
      "Can not open the dictionary data file. (looked for dict.D in the current folder " +
      folder.Path() + ", in KORREKT3_DICT_DIR " + folder.Path() + " and in /";
  EXPECT_EQ(notes[0].substr(0, start.size()), start);
  EXPECT_EQ(notes[0].back(), ')');
  EXPECT_EQ(console.PendingEvents(), 0u);
  EXPECT_EQ(console.ExhaustedReads(), 0) << "no dialog after the error window";
  EXPECT_EQ(folder.Read("letter.txt"), "Zorp\r\n");
  EXPECT_FALSE(folder.Exists("dict.u"));
}

// The installed folder the loader falls back to is the one the settings
// name, not the one this build would install to.
TEST(DictionaryRun, TheInstalledFolderIsTheSettingsOne) {
  struct Case {
    const char* data_folder;  // under the scratch folder; nullptr: none
    int code;
    const char* note_end;  // nullptr: no note
  } cases[] = {
      {"installed", kExitChecked, nullptr},
      {"elsewhere", kExitFailed, " and in <folder>/elsewhere)"},
      {nullptr, kExitFailed, " and in no installed folder)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_folder ? c.data_folder : "none");
    ScratchFolder folder;
    folder.Write("installed/README", "");
    testing::WriteDictionary(folder.Path() + "/installed/dict", testing::DictionaryOf(kWords));
    folder.Write("letter.txt", "Stare\r\n");
    pc::Settings settings = folder.Settings();
    if (c.data_folder) settings.data_folder = folder.Path() + "/" + c.data_folder;
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    console.Type("x");
    std::vector<std::string> notes;
    EXPECT_EQ(Korrekt3Main(console, settings, {"letter.txt"}, notes), c.code);
    if (!c.note_end) {
      EXPECT_TRUE(notes.empty());
      EXPECT_EQ(console.PendingEvents(), 1u) << "the word was found: no dialog";
      continue;
    }
    ASSERT_EQ(notes.size(), 1u);
    std::string end = c.note_end;
    if (const size_t at = end.find("<folder>"); at != std::string::npos)
      end.replace(at, 8, folder.Path());
    ASSERT_GE(notes[0].size(), end.size());
    EXPECT_EQ(notes[0].substr(notes[0].size() - end.size()), end);
  }
}

}  // namespace
}  // namespace korrekt3
