// Hostile names through kdict's messages on standard error: a file that
// cannot be read, an unknown option, a dictionary set that is missing, the
// user dictionary's place and words, the pipe's load and save.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/hostile_text.h"
#include "tests/tools/kdict_scratch.h"

namespace kdict {
namespace {

TEST(KdictHostileText, NoControlOfANameReachesStandardError) {
  for (const std::string& hostile : suite_test::HostileTexts()) {
    const std::vector<std::vector<std::string>> command_lines = {
        {"list", "/nowhere/" + hostile + ".txt"},
        {"--" + hostile},
        {"list", "--" + hostile},
        {"dump", "/nowhere/" + hostile},
        {"stats", "/nowhere/" + hostile},
        {"build", "/nowhere/" + hostile + ".txt", "/nowhere/" + hostile},
        {hostile},
    };
    for (const auto& args : command_lines) {
      SCOPED_TRACE(args.back());
      const testing::Run run = testing::Kdict(args);
      EXPECT_NE(run.code, 0);
      EXPECT_FALSE(run.err.empty());
      EXPECT_FALSE(suite_test::HasRawControl(run.err)) << run.err;
    }
  }
}

// The user dictionary commands and the pipe, with the hostile text in a
// setting, a file name or a word.
TEST(KdictHostileText, NoControlReachesStandardErrorFromTheUserListOrThePipe) {
  testing::Scratch scratch;
  scratch.Write("words.txt", "the\ncat\n");
  ASSERT_EQ(scratch.Kdict({"build", "words.txt", "t"}).code, 0);
  for (const std::string& hostile : suite_test::HostileTexts()) {
    scratch.Write("import.txt", "cat\n" + hostile + "\n");
    const struct {
      std::vector<std::string> args;
      const char* setting;  // given the hostile place /proc/HOSTILE/dict.u
      std::string input;    // for the pipe
    } cases[] = {
        {{"user", "list"}, "KORREKT3_USER_DICT", ""},
        {{"user", "add", "x" + hostile}, nullptr, ""},
        {{"user", "remove", hostile}, nullptr, ""},
        {{"user", "import", "/nowhere/" + hostile}, nullptr, ""},
        {{"user", "import", "import.txt"}, nullptr, ""},
        {{"-a"}, "KORREKT3_DICT_DIR", "the\n"},
        {{"-a", "--dict", "t"}, "KORREKT3_USER_DICT", "*zorp\n#\n"},
        {{"list", "--dict", "t", "words.txt"}, "KORREKT3_ENCODING", ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.args.back() + (c.setting ? std::string(" ") + c.setting : ""));
      pc::Settings settings;
      settings.working_folder = scratch.Path();
      const std::string place = "/proc/" + hostile + "/dict.u";
      settings.Set("KORREKT3_USER_DICT", scratch.Full("user.u").c_str());
      if (c.setting) settings.Set(c.setting, place.c_str());
      std::FILE* in = std::tmpfile();
      std::fwrite(c.input.data(), 1, c.input.size(), in);
      std::rewind(in);
      std::FILE* out = std::tmpfile();
      std::FILE* err = std::tmpfile();
      KdictMain(c.args, settings, in, out, err);
      std::fclose(in);
      testing::Drain(out);
      const std::string said = testing::Drain(err);
      if (hostile == suite_test::HostileTexts()[0]) {
        EXPECT_NE(said.find("TITLE"), std::string::npos) << "the text is named: " << said;
      }
      EXPECT_FALSE(suite_test::HasRawControl(said)) << said;
    }
  }
}

}  // namespace
}  // namespace kdict
