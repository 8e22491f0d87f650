// Hostile setting values through the menu's warnings: nothing of them
// reaches the terminal as a control.
#include <gtest/gtest.h>

#include <string>

#include "menu/menu.h"
#include "tests/hostile_text.h"
#include "tests/program_run.h"

namespace {

TEST(MenuHostileText, NoControlOfASettingReachesStandardError) {
  for (const std::string& hostile : suite_test::HostileTexts()) {
    for (const char* name : {"PC_FREE_MEMORY", "PC_DRIVES", "PC_EMS", "PC_XMS", "PC_ADAPTER"}) {
      // Without a terminal the menu does not start, yet the warning about the setting is still
      // expected, so both ways through the program are tried.
      for (const bool terminal : {true, false}) {
        SCOPED_TRACE(std::string(name) + "=" + hostile);
        pc::Settings settings;
        settings.Set(name, hostile.c_str());
        const suite_test::ProgramOutcome o =
            suite_test::RunProgram(menu::MenuProgram, settings, {}, "{Esc}", terminal);
        // An empty standard error would pass the control checks below without proving a thing; the
        // name shows that the bad value did raise its warning.
        EXPECT_NE(o.err.find(name), std::string::npos) << "the warning names it: " << o.err;
        EXPECT_FALSE(suite_test::HasRawControl(o.err)) << o.err;
        EXPECT_FALSE(suite_test::HasRawControl(o.screen)) << o.screen;
      }
    }
  }
}

TEST(MenuHostileText, NoControlOfABadOptionReachesStandardError) {
  for (const std::string& hostile : suite_test::HostileTexts()) {
    SCOPED_TRACE(hostile);
    // The leading dashes make the hostile text part of an option, which the error message then
    // quotes; a plain word would be ignored.
    const suite_test::ProgramOutcome o =
        suite_test::RunProgram(menu::MenuProgram, pc::Settings{}, {"--" + hostile}, "", false);
    EXPECT_NE(o.err.find("unknown option"), std::string::npos) << o.err;
    EXPECT_FALSE(suite_test::HasRawControl(o.err)) << o.err;
  }
}

}  // namespace
