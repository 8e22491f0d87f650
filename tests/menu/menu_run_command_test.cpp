#include <gtest/gtest.h>

#include "menu/menu.h"
#include "menu/services.h"
#include "menu_test_support.h"

namespace {

using menu::CommandEnvironment;
using menu::FindCommand;
using menu_test::RowAt;
using menu_test::ScratchFolder;

TEST(FindCommand, LooksUpTheFirstWordLikeACommandInterpreter) {
  ScratchFolder dir;
  dir.Write("chain", "#!/bin/sh\n", 0755);
  dir.Write("prog.EXE", "#!/bin/sh\n", 0755);
  dir.Write("job.bat", "echo\n", 0755);
  dir.Write("plain", "echo\n", 0755);
  dir.Write("noexec", "#!/bin/sh\n", 0644);
  dir.Write("sub/noexec", "#!/bin/sh\n", 0755);
  dir.Write("sub/tool.Com", "#!/bin/sh\n", 0755);
  dir.Write("sub2/tool", "#!/bin/sh\n", 0755);
  dir.Write("shells/mysh", "#!/bin/sh\n", 0755);
  dir.Write("shells/plainsh", "#!/bin/sh\n", 0644);
  std::string sub = dir.Path() + "/sub";
  std::string path = "/nonexistent:" + sub + ":" + dir.Path() + "/sub2";
  std::string shells = path + ":" + dir.Path() + "/shells";

  struct Case {
    const char* line;
    std::optional<std::string> path_var;
    std::optional<std::string> comspec;
    bool found;
    std::string program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"chain pl_m", path, {}, true, "./chain", {"pl_m"}},
      {"  prog  a\tb ", path, {}, true, "./prog.EXE", {"a", "b"}},
      {"PROG", path, {}, true, "./prog.EXE", {}},
      // Batch files and scripts without their own interpreter line go to COMSPEC.
      {"job x", path, {}, true, "/bin/sh", {"./job.bat", "x"}},
      {"JOB.BAT", path, "/bin/bash", true, "/bin/bash", {"./job.bat"}},
      {"plain", path, "", true, "/bin/sh", {"./plain"}},
      // A COMSPEC without a folder is looked for on PATH, as a shell would.
      {"job", shells, "mysh", true, dir.Path() + "/shells/mysh", {"./job.bat"}},
      {"job", shells, "plainsh", true, "plainsh", {"./job.bat"}},
      {"job", shells, "nosuch", true, "nosuch", {"./job.bat"}},
      // The current folder comes first, then PATH in order; only programs count.
      {"tool y", path, {}, true, sub + "/tool.Com", {"y"}},
      {"noexec", path, {}, true, sub + "/noexec", {}},
      {"noexec", {}, {}, false, "", {}},
      {"tool", {}, {}, false, "", {}},
      {"sub2/tool", {}, {}, true, "sub2/tool", {}},
      {"missing", path, {}, false, "", {}},
      {"", path, {}, false, "", {}},
      // No shell sees the line.
      {"chain a;rm -rf $HOME", path, {}, true, "./chain", {"a;rm", "-rf", "$HOME"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    menu::CommandLookup got =
        FindCommand(c.line, CommandEnvironment{c.path_var, c.comspec}, dir.files());
    EXPECT_EQ(got.found, c.found);
    EXPECT_EQ(got.path_missing, !c.path_var.has_value());
    EXPECT_EQ(got.launch.program, c.program);
    EXPECT_EQ(got.launch.args, c.args);
  }
}

TEST(RunCommand, ReportsAProgramThatIsNotFound) {
  ScratchFolder dir;
  struct Case {
    std::optional<std::string> path_var;
    std::vector<std::string> rows;  // rows 1 and 2 afterwards
    std::string line = "chain pl_m";
  };
  const Case cases[] = {
      {dir.Path(), {"Unable to run chain", ""}},
      {{}, {"Path not found.", "Unable to run chain"}},
      // A UTF-8 name in the CP437 glyphs of its letters (ü 81h, ß E1h); a
      // name in any other encoding as its bytes are.
      {dir.Path(),
       {"Unable to run Gr\x81\xe1"
        "e.exe",
        ""},
       "Gr\xc3\xbc\xc3\x9f"
       "e.exe x"},
      {dir.Path(),
       {"Unable to run Gr\x81\xe1"
        "e.exe",
        ""},
       "Gr\x81\xe1"
       "e.exe x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    pc::HeadlessConsole console;
    console.SetFiles(&dir.files());
    menu::Services s(console, dir.Settings());
    s.RunCommand(c.line, CommandEnvironment{c.path_var, {}});
    EXPECT_EQ(RowAt(console.screen(), 1), c.rows[0]);
    EXPECT_EQ(RowAt(console.screen(), 2), c.rows[1]);
    EXPECT_EQ(console.ReleaseCount(), 0);
  }
}

// A batch file whose interpreter cannot be run is reported like a missing
// program; one found on PATH runs it.
TEST(RunCommand, RunsBatchFilesThroughTheComspecOnPath) {
  struct Case {
    const char* comspec;
    bool runs;
  };
  for (const Case& c :
       {Case{"mysh", true}, Case{"nosuch", false}, Case{"/nonexistent/sh", false}}) {
    SCOPED_TRACE(c.comspec);
    ScratchFolder dir;
    dir.Write("job.bat", "echo\n", 0755);
    dir.Write("shells/mysh", "#!/bin/sh\necho \"$@\" > '" + dir.Path() + "/ran'\n", 0755);
    pc::HeadlessConsole console;
    console.SetFiles(&dir.files());
    menu::Services s(console, dir.Settings());
    s.RunCommand("job x", CommandEnvironment{dir.Path() + "/shells:/usr/bin:/bin", c.comspec});
    EXPECT_EQ(dir.Read(dir.Path() + "/ran"), c.runs ? "./job.bat x\n" : "");
    EXPECT_EQ(RowAt(console.screen(), 1), c.runs ? "" : "Unable to run job");
  }
}

// The stand-in for the suite's "chain": it notes where it ran and with what.
std::string RecorderScript(const std::string& record) {
  return "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" + record + "'\n";
}

TEST(MenuChildren, RunsTheSiblingThroughChainFromTheCurrentFolderOrPath) {
  struct Case {
    const char* name;
    const char* keys;
    const char* file;
    bool chain_on_path;
    const char* args;
  };
  const Case cases[] = {
      {"current folder", "{Enter}", "pl_m.exe", false, "[pl_m]\n"},
      {"on PATH", "{Enter}", "PL_M.EXE", true, "[pl_m]\n"},
      {"tested and run names differ", "{End}{Left}{Left}{Enter}", "quor-p.exe", true, "[quor_p]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    std::string record = dir.Path() + "/record.txt";
    dir.Write(c.chain_on_path ? "bin/chain" : "chain", RecorderScript(record), 0755);
    dir.Write(c.file, "");
    pc::Settings settings = dir.Settings();
    settings.Set("PATH", (dir.Path() + "/bin:/usr/bin:/bin").c_str());

    pc::HeadlessConsole console;
    console.SetFiles(&dir.files());
    console.RecordScreens(true);
    console.Type(c.keys);
    EXPECT_EQ(menu::MenuMain(console, settings), 0);
    EXPECT_EQ(dir.Read(record), dir.Path() + "\n" + c.args);
    EXPECT_EQ(console.ReleaseCount(), 1);

    // The bar comes back afterwards with item 1 highlighted.
    auto returns = menu_test::BarReturns(console);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(menu_test::AttrAt(returns[0]->screen, 4, 2), 0x5F);
    EXPECT_EQ(menu_test::AttrAt(returns[0]->screen, 49, 2), 0x30);
    // Only the top box, caption and bar are drawn again: the rest is what
    // the child left, the terminal's.
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(returns[0]->screen.At(0, row - 1).foreign, row > 3);
      EXPECT_EQ(returns[0]->screen.At(40, row - 1).foreign, row > 3);
    }
  }
}

}  // namespace
