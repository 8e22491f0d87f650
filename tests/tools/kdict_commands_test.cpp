#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/kdict_scratch.h"
#include "tools/dictionary_set.h"
#include "tools/word_lists.h"

namespace kdict {
namespace {

using testing::Kdict;
using testing::Lines;
using testing::Scratch;

// Each command line: the stream that answers, the text it starts with, the
// other stream empty, and the exit code.
TEST(KdictCommands, CommandLines) {
  const char* const try_help = "\nTry 'kdict --help'.\n";
  const struct {
    std::vector<std::string> args;
    bool on_out;
    std::string text;  // the whole text when it ends with a line end, else its start
    int code;
  } rows[] = {
      {{"--help"}, true, "usage: kdict build", 0},
      {{"-h"}, true, "usage: kdict build", 0},
      {{"list", "--help"}, true, "usage: kdict build", 0},
      {{"--version"}, true, "kdict (Korrektura suite) 1.0\n", 0},
      {{}, false, std::string("kdict: no command given") + try_help, 2},
      {{"frob"}, false, std::string("kdict: unknown command 'frob'") + try_help, 2},
      {{"--bogus"}, false, std::string("kdict: unknown option '--bogus'") + try_help, 2},
      {{"build", "--frob", "a", "b"},
       false,
       std::string("kdict: unknown option '--frob'") + try_help,
       2},
      {{"suggest", "--lines", "x"},
       false,
       std::string("kdict: unknown option '--lines'") + try_help,
       2},
      {{"dump", "--bogus", "x"},
       false,
       std::string("kdict: unknown option '--bogus'") + try_help,
       2},
      {{"build", "--group-words", "0", "a", "b"},
       false,
       std::string("kdict: option '--group-words' needs a count from 1 to 999999999") + try_help,
       2},
      {{"list", "x", "--dict"},
       false,
       std::string("kdict: option '--dict' needs a value") + try_help,
       2},
      {{"build", "only-a-base"},
       false,
       std::string("kdict: build needs at least one WORDLIST and a BASE") + try_help,
       2},
      {{"dump"}, false, std::string("kdict: dump needs one BASE") + try_help, 2},
      {{"stats", "a", "b"}, false, std::string("kdict: stats needs one BASE") + try_help, 2},
      {{"list", "--sugest", "a"},
       false,
       std::string("kdict: unknown option '--sugest'") + try_help,
       2},
      {{"suggest"}, false, std::string("kdict: suggest needs at least one WORD") + try_help, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    const testing::Run run = Kdict(row.args);
    EXPECT_EQ(run.code, row.code);
    const std::string& answer = row.on_out ? run.out : run.err;
    EXPECT_EQ(row.on_out ? run.err : run.out, "");
    if (row.text.back() == '\n') {
      EXPECT_EQ(answer, row.text);
    } else {
      EXPECT_EQ(answer.rfind(row.text, 0), 0u) << answer;
    }
  }
}

std::vector<std::string> SortedUnique(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// The default lists: every word comes back from dump once, as the lookup
// folds it (café as cafe), and nothing else; the blocks meet their goals,
// and a document of all the words is clean.
TEST(KdictCommands, TheDefaultListsRoundTripAndCheckClean) {
  const std::string data = std::string(SUITE_SOURCE_DIR) + "/data/";
  const std::vector<std::string> lists = {data + "words.txt", data + "names.txt",
                                          data + "small.txt"};
  Scratch scratch;
  std::vector<std::string> build = {"build"};
  build.insert(build.end(), lists.begin(), lists.end());
  build.push_back("dict");
  const testing::Run built = scratch.Kdict(build);
  ASSERT_EQ(built.code, 0) << built.err;
  // Duplicates there may be: SCOWL has curacao and curaçao.
  const size_t ignored = built.out.find("ignored");
  if (ignored != std::string::npos) {
    EXPECT_EQ(built.out.substr(ignored, 10), "ignored 0 ") << built.out;
  }

  std::vector<std::string> given;
  size_t accented = 0;
  for (const std::string& list : lists) {
    for (const std::string& w : Lines(scratch.Read(list))) {
      std::string folded;
      ASSERT_TRUE(FoldWord(w, folded)) << w;
      accented += folded != w;
      given.push_back(folded);
    }
  }
  EXPECT_GT(accented, 100u) << "the accented words of the lists are kept";
  std::string document;
  for (const std::string& w : given) document += w + "\n";
  const testing::Run dump = scratch.Kdict({"dump", "dict"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const std::vector<std::string> dumped = Lines(dump.out);
  EXPECT_EQ(dumped.size(), SortedUnique(given).size());
  EXPECT_EQ(SortedUnique(dumped), SortedUnique(given));

  const testing::Run stats = scratch.Kdict({"stats", "dict"});
  ASSERT_EQ(stats.code, 0) << stats.err;
  size_t largest = 0;
  double per_word = 0;
  for (const std::string& line : Lines(stats.out)) {
    std::sscanf(line.c_str(), "blocks: %*u, largest: %*s with %zu bytes", &largest);
    std::sscanf(line.c_str(), "main dictionary: %*u words, %*u bytes of blocks, %lf", &per_word);
  }
  EXPECT_GT(largest, 0u);
  EXPECT_LE(largest, 10000u);
  EXPECT_GT(per_word, 0.0);
  EXPECT_LE(per_word, 3.0);

  scratch.Write("all.txt", document);
  const testing::Run list = scratch.Kdict({"list", "all.txt"});
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, 200), "");

  // What Brown's letters and reports flagged most before, and what a letter
  // writer expects; a name the main dictionary holds is found in any case.
  scratch.Write("names.txt",
                "London Germany France Berlin Russia Rome Paris India Moscow Cuba etc\n"
                "LONDON london Mr Mrs Messrs Dr appt bcc FEMA\n");
  const testing::Run names = scratch.Kdict({"list", "names.txt"});
  EXPECT_EQ(names.code, 0) << names.err;
  EXPECT_EQ(names.out, "");
}

class SmallDictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("words.txt", "the\ncat\ncats\ndog\nhouse\nhorse\nan\non\nBoston\n");
    const testing::Run built = scratch_.Kdict({"build", "words.txt", "t"});
    ASSERT_EQ(built.code, 0) << built.err;
  }
  Scratch scratch_;
};

TEST_F(SmallDictionary, ListPrintsTheWordsTheCheckerWouldStopAt) {
  scratch_.Write("letter.txt", "The catt sat on the house.\r\nBoston's dogz, dog's 'cats' catt\n");
  scratch_.Write("clean.txt", "The cat, the dog's house.\n");
  scratch_.Write("user.u", "CATT,\r\n");
  struct Row {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> out;
  };
  const Row rows[] = {
      {{"list", "--dict", "t", "letter.txt"}, 1, {"catt", "sat", "dogz", "catt"}},
      {{"list", "--lines", "--dict", "t", "letter.txt"},
       1,
       {"letter.txt:1:5: catt", "letter.txt:1:10: sat", "letter.txt:2:10: dogz",
        "letter.txt:2:29: catt"}},
      {{"list", "--dict", "t", "--user", "user.u", "letter.txt"}, 1, {"sat", "dogz"}},
      {{"list", "--dict", "t", "clean.txt"}, 0, {}},
  };
  for (const Row& row : rows) {
    const testing::Run run = scratch_.Kdict(row.args);
    EXPECT_EQ(run.code, row.code) << run.err;
    EXPECT_EQ(Lines(run.out), row.out) << ::testing::PrintToString(row.args);
  }
}

// Words are cut as the spell checker cuts them, a long line in pieces that
// never split a word, and --lines counts the lines of the file itself.
TEST_F(SmallDictionary, ListGivesLinesAndColumnsOfTheFileWhateverTheLineLength) {
  std::string the59;
  for (int i = 0; i < 59; ++i) the59 += "the ";
  // "horsez" stands across character 241; a lone CR ends a line too.
  scratch_.Write("long.txt", the59 + "horsez cat\rdogz catt\r\n" + the59 + the59 + "catt\n");
  const testing::Run run = scratch_.Kdict({"list", "--lines", "--dict", "t", "long.txt"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"long.txt:1:237: horsez", "long.txt:2:1: dogz",
                                      "long.txt:2:6: catt", "long.txt:3:473: catt"}));
}

// A UTF-8 letter with typographic quotes, dashes and accented names: only
// its one misspelling is flagged, as written, at its character's column.
TEST(KdictList, FlagsOnlyTheMisspellingOfAUtf8Letter) {
  Scratch scratch;
  scratch.Write("words.txt",
                "dear\nMr\nMuller\nwe\ndon't\nknow\nthe\ncafe\nZum\nLowen\nit\nnaive\nsenor\n"
                "place\nthey\nsay\npinata\narrived\nyesterday\nand\nreceived\nparcel\ntoo\n"
                "yours\nsincerely\nJose\ndoesn't\n");
  const testing::Run built = scratch.Kdict({"build", "words.txt", "t"});
  ASSERT_EQ(built.code, 0) << built.err;
  const std::string letter =
      scratch.Read(std::string(SUITE_SOURCE_DIR) + "/tests/korrekt3/letter_utf8.txt");
  ASSERT_FALSE(letter.empty());
  scratch.Write("letter.txt", letter);
  testing::Run run = scratch.Kdict({"list", "--lines", "--dict", "t", "letter.txt"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"letter.txt:4:39: recieved"}));

  // Read as code page 437 the accents cut the words.
  run = scratch.Kdict({"list", "--dict", "t", "letter.txt"},
                      pc::Settings().Set("KORREKT3_ENCODING", "cp437"));
  EXPECT_EQ(run.code, 1);
  const std::vector<std::string> words = Lines(run.out);
  EXPECT_NE(std::find(words.begin(), words.end(), "caf"), words.end()) << run.out;

  // The same setting as korrekt3's: cp1252 reads the stray bytes of a letter
  // as letters, a value it does not know is named and the bytes decide.
  scratch.Write("old.txt", "caf\xE9 na\xEFve\n");
  run = scratch.Kdict({"list", "--dict", "t", "old.txt"},
                      pc::Settings().Set("KORREKT3_ENCODING", "latin1"));
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.err, "");
  run = scratch.Kdict({"list", "--dict", "t", "letter.txt"},
                      pc::Settings().Set("KORREKT3_ENCODING", "ebcdic"));
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"recieved"}));
  EXPECT_EQ(run.err,
            "kdict: KORREKT3_ENCODING='ebcdic' is not utf-8, cp437 or cp1252; using the "
            "encoding the document's bytes show\n");

  run = scratch.Kdict(
      {"suggest", "--dict", "t", "caf\u00E9", "Na\u00EFve", "does\u2019nt", "caf\xE9"});
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "caf\u00E9: FOUND");
  EXPECT_EQ(lines[1], "Na\u00EFve: FOUND");
  EXPECT_NE((lines[2] + " ").find(" doesn\u2019t "), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3].rfind("caf\xE9:", 0), 0u);  // no UTF-8: the bytes as they are
  EXPECT_EQ(lines[3].find("FOUND"), std::string::npos);
}

TEST_F(SmallDictionary, ListAndSuggestReportErrorsWithExitCodeTwo) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  };
  const Row rows[] = {
      {{"list", "--dict", "missing", "words.txt"},
       "Can not open the dictionary data file. (looked for missing.D in the current folder "},
      {{"list", "--dict", "./missing", "words.txt"},
       "Can not open the dictionary data file. (dictionary ./missing)"},
      {{"list", "--dict", "t", "no-such-file.txt"}, "kdict: no-such-file.txt: no such file\n"},
      {{"list", "--dict", "t", "."}, "kdict: .: is a folder\n"},
      {{"suggest", "--dict", "missing", "cat"}, "Can not open the dictionary data file."},
      {{"build", "words.txt", "missing.txt", "u"}, "cannot open the word list missing.txt"},
      {{"build", "words.txt", "no-such-folder/u"}, "cannot write no-such-folder/u.D.kdict-new"},
  };
  for (const Row& row : rows) {
    const testing::Run run = scratch_.Kdict(row.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(scratch_.Full("u.D")));
}

TEST_F(SmallDictionary, AMemorySettingThatDoesNotParseIsNamed) {
  const testing::Run run = scratch_.Kdict(
      {"suggest", "--dict", "t", "cat"},
      pc::Settings().Set("PC_FREE_MEMORY", "-5").Set("PC_EMS", "bad"));  // EMS: not read by kdict
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "cat: FOUND\n");
  EXPECT_EQ(
      run.err,
      "kdict: PC_FREE_MEMORY='-5' is not a count of bytes; using the memory the system reports\n");
}

TEST_F(SmallDictionary, SuggestShowsFoundOrTheFittedSuggestions) {
  const testing::Run run =
      scratch_.Kdict({"suggest", "--dict", "t", "cat", "Cats'", "catt", "CATT", "xq", "a"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "cat: FOUND");
  EXPECT_EQ(lines[1], "Cats': FOUND");
  EXPECT_EQ(lines[2].rfind("catt: ", 0), 0u);
  EXPECT_NE((lines[2] + " ").find(" cat "), std::string::npos) << lines[2];
  EXPECT_NE((lines[3] + " ").find(" CAT "), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "xq:");  // two letters get no suggestions
  EXPECT_EQ(lines[5], "a: FOUND");
}

// A block out of order: "stz" before "sta" of the same length, so the exact
// search for "sta" stops at "stz" and only the suggesting search, which
// reads the whole block, finds it. The spell checker accepts "sta", and so
// must a list run, whatever it leaves out for speed.
TEST(KdictList, AcceptsAWordOnlyTheSuggestingSearchFinds) {
  Scratch scratch;
  DictionarySet set;
  set.data = {0xFF, 0xFA, 0xFF, 0xE1, 0x1E, 0xFE, 0xFF, 0x01, 0x0E, 0xEB};  // stz sta stab stank
  CellEntry& st = set.cells[18][20];
  st.size = static_cast<uint16_t>(set.data.size());
  st.break_offset = st.size;
  set.small = ",";
  std::string error;
  ASSERT_TRUE(WriteDictionarySet(set, "t", error, scratch.files())) << error;
  scratch.Write("doc.txt", "sta stz stab stank stax sta stq\n");
  const testing::Run run = scratch.Kdict({"list", "--dict", "t", "doc.txt"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"stax", "stq"}));
}

TEST_F(SmallDictionary, TheDefaultNameIsTheDictionaryOfTheCurrentFolder) {
  const testing::Run built = scratch_.Kdict({"build", "words.txt", "dict"});
  ASSERT_EQ(built.code, 0) << built.err;
  scratch_.Write("letter.txt", "horse hors\n");
  const testing::Run run = scratch_.Kdict({"list", "letter.txt"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.out, "hors\n");
}

}  // namespace
}  // namespace kdict
