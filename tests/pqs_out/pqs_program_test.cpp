// The redirector from its command line: what goes to which stream, the
// screen and the exit code, on a headless console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pqs_fixture.h"
#include "tests/program_run.h"

namespace {

using pqs_test::kFF;
using suite_test::ProgramOutcome;

// Adds nothing to the scratch folder; the class gives these tests a suite name of their own.
class PqsProgram : public pqs_test::ScratchDir {};

TEST_F(PqsProgram, CommandLines) {
  // Each row is one complete run, with its arguments, whether standard input is a terminal, and
  // what must come out on both streams, on the screen and as exit code. The row for a print file
  // named --help shows that an argument holding the FFh separator is taken as a print line even
  // though it starts like an option.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* com3;  // PQS_COM3; nullptr: not set
    bool terminal;
    int code;
    const char* out;     // all of it when it ends with a line end, else its start
    const char* err;     // the same way
    const char* screen;  // a text the last screen shows; nullptr: no console opened
  } rows[] = {
      {"help", {"--help"}, nullptr, true, 0, "Usage: pqs_out PRINTFILE<FFh>TARGET", "", nullptr},
      {"help, short", {"-h"}, nullptr, true, 0, "Usage: pqs_out PRINTFILE<FFh>TARGET", "", nullptr},
      {"version",
       {"--version"},
       nullptr,
       true,
       0,
       "pqs_out (Korrektura suite) 2.06\n",
       "",
       nullptr},
      {"version without a terminal",
       {"--version"},
       nullptr,
       false,
       0,
       "pqs_out (Korrektura suite) 2.06\n",
       "",
       nullptr},
      {"a print file named --help", {"--help" + kFF + "OUT.TXT"}, nullptr, true, 0, "", "", "100%"},
      {"a bad option",
       {"--bogus"},
       nullptr,
       false,
       2,
       "",
       "pqs_out: unknown option '--bogus'\nTry 'pqs_out --help'.\n",
       nullptr},
      {"the banner",
       {"print.prn", "lpt1"},
       nullptr,
       true,
       2,
       "",
       "",
       "must be run from an PQS-created EXE"},
      {"the banner for no argument",
       {},
       nullptr,
       true,
       2,
       "",
       "",
       "must be run from an PQS-created EXE"},
      {"no terminal",
       {"print.prn" + kFF + "OUT.TXT"},
       nullptr,
       false,
       2,
       "",
       "pqs_out: standard input is no terminal\n",
       nullptr},
      {"copied", {"print.prn" + kFF + "OUT.TXT"}, nullptr, true, 0, "", "", "100%"},
      {"no print file",
       {"none.prn" + kFF + "OUT.TXT"},
       nullptr,
       true,
       1,
       "",
       "",
       "file not found:"},
      {"an empty port setting",
       {"print.prn" + kFF + "OUT.TXT"},
       "",
       true,
       0,
       "",
       "pqs_out: PQS_COM3 is empty; using /dev/ttyS2\n",
       "100%"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Both files are written anew for every row, so no run depends on what an earlier one left of
    // them.
    WriteFile("print.prn", "some text\f");
    WriteFile("--help", "a print file\f");
    pc::Settings settings;
    // A null com3 leaves the port unset and silent, while an empty string counts as set but empty
    // and brings the warning, even though that row's target is a file.
    settings.Set("PQS_COM3", row.com3);
    const ProgramOutcome o =
        suite_test::RunProgram(pqs::PqsOutProgram, settings, row.args, "", row.terminal, &files());
    suite_test::ExpectOutcome(o, row.code, row.out, row.err, row.screen);
  }
  // Holds because of the order of the rows: the run on the file --help wrote other text to the
  // same OUT.TXT, and later rows replaced it. A new row at the end that copies something else
  // would change what is found here.
  EXPECT_EQ(ReadFile("OUT.TXT"), "some text\f");
}

}  // namespace
