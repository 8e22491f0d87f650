/*
 * Checks the parts of a command-line program around its real work: recognising help and version
 * options, running a body on a console that an opener supplies, and writing an answer to standard
 * output. Temporary files take the place of the standard streams, so the text can be compared
 * exactly.
 */
#include "pc/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/headless/headless.h"
#include "tests/program_run.h"

namespace pc {
namespace {

using suite_test::Contents;

TEST(AskedFor, HelpWinsThenVersionNothingElseIsAnOption) {
  // Help wins even when it comes after "--version". Only the whole word in the exact case counts,
  // so "--helpful" and "-H" ask for nothing.
  const struct {
    std::vector<std::string> args;
    Asked asked;
  } rows[] = {
      {{"--help"}, Asked::Help},
      {{"-h"}, Asked::Help},
      {{"letter.txt", "--help"}, Asked::Help},
      {{"--version", "-h"}, Asked::Help},
      {{"--version"}, Asked::Version},
      {{"./--help"}, Asked::Nothing},  // how a file of that name is reached
      {{"--helpful", "-H", "-v", "--", "help"}, Asked::Nothing},
      {{}, Asked::Nothing},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(AskedFor(row.args), row.asked) << ::testing::PrintToString(row.args);
  }
}

// A console that notes what standard error held when it was closed.
class WatchedConsole : public HeadlessConsole {
 public:
  WatchedConsole(std::FILE* err, std::string& at_close) : err_(err), at_close_(at_close) {}
  // Runs when the console is destroyed, so it catches just what had been written by then.
  ~WatchedConsole() override { at_close_ = Contents(err_); }

 private:
  std::FILE* err_;
  // A reference, because the test reads the text after the console is gone; the string must
  // outlive the console.
  std::string& at_close_;
};

TEST(RunOnConsole, WritesWarningsAndNotesOnceTheConsoleIsClosed) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
  // Differs from the empty string expected below, so a console that was never closed fails the
  // check.
  std::string at_close = "(not closed)";
  const ConsoleOpener open = [&](std::string&) -> std::unique_ptr<Console> {
    return std::make_unique<WatchedConsole>(err.get(), at_close);
  };
  int ran = 0;
  const int code = RunOnConsole("prog", open, {"PC_XMS=' 5' is wrong"}, err.get(),
                                [&](Console&, std::vector<std::string>& notes) {
                                  ++ran;
                                  // Notes added by the body come out after the warnings passed in,
                                  // each with the program's name in front.
                                  notes.push_back("a note");
                                  return 1;
                                });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(at_close, "") << "nothing may be written while the screen is taken";
  EXPECT_EQ(Contents(err.get()), "prog: PC_XMS=' 5' is wrong\nprog: a note\n");
}

TEST(RunOnConsole, WithoutAConsoleTheReasonAndTheUsageCode) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
  const ConsoleOpener open = [](std::string& error) -> std::unique_ptr<Console> {
    // The opener gives its reason through this parameter and signals failure with the null
    // pointer.
    error = "standard input is no terminal";
    return nullptr;
  };
  int ran = 0;
  const int code = RunOnConsole("prog", open, {"a warning"}, err.get(),
                                [&](Console&, std::vector<std::string>&) { return ++ran; });
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(code, kExitUsage);
  // The warning is not lost when no console opens; it comes before the reason.
  EXPECT_EQ(Contents(err.get()), "prog: a warning\nprog: standard input is no terminal\n");
}

TEST(WriteAnswer, AFailedWriteIsAFailure) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  EXPECT_EQ(WriteAnswer("prog", "text\n", out.get(), err.get()), 0);
  EXPECT_EQ(Contents(out.get()), "text\n");
  // Writes to /dev/full fail for lack of space, but stdio buffers this short text, so the error
  // shows only when the stream is flushed.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> full(std::fopen("/dev/full", "w"), std::fclose);
  ASSERT_TRUE(full);
  EXPECT_EQ(WriteAnswer("prog", "text\n", full.get(), err.get()), 1);
  // The earlier successful call used the same error stream, so this also shows that it wrote
  // nothing there.
  EXPECT_EQ(Contents(err.get()), "prog: error writing to standard output\n");
}

}  // namespace
}  // namespace pc
