/*
 * Runs small shell scripts through RunChild on a headless console and checks the result, the
 * arguments the child received, and the state of the screen and of the SIGINT handler afterwards.
 * The fixture gives each test a scratch directory, where Script puts the programs and Read fetches
 * what they wrote.
 */
#include "pc/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/headless/headless.h"

namespace pc {
namespace {

class RunChildTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = testing::TempDir() + "/run_child_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement; a file still open for writing
    // could not be executed on Linux.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), mode);
    return path;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir;
  HeadlessConsole console;
};

TEST_F(RunChildTest, RunsWithArgumentsAndHandsTheTerminalOver) {
  // Each argument is followed by a bar, so the empty third one shows as the second bar of
  // "words||".
  std::string path = Script("child", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"; exit 3");
  // Takes any request already pending, so that the one found after the child comes from RunChild.
  console.screen().TakeFullRedraw();
  ChildResult r = RunChild(console, path, {"one", "two words", ""});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(Read("args"), "one|two words||");
  EXPECT_EQ(console.ReleaseCount(), 1);
  EXPECT_TRUE(console.screen().TakeFullRedraw()) << "drawn again in full after the child";
}

TEST_F(RunChildTest, ExitCodesAndFailuresToStart) {
  struct Case {
    const char* name;
    std::string path;
    bool started;
    int exit_code;
  };
  // Shells use 127 for a command not found, yet a child that itself exits with 127 did start.
  // Death by a signal gives 128 plus its number: 143 for SIGTERM, which is 15.
  const Case cases[] = {
      {"exits 127 itself", Script("e127", "exit 127"), true, 127},
      {"killed by a signal", Script("killed", "kill -TERM $$"), true, 128 + SIGTERM},
      {"missing program", dir + "/nothing-here", false, 0},
      {"not executable", Script("plain", "exit 0", 0644), false, 0},
      {"a folder", dir, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildResult r = RunChild(console, c.path, {});
    EXPECT_EQ(r.started, c.started);
    if (c.started) {
      EXPECT_EQ(r.exit_code, c.exit_code);
    }
  }
}

TEST_F(RunChildTest, BreakKeyIsTheChildsAndComesBack) {
  // The parent ignores the break key while the child runs; the child must
  // still get its default action, and the parent its own handler back.
  struct sigaction mine {
  }, old{};
  mine.sa_handler = [](int) {};
  sigemptyset(&mine.sa_mask);
  sigaction(SIGINT, &mine, &old);
  // An ignored signal stays ignored across exec; the script would then survive the kill and exit
  // with 0 instead of 130.
  std::string path = Script("interrupted", "kill -INT $$; exit 0");
  ChildResult r = RunChild(console, path, {});
  struct sigaction after {};
  // With a null new action this only reads the current handler, so it must come before the next
  // line puts the old one back.
  sigaction(SIGINT, nullptr, &after);
  sigaction(SIGINT, &old, nullptr);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exit_code, 128 + SIGINT);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

}  // namespace
}  // namespace pc
