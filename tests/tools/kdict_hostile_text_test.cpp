// Hostile names through kdict's messages on standard error: a file that
// cannot be read, an unknown option, a dictionary set that is missing.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kdict
