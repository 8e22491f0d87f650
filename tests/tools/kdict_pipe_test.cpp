/*
 * Runs kdict as a spelling client would, with its three streams held in temporary files, and
 * compares exit codes and whole answers. WithInput makes one complete run of KdictMain: the input
 * is written beforehand and the answers are read after it returns, so a session is one fixed text
 * and not a dialogue. The fixture builds a small dictionary named t. Its helpers take the expected
 * suggestions from the suggest command, which ties the pipe and list to the same offers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/kdict_scratch.h"

namespace kdict {
namespace {

using testing::Lines;
using testing::Scratch;

// A command with its standard input given.
testing::Run WithInput(const Scratch& scratch, const std::vector<std::string>& args,
                       const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  // Without the rewind, reading would begin after the last byte written and kdict would see no
  // input.
  std::rewind(in);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  pc::Settings settings;
  settings.working_folder = scratch.Path();
  testing::Run run;
  run.code = KdictMain(args, settings, in, out, err);
  std::fclose(in);
  run.out = testing::Drain(out);
  run.err = testing::Drain(err);
  return run;
}

// GoogleTest makes a new fixture with its own Scratch for each test, so words one test saves to
// dict.u do not carry over to the next. If the build in SetUp fails, the test body does not run.
class Pipe : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("words.txt", "the\ncat\ncats\ndog\nhouse\nhorse\nan\non\nre\nenter\ncafe\n");
    const testing::Run built = scratch_.Kdict({"build", "words.txt", "t"});
    ASSERT_EQ(built.code, 0) << built.err;
  }
  // What kdict suggest offers for the word.
  std::vector<std::string> Offered(const std::string& word) const {
    const testing::Run run = scratch_.Kdict({"suggest", "--dict", "t", word});
    std::vector<std::string> words;
    std::string line = Lines(run.out).at(0).substr(word.size() + 1);
    // Each round starts on a space: " cat cats" gives "cat" from 0 to 4 and "cats" from 4 to 9,
    // the end. For "xq:" nothing is left and the list is empty. A word that is found would yield
    // "FOUND" as an offer, so ask only for unknown ones.
    for (size_t at = 0; at < line.size();) {
      const size_t next = std::min(line.find(' ', at + 1), line.size());
      words.push_back(line.substr(at + 1, next - at - 1));
      at = next;
    }
    return words;
  }
  // The pipe's answer for an unrecognised word with suggestions.
  std::string Near(const std::string& word, int offset) const {
    const std::vector<std::string> offered = Offered(word);
    // With the offers cat and cats, "catt" at 4 gives "& catt 2 4: cat, cats". A word without
    // offers is answered with "#" instead, so this form does not suit it.
    std::string answer =
        "& " + word + " " + std::to_string(offered.size()) + " " + std::to_string(offset) + ":";
    for (size_t i = 0; i < offered.size(); ++i) answer += (i ? ", " : " ") + offered[i];
    return answer;
  }
  Scratch scratch_;
};

const char kBanner[] = "@(#) International Ispell Version 3.1.20 (but really kdict 1.0)";

// Each line the client sends and the lines it gets back; commands get
// none, text one line a word and an empty line.
TEST_F(Pipe, AnswersEachLineAsIspellDoes) {
  ASSERT_FALSE(Offered("catt").empty());
  // All rows go through one session in this order, and later ones rely on earlier ones: "!" holds
  // until "%", "@catt" makes the next "catt" right, and "*dogz" and "&Horsez" do the same for
  // theirs. Offsets count from 0 in characters: in "café xq" the é is one, so xq stands at 5,
  // though at byte 6 in UTF-8.
  const struct {
    std::string in;
    std::vector<std::string> out;
  } rows[] = {
      {"the catt", {"*", Near("catt", 4), ""}},
      {"^the catt", {"*", Near("catt", 5), ""}},  // the offset counts the "^"
      {"^*the", {"*", ""}},                       // "^": text whatever follows
      {"xq the", {"# xq 0", "*", ""}},            // no suggestions for two letters
      {"", {""}},
      {"re-enter re-xq", {"-", "*", "# xq 12", ""}},  // joined words: one "-" when all are found
      {"caf\u00E9 xq", {"*", "# xq 5", ""}},          // offsets count characters
      {"caf\xE9 xq", {"*", "# xq 5", ""}},            // not UTF-8: Latin-1
      {"!", {}},
      {"the re-enter xq", {"# xq 13", ""}},  // terse: no "*" and "-"
      {"%", {}},
      {"@catt", {}},
      {"catt", {"*", ""}},  // accepted for the session
      {"*dogz", {}},
      {"&Horsez", {}},
      {"dogz horsez", {"*", "*", ""}},  // added to the user dictionary
      {"+", {}},
      {"~tex", {}},
      {"-", {}},
      {"$$cr", {}},
      {"the\r", {"*", ""}},
  };
  std::string input;
  std::vector<std::string> expected = {kBanner};
  for (const auto& row : rows) {
    input += row.in + "\n";
    expected.insert(expected.end(), row.out.begin(), row.out.end());
  }
  const testing::Run run = WithInput(scratch_, {"-a", "-m", "-B", "--dict", "t"}, input);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> got = Lines(run.out);
  EXPECT_EQ(got.size(), expected.size());
  // The sizes may differ, since a failed EXPECT does not end the test; stopping at the shorter
  // list still shows the first answer that went wrong.
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i) {
    EXPECT_EQ(got[i], expected[i]) << "answer line " << i;
  }
  // Nothing saved without "#".
  EXPECT_EQ(scratch_.Read("dict.u"), "");
}

TEST_F(Pipe, SavesTheAddedWordsOnHash) {
  const testing::Run run = WithInput(scratch_, {"-a", "--dict", "t"}, "*Dogz\n#\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kBanner) + "\n");
  EXPECT_EQ(scratch_.Read("dict.u"), "DOGZ,\r\n");
  // The next session, and the spell checker, know the word.
  const testing::Run next = WithInput(scratch_, {"-a", "--dict", "t"}, "dogz\n");
  EXPECT_EQ(next.out, std::string(kBanner) + "\n*\n\n");
}

// The command lines clients start the speller with.
TEST_F(Pipe, TakesTheOptionsOfOtherSpellers) {
  // -v ends after the banner. -l prints bare words without a banner and returns 0 even with
  // misspellings, where list returns 1. A missing dictionary gives code 2 and no banner.
  const struct {
    std::vector<std::string> args;
    std::string in;
    int code;
    std::string out;  // its start
  } rows[] = {
      {{"-v"}, "", 0, std::string(kBanner) + "\n"},
      {{"-vv"}, "", 0, std::string(kBanner) + "\n"},
      {{"-a", "-m", "-d", "english", "-p", "/nowhere/.ispell_english", "--dict", "t"},
       "the\n",
       0,
       std::string(kBanner) + "\n*\n\n"},
      {{"-a", "-d", "t", "--encoding=utf-8", "-B", "-C", "-S"},
       "the\n",
       0,
       std::string(kBanner) + "\n*\n\n"},
      {{"-a", "-i", "UTF-8", "-d", "t"}, "the\n", 0, std::string(kBanner) + "\n*\n\n"},
      {{"-l", "-d", "t"}, "the catt\ncaf\u00E9 dogz xq\n", 0, "catt\ndogz\nxq\n"},
      {{"-a", "-d", "missing"}, "", 2, ""},
  };
  for (const auto& row : rows) {
    const testing::Run run = WithInput(scratch_, row.args, row.in);
    EXPECT_EQ(run.code, row.code) << ::testing::PrintToString(row.args) << run.err;
    EXPECT_EQ(run.out, row.out) << ::testing::PrintToString(row.args);
    if (row.code != 0) {
      EXPECT_NE(run.err.find("kdict: "), std::string::npos);
    }
  }
}

// kdict list's streams, names and formats.
TEST_F(Pipe, ListReadsStandardInputAndSeveralFiles) {
  scratch_.Write("a.txt", "The catt\n\nxq on\n");
  scratch_.Write("clean.txt", "the cat\n");
  const std::string catt_best = " ==> " + Offered("catt").at(0);
  const struct {
    std::vector<std::string> args;
    std::string in;
    int code;
    std::vector<std::string> out;
    std::string err;
  } rows[] = {
      {{"list", "--dict", "t", "-"}, "catt the\n", 1, {"catt"}, ""},
      {{"list", "--dict", "t"}, "catt the\n", 1, {"catt"}, ""},
      {{"list", "--dict", "t"}, "the\n", 0, {}, ""},
      {{"list", "--lines", "--dict", "t", "-", "a.txt"},
       "on catt\n",
       1,
       {"-:1:4: catt", "a.txt:1:5: catt", "a.txt:3:1: xq"},
       ""},
      {{"list", "--lines", "--suggest", "--dict", "t", "a.txt"},
       "",
       1,
       {"a.txt:1:5: catt" + catt_best, "a.txt:3:1: xq"},  // xq: none to offer
       ""},
      {{"list", "--suggest", "--dict", "t", "a.txt"}, "", 1, {"catt" + catt_best, "xq"}, ""},
      {{"list", "--dict", "t", "missing.txt", "a.txt", "clean.txt"},
       "",
       2,
       {"catt", "xq"},
       "kdict: missing.txt: no such file\n"},
      {{"list", "--dict", "t", "clean.txt", "clean.txt"}, "", 0, {}, ""},
  };
  for (const auto& row : rows) {
    const testing::Run run = WithInput(scratch_, row.args, row.in);
    EXPECT_EQ(run.code, row.code) << ::testing::PrintToString(row.args) << run.err;
    EXPECT_EQ(Lines(run.out), row.out) << ::testing::PrintToString(row.args);
    EXPECT_EQ(run.err, row.err) << ::testing::PrintToString(row.args);
  }
}

}  // namespace
}  // namespace kdict
