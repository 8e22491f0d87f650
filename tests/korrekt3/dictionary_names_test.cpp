// The names file beside the five laid-down files: optional, checked as it
// is read, and searched with the application text's rule.
#include <gtest/gtest.h>

#include <string>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/korrekt3.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;

constexpr int64_t kPlenty = 64 << 20;

struct Loaded {
  bool ok = false;
  std::string error;
};

Loaded LoadWithNames(ScratchFolder& folder, DictionaryEngine& engine, const char* names) {
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"and", "star", "stay"}));
  if (names) folder.Write("dict.N", names);
  engine.FileService = &folder.files();
  Loaded loaded;
  loaded.ok = LoadDictionaryFiles(engine, "dict", "", kPlenty);
  loaded.error = engine.ErrorText;
  return loaded;
}

TEST(DictionaryNames, LoadsOrSaysWhichLineIsDamaged) {
  struct Row {
    const char* name;
    const char* file;   // nullptr: no names file
    const char* error;  // empty: loads
  };
  const Row rows[] = {
      {"no names file", nullptr, ""},
      {"names with classes", "korrekt3 names 1\nMcConnell 3\r\nDeLauro\n\nND 0\n", ""},
      {"only the header", "korrekt3 names 1\n", ""},
      {"empty", "", "Error in the names dictionary file, line 0: not a names file"},
      {"another header", "korrekt3 names 2\nMcConnell\n",
       "Error in the names dictionary file, line 1: not a names file"},
      {"a hyphen", "korrekt3 names 1\nMcConnell\nOcasio-Cortez\n",
       "Error in the names dictionary file, line 3: a name holds letters and apostrophes only"},
      {"lower case first", "korrekt3 names 1\nmcConnell\n",
       "Error in the names dictionary file, line 2: a name begins with a capital"},
      {"27 letters", "korrekt3 names 1\nAbcdefghijklmnopqrstuvwxyza\n",
       "Error in the names dictionary file, line 2: a name of 2 to 26 letters"},
      {"class past 15", "korrekt3 names 1\nMcConnell 16\n",
       "Error in the names dictionary file, line 2: bad frequency class"},
      {"class not a number", "korrekt3 names 1\nMcConnell x\n",
       "Error in the names dictionary file, line 2: bad frequency class"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchFolder folder;
    DictionaryEngine engine;
    const Loaded loaded = LoadWithNames(folder, engine, row.file);
    EXPECT_EQ(loaded.ok, *row.error == 0);
    EXPECT_EQ(loaded.error, row.error);
  }
}

// A name is found in any case, with its capitals kept for suggestions; one
// of two capitals only in capitals, so that the slip "nd" is flagged.
TEST(DictionaryNames, FoundInAnyCaseAndTwoCapitalsOnlyInCapitals) {
  ScratchFolder folder;
  DictionaryEngine engine;
  ASSERT_TRUE(LoadWithNames(folder, engine, "korrekt3 names 1\nMcConnell 3\nMCCONNELL\nND\n").ok);
  const NameStore::Name* name = engine.names.Find("mcconnell");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "McConnell");  // the first of two forms counts
  EXPECT_EQ(name->frequency_class, 3);
  struct Row {
    const char* word;
    WordVerdict verdict;
  };
  const Row rows[] = {
      {"McConnell", WordVerdict::Accepted},   {"mcconnell", WordVerdict::Accepted},
      {"MCCONNELL's", WordVerdict::Accepted}, {"ND", WordVerdict::Accepted},
      {"ND's", WordVerdict::Accepted},        {"nd", WordVerdict::Unrecognised},
      {"Nd", WordVerdict::Unrecognised},      {"McConel", WordVerdict::Unrecognised},
  };
  SuggestionList list;
  for (const Row& row : rows) EXPECT_EQ(JudgeWord(engine, list, row.word), row.verdict) << row.word;
}

// The dialog offers a name with its capitals, and the run writes it so at
// every occurrence, fitted to each (raised, never lowered).
TEST(DictionaryNames, TheDialogWritesANameWithItsCapitals) {
  ScratchFolder folder;
  DictionaryEngine engine;
  ASSERT_TRUE(LoadWithNames(folder, engine, "korrekt3 names 1\nMcConnell\n").ok);
  folder.Write("letter.txt", "mcconel and mcconel's and MCCONEL\r\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  console.Type("{Enter}");
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
  EXPECT_EQ(console.PendingEvents(), 0u);
  EXPECT_EQ(folder.Read("letter.txt"), "McConnell and McConnell's and MCCONNELL\r\n");
}

// The frequency file: optional, and refused when damaged or made for
// another data file.
TEST(DictionaryNames, FrequencyFileLoadsOrIsRefused) {
  const struct {
    const char* name;
    std::string file;  // empty: none
    const char* error;
  } rows[] = {
      {"none", "", ""},
      {"short", "K3FREQ1\n", "Error in the word frequency file."},
      {"wrong magic", std::string("K3FREQ2\n") + std::string(1572, '\0'),
       "Error in the word frequency file."},
      {"another data file", std::string("K3FREQ1\n") + std::string(1572, '\0'),
       "The word frequency file does not belong to the dictionary data file."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"and", "star"}));
    if (!row.file.empty()) folder.Write("dict.F", row.file);
    DictionaryEngine engine;
    engine.FileService = &folder.files();
    EXPECT_EQ(LoadDictionaryFiles(engine, "dict", "", kPlenty), *row.error == 0);
    EXPECT_EQ(engine.ErrorText, row.error);
  }
}

}  // namespace
}  // namespace korrekt3
