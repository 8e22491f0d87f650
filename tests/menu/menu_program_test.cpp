// The menu from its command line: what goes to which stream, the screen
// and the exit code, on a headless console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu.h"
#include "tests/program_run.h"
#include "tests/scratch_folder.h"

namespace {

using suite_test::Answers;
using suite_test::ProgramOutcome;

TEST(MenuProgram, CommandLines) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* ems;  // PC_EMS; nullptr: not set
    bool terminal;
    int code;
    const char* out;  // all of it when it ends with a line end, else its start
    const char* err;  // the same way
    bool menu;        // the menu ran (and cleared the screen at its end)
  } rows[] = {
      {"help", {"--help"}, nullptr, true, 0, "Usage: menu\nShow the suite", "", false},
      {"help, short", {"-h"}, nullptr, true, 0, "Usage: menu\nShow the suite", "", false},
      {"help without a terminal",
       {"--help"},
       nullptr,
       false,
       0,
       "Usage: menu\nShow the suite",
       "",
       false},
      {"version", {"--version"}, nullptr, true, 0, "menu (Korrektura suite) 1.0\n", "", false},
      {"no argument", {}, nullptr, true, 0, "", "", true},
      {"other arguments are not read", {"x"}, nullptr, true, 0, "", "", true},
      {"a bad option",
       {"--bogus"},
       nullptr,
       true,
       2,
       "",
       "menu: unknown option '--bogus'\nTry 'menu --help'.\n",
       false},
      {"a bad option after a word",
       {"x", "-v"},
       nullptr,
       false,
       2,
       "",
       "menu: unknown option '-v'\nTry 'menu --help'.\n",
       false},
      {"no terminal", {}, nullptr, false, 2, "", "menu: standard input is no terminal\n", false},
      {"a setting that does not parse",
       {},
       "1,2,4.10",
       true,
       0,
       "",
       "menu: PC_EMS='1,2,4.10' is not FREE,TOTAL,VERSION (e.g. 1048576,4194304,4.0); using no "
       "expanded "
       "memory\n",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    suite_test::ScratchFolder folder;
    pc::Settings settings = folder.Settings();
    settings.Set("PC_EMS", row.ems);
    const ProgramOutcome o = suite_test::RunProgram(menu::MenuProgram, settings, row.args, "{Esc}",
                                                    row.terminal, &folder.files());
    EXPECT_EQ(o.code, row.code);
    EXPECT_TRUE(Answers(o.out, row.out)) << o.out;
    EXPECT_TRUE(Answers(o.err, row.err)) << o.err;
    EXPECT_EQ(o.opened, row.menu);
    if (row.menu) {
      std::string blank;
      for (int i = 0; i < 25; ++i) blank += std::string(80, ' ') + "\n";
      EXPECT_EQ(o.screen, blank) << "cleared at the end";
      EXPECT_EQ(o.err_at_close, "") << "written while the screen was taken";
    }
  }
}

}  // namespace
