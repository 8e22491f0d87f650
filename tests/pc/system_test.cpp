/*
 * Turns the strings of a Settings record into drive folders, disk space and memory figures, and
 * checks each result against a table or against the standard library. A record is built by
 * chaining Set and then handed to a HostSystem, so no test has to change the process environment.
 * In the tables nullptr leaves a setting unset, which is not the same as an empty string. The last
 * test passes such records to SystemSettingWarnings instead, which puts into words the fallbacks
 * that the earlier tests see as values.
 */
#include "pc/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pc {
namespace {

// With PC_DRIVES unset, C is the root and D is HOME, or unmapped when HOME is unset too. Once it
// is set, even to an empty string, neither default is added. An unmapped drive gives an empty
// folder.
TEST(HostSystem, DriveMappingFromSettingOrDefault) {
  struct Case {
    const char* drives;
    const char* home;
    const char* c;
    const char* d;
    const char* e;
  };
  // In the fourth row D has no folder, X no equals sign, "=/b" no letter and 7 is not a letter,
  // yet c before them and E after them still count. The third row shows that a colon may follow
  // the letter.
  const Case cases[] = {
      {nullptr, "/home/u", "/", "/home/u", ""},
      {nullptr, nullptr, "/", "", ""},
      {"C=/srv,e:=/tmp", "/home/u", "/srv", "", "/tmp"},     // the setting is the whole map
      {"c=/a,D=,X,=/b,7=/c,E=/e", nullptr, "/a", "", "/e"},  // broken entries skipped
      {"", "/home/u", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives ? c.drives : "(unset)");
    Settings settings;
    settings.Set("PC_DRIVES", c.drives).Set("HOME", c.home);
    HostSystem sys(settings);
    EXPECT_EQ(sys.DriveFolder('C'), c.c);
    // Asked in lower case on purpose: letters match in either case, here and in the setting.
    EXPECT_EQ(sys.DriveFolder('d'), c.d);
    EXPECT_EQ(sys.DriveFolder('E'), c.e);
  }
}

TEST(HostSystem, DriveSpaceOfAMappedFolder) {
  std::string folder = testing::TempDir();
  std::string setting = "C=" + folder + ",D=/no/such/folder/here";
  HostSystem sys(Settings().Set("PC_DRIVES", setting.c_str()));
  std::optional<DriveFigures> c = sys.DriveSpace('C');
  ASSERT_TRUE(c);
  std::filesystem::space_info info = std::filesystem::space(folder);
  // The capacity can be compared exactly. The free space may change between the two queries, so it
  // is only held to its upper bound.
  EXPECT_EQ(c->total_bytes, info.capacity);
  EXPECT_GT(c->total_bytes, 0u);
  EXPECT_LE(c->free_bytes, c->total_bytes);
  EXPECT_FALSE(sys.DriveSpace('D')) << "missing folder";
  EXPECT_FALSE(sys.DriveSpace('F')) << "unmapped letter";
}

TEST(HostSystem, MemoryFigures) {
  EXPECT_EQ(HostSystem(Settings().Set("PC_FREE_MEMORY", "300000")).LargestFreeBlock(), 300000);
  // The cast gives the list one element type; a bare nullptr beside string literals would leave it
  // undeduced.
  for (const char* value :
       {static_cast<const char*>(nullptr), "lots", "-5", "99999999999999999999999"}) {
    // A value that is no count falls back to the system's own figure, which differs by machine, so
    // only its sign is checked. The last value is too large for 64 bits and counts as unreadable,
    // not as a very large amount.
    EXPECT_GT(HostSystem(Settings().Set("PC_FREE_MEMORY", value)).LargestFreeBlock(), 0)
        << (value ? value : "(unset)");
  }
}

TEST(HostSystem, ExpandedAndExtendedMemoryOnlyFromSettings) {
  struct Case {
    const char* ems;
    const char* xms;
    bool has_ems;
    uint64_t ems_free, ems_total;
    uint8_t version;
    std::optional<uint64_t> xms_free;
  };
  // PC_EMS holds free bytes, total bytes and version, and lacking any part or having a bad one
  // means no expanded memory at all. The version is packed one digit to each half byte: "4.0"
  // gives 0x40 and "3.2" gives 0x32. An XMS setting of "0" is a figure of zero, distinct from no
  // figure.
  const Case cases[] = {
      {nullptr, nullptr, false, 0, 0, 0, std::nullopt},
      {"1048576,4194304,4.0", "3145728", true, 1048576, 4194304, 0x40, 3145728},
      {"16384,65536,3.2", "0", true, 16384, 65536, 0x32, 0},
      {"1,2", "x", false, 0, 0, 0, std::nullopt},
      {"1,2,four", "", false, 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ems ? c.ems : "(unset)");
    HostSystem sys(Settings().Set("PC_EMS", c.ems).Set("PC_XMS", c.xms));
    std::optional<EmsFigures> e = sys.Ems();
    ASSERT_EQ(e.has_value(), c.has_ems);
    if (e) {
      EXPECT_EQ(e->free_bytes, c.ems_free);
      EXPECT_EQ(e->total_bytes, c.ems_total);
      EXPECT_EQ(e->version_bcd, c.version);
    }
    EXPECT_EQ(sys.XmsFreeBytes(), c.xms_free);
  }
}

// A setting that does not parse is named, with what is used instead; one
// that parses, or is unset, says nothing.
TEST(HostSystem, SettingsThatDoNotParseAreNamed) {
  // Parsing is strict: a leading space spoils " 5", and "4.10" fails because of its two-digit
  // minor version. Bad drive entries share one warning, which also spells out the map that
  // remains.
  const struct {
    const char* name;
    const char* value;
    const char* warning;  // nullptr: none
  } rows[] = {
      {"PC_FREE_MEMORY", "-5",
       "PC_FREE_MEMORY='-5' is not a count of bytes; using the memory the system reports"},
      {"PC_FREE_MEMORY", "",
       "PC_FREE_MEMORY='' is not a count of bytes; using the memory the system reports"},
      {"PC_FREE_MEMORY", "99999999999999999999",
       "PC_FREE_MEMORY='99999999999999999999' is not a count of bytes; using the memory the system "
       "reports"},
      {"PC_FREE_MEMORY", "300000", nullptr},
      {"PC_EMS", "1,2,4.10",
       "PC_EMS='1,2,4.10' is not FREE,TOTAL,VERSION (e.g. 1048576,4194304,4.0); using no expanded "
       "memory"},
      {"PC_EMS", "1048576,4194304,4.0", nullptr},
      {"PC_XMS", " 5", "PC_XMS=' 5' is not a count of bytes; using no extended memory"},
      {"PC_XMS", "5", nullptr},
      {"PC_DRIVES", "C=/,xx,D=,E=/tmp",
       "PC_DRIVES='C=/,xx,D=,E=/tmp' has entries that are not LETTER=FOLDER ('xx', 'D='); using "
       "C=/,E=/tmp"},
      {"PC_DRIVES", "7=/a",
       "PC_DRIVES='7=/a' has entries that are not LETTER=FOLDER ('7=/a'); using no drives"},
      {"PC_DRIVES", "C=/,", nullptr},  // a final comma is no entry
      {"PC_DRIVES", "", nullptr},      // no drive at all, on purpose
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + "=" + row.value);
    const std::vector<std::string> warnings =
        SystemSettingWarnings(Settings().Set(row.name, row.value));
    if (row.warning) {
      // Comparing the whole list also catches a second, unwanted warning.
      EXPECT_EQ(warnings, std::vector<std::string>{row.warning});
    } else {
      // The message is evaluated only when the check fails, so front() is never called on an empty
      // list.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
}

}  // namespace
}  // namespace pc
