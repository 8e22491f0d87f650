/*
 * Decides from environment-style strings which display adapter to imitate and whether the terminal
 * has an alternate screen, and checks that opening a console fails cleanly without a terminal. The
 * first three tests are tables over plain strings and need no terminal; nullptr in them stands for
 * an unset variable. The warning test goes through a Settings record and expects the same fallback
 * adapter that ChooseAdapter picks for that terminal. Only the last test touches the process, by
 * replacing its standard input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/terminal/terminal.h"

namespace pc {
namespace {

TEST(ChooseAdapter, SettingThenColourlessTerminalsThenVga) {
  struct Case {
    const char* pc_adapter;
    const char* no_color;
    const char* term;
    Adapter expected;
  };
  // The first source that decides wins: a recognised adapter name, then a non-empty NO_COLOR, then
  // the terminal type. "nonsense" is passed over, so xterm still gives VGA. The vt rule needs a
  // digit after "vt", which keeps "vte" and a bare "vt" in colour.
  const Case cases[] = {
      {nullptr, nullptr, "xterm-256color", Adapter::VGA},
      {nullptr, nullptr, "linux", Adapter::VGA},
      {nullptr, nullptr, "screen", Adapter::VGA},
      {nullptr, "1", "xterm-256color", Adapter::MDA},
      {nullptr, "", "xterm", Adapter::VGA},  // an empty NO_COLOR asks for nothing
      {nullptr, nullptr, "dumb", Adapter::MDA},
      {nullptr, nullptr, nullptr, Adapter::MDA},
      {nullptr, nullptr, "vt100", Adapter::MDA},
      {nullptr, nullptr, "vt220", Adapter::MDA},
      {nullptr, nullptr, "vt52", Adapter::MDA},
      {nullptr, nullptr, "vte", Adapter::VGA},  // a colour terminal, no vt model
      {nullptr, nullptr, "vte-256color", Adapter::VGA},
      {nullptr, nullptr, "vt", Adapter::VGA},
      {nullptr, nullptr, "xterm-mono", Adapter::MDA},
      {"hercules", "1", "xterm", Adapter::Hercules},  // the setting wins
      {"cga", nullptr, "dumb", Adapter::CGA},
      {"nonsense", nullptr, "xterm", Adapter::VGA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.pc_adapter ? c.pc_adapter : "-") << " " << (c.no_color ? c.no_color : "-")
                 << " " << (c.term ? c.term : "-"));
    EXPECT_EQ(ChooseAdapter(c.pc_adapter, c.no_color, c.term), c.expected);
  }
}

TEST(TerminalSettingWarnings, NamesAnUnknownAdapterAndTheOneUsed) {
  // An empty PC_ADAPTER is set but names no adapter, so it is warned about, unlike an empty
  // NO_COLOR, which is ignored.
  const struct {
    const char* pc_adapter;
    const char* term;
    std::vector<std::string> warnings;
  } rows[] = {
      {"XGA", "xterm", {"PC_ADAPTER='XGA' is not MDA, HERCULES, CGA, EGA, MCGA or VGA; using VGA"}},
      {"", "vt100", {"PC_ADAPTER='' is not MDA, HERCULES, CGA, EGA, MCGA or VGA; using MDA"}},
      {"hercules", "xterm", {}},
      {nullptr, "xterm", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pc_adapter ? row.pc_adapter : "(unset)");
    Settings settings;
    settings.Set("PC_ADAPTER", row.pc_adapter).Set("TERM", row.term);
    EXPECT_EQ(TerminalSettingWarnings(settings), row.warnings);
  }
}

TEST(HasAlternateScreen, AllButTheConsolesAndTerminalsWithoutOne) {
  struct Case {
    const char* term;
    bool has;
  };
  // Colour does not settle this: "linux" gets VGA above but has no alternate screen.
  const Case cases[] = {
      {"xterm-256color", true}, {"tmux-256color", true}, {"screen", true}, {"vte-256color", true},
      {"linux", false},         {"vt100", false},        {"dumb", false},  {"", false},
      {nullptr, false}};
  for (const Case& c : cases)
    EXPECT_EQ(HasAlternateScreen(c.term), c.has) << (c.term ? c.term : "unset");
}

TEST(OpenTerminalConsole, RefusesWithoutATerminal) {
  // ctest runs without a terminal on standard input; make sure of it.
  FILE* saved = freopen("/dev/null", "r", stdin);
  // The redirection is not undone, so tests run later in the same process also read from
  // /dev/null.
  ASSERT_NE(saved, nullptr);
  std::string error;
  EXPECT_EQ(OpenTerminalConsole(TerminalOptions{}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pc
