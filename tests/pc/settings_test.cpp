// The settings record and the file service that takes relative names in a
// folder: what a program reads at its start, and what a test hands in
// instead of changing the process.
#include "pc/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/folder_files.h"
#include "tests/scratch_folder.h"

namespace pc {
namespace {

TEST(Settings, FromTheProcessAsGetenvSeesIt) {
  const Settings settings = SettingsFromProcess("/usr/share/data");
  // ctest sets SUITE_BUILD_DIR for every test.
  for (const char* name : {"SUITE_BUILD_DIR", "PATH", "HOME", "NO_SUCH_SETTING_ANYWHERE"}) {
    SCOPED_TRACE(name);
    const char* process = std::getenv(name);
    const char* record = settings.Value(name);
    ASSERT_EQ(record == nullptr, process == nullptr);
    if (process) {
      EXPECT_STREQ(record, process);
    }
  }
  EXPECT_EQ(settings.working_folder, std::filesystem::current_path().string());
  EXPECT_EQ(settings.data_folder, "/usr/share/data");

  // Set and unset, as a test builds a record: an empty value is set.
  Settings made;
  made.Set("PC_EMS", "").Set("PC_XMS", "5").Set("PC_XMS", nullptr);
  ASSERT_NE(made.Value("PC_EMS"), nullptr);
  EXPECT_STREQ(made.Value("PC_EMS"), "");
  EXPECT_EQ(made.Value("PC_XMS"), nullptr);
}

TEST(Settings, CountsWithinTheirLimits) {
  constexpr uint64_t kMost = UINT64_MAX;
  const struct {
    const char* text;
    uint64_t least, most;
    std::optional<uint64_t> count;
  } rows[] = {
      {"0", 0, kMost, 0},
      {"18446744073709551615", 0, kMost, kMost},
      {"18446744073709551616", 0, kMost, std::nullopt},     // one past the most there is
      {"00000000000000000000001", 0, kMost, std::nullopt},  // more than 20 digits
      {"", 0, kMost, std::nullopt},
      {"-1", 0, kMost, std::nullopt},
      {"+1", 0, kMost, std::nullopt},
      {" 1", 0, kMost, std::nullopt},
      {"1 ", 0, kMost, std::nullopt},
      {"1k", 0, kMost, std::nullopt},
      {"0", 1, 9, std::nullopt},
      {"1", 1, 9, 1},
      {"9", 1, 9, 9},
      {"10", 1, 9, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ParseCount(row.text, row.least, row.most), row.count) << "'" << row.text << "'";
  }
}

TEST(Settings, ACountSettingNotTakenIsWordedOnce) {
  std::vector<std::string> warnings;
  const Settings settings = Settings().Set("N", "12x").Set("M", "7");
  EXPECT_EQ(CountSetting(settings, "N", 0, 100, "a count of bytes", "none", &warnings),
            std::nullopt);
  EXPECT_EQ(CountSetting(settings, "M", 0, 100, "a count of bytes", "none", &warnings), 7u);
  EXPECT_EQ(CountSetting(settings, "M", 8, 100, "a count from 8 to 100", "8", &warnings),
            std::nullopt);
  EXPECT_EQ(CountSetting(settings, "UNSET", 0, 100, "a count", "none", &warnings), std::nullopt);
  EXPECT_EQ(warnings, (std::vector<std::string>{"N='12x' is not a count of bytes; using none",
                                                "M='7' is not a count from 8 to 100; using 8"}));
}

TEST(FolderFiles, TakesRelativeNamesInItsFolderAndGivesThemBackAsGiven) {
  suite_test::ScratchFolder folder;
  folder.Write("sub/Notes.TXT", "notes");
  FolderFiles files(folder.Path(), DiskFiles());
  EXPECT_TRUE(files.Exists("sub/notes.txt"));
  // The case the disk has, in the form the caller gave.
  EXPECT_EQ(files.Resolve("sub/notes.txt"), "sub/Notes.TXT");
  EXPECT_EQ(files.Resolve("./sub/NOTES.txt"), "./sub/Notes.TXT");
  EXPECT_EQ(files.Resolve(folder.Full("sub/notes.txt")), folder.Full("sub/Notes.TXT"));
  EXPECT_EQ(files.Resolve("sub/missing"), "sub/missing");

  const struct {
    const char* folder;
    const char* name;
    const char* in;
  } rows[] = {
      {"/work", "a.txt", "/work/a.txt"},
      {"/work/", "sub/a", "/work/sub/a"},
      {"/work", "/etc/a", "/etc/a"},
      {"/work", "", ""},
      {"", "a.txt", "a.txt"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FolderFiles(row.folder, DiskFiles()).In(row.name), row.in)
        << row.folder << " " << row.name;
  }
}

}  // namespace
}  // namespace pc
