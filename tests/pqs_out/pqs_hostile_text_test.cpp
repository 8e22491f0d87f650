// Hostile names and setting values through pqs_out's messages: the print
// file named in the cells of its error row, the warnings on standard
// error; nothing of them reaches the terminal as a control.
#include <gtest/gtest.h>

#include <string>

#include "pqs_fixture.h"
#include "pqs_out/pqs_out.h"
#include "tests/hostile_text.h"
#include "tests/program_run.h"

namespace {

class PqsHostileText : public pqs_test::ScratchDir {};

TEST_F(PqsHostileText, NoControlOfANameOrValueReachesTheTerminal) {
  for (const std::string& hostile : suite_test::HostileTexts()) {
    SCOPED_TRACE(hostile);
    pc::Settings settings;
    settings.Set("PC_FREE_MEMORY", hostile.c_str());
    const suite_test::ProgramOutcome o = suite_test::RunProgram(
        pqs::PqsOutProgram, settings,
        {("none" + hostile).append(".prn").append(pqs_test::kFF).append("OUT.TXT")}, "", true,
        &files());
    // The row is cells, which the terminal is sent as the code page's
    // glyphs (a control byte as its picture), never as the byte itself.
    EXPECT_NE(o.screen.find("file not found: none"), std::string::npos) << o.screen;
    EXPECT_NE(o.err.find("PC_FREE_MEMORY"), std::string::npos) << o.err;
    EXPECT_FALSE(suite_test::HasRawControl(o.err)) << o.err;
  }
}

TEST_F(PqsHostileText, NoControlOfABadOptionReachesStandardError) {
  for (const std::string& hostile : suite_test::HostileTexts()) {
    SCOPED_TRACE(hostile);
    const suite_test::ProgramOutcome o = suite_test::RunProgram(
        pqs::PqsOutProgram, pc::Settings{}, {"--" + hostile}, "", false, &files());
    EXPECT_NE(o.err.find("unknown option"), std::string::npos) << o.err;
    EXPECT_FALSE(suite_test::HasRawControl(o.err)) << o.err;
  }
}

}  // namespace
