/*
 * Checks how the menu writes the machine's figures: single counts with commas, and whole report
 * rows on a headless screen. The report tests put made-up figures into the console's fake system,
 * build the services on that console, set the colours and draw the report, so the figures have to
 * be in place before the draw. The rows are then read back from the screen cells and compared
 * without their trailing blanks, together with a few cells of the frame around them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "menu/report.h"
#include "menu_test_support.h"

namespace {

using menu::FormatCount;

TEST(FormatCount, GroupsDigitsInThrees) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {655360, "655,360"},
      {12345678, "12,345,678"},
      {-999, "-999"},
      {-1234, "-1,234"},
      {-655360, "-655,360"},
      // 64-bit figures show whole instead of wrapping at 2^31 or 2^32.
      {2147483648LL, "2,147,483,648"},
      {4294967296LL, "4,294,967,296"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  // LLONG_MIN is the hard case: its magnitude, 9,223,372,036,854,775,808, does not fit in int64_t,
  // so simply negating the value would overflow.
  for (auto [value, text] : cases) EXPECT_EQ(FormatCount(value), text) << value;
  // Stands outside the table because the table's int64_t cannot hold 2^64 - 1.
  EXPECT_EQ(FormatCount(uint64_t{18446744073709551615ULL}), "18,446,744,073,709,551,615");
}

// A report row inside the box's frame, trailing blanks removed.
std::string Interior(const pc::Screen& sc, int row) {
  // Columns 5 to 76, which stops just short of the frame's right side at column 77.
  std::string text = menu_test::TextAt(sc, 5, row, 72);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
  // empty string that the tables use for such rows.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct ReportCase {
  const char* name;
  // The order given here does not matter to the report: each letter has its own row, C on 14 to F
  // on 17, and a drive that is absent leaves its row blank.
  std::vector<std::pair<char, pc::DriveFigures>> drives;
  // Unset gives "You have no EMS."; the version holds one digit in each half byte, so 0x32 shows
  // as 3.2.
  std::optional<pc::EmsFigures> ems;
  // Unset and 0 differ: unset reads "You have no eXtended memory.", while 0 reads "You have 0
  // bytes of eXtended memory available."
  std::optional<uint64_t> xms;
  std::vector<std::string> rows;  // rows 10 to 17
};

TEST(SystemReport, LinesFromTheMachinesFigures) {
  const ReportCase cases[] = {
      {"only C:",
       {{'C', {1000, 655360}}},
       {},
       0,
       {"You have no EMS.", "", "You have 0 bytes of eXtended memory available.", "",
        "You have 1,000 bytes available of 655,360 on your 'C' drive.", "", "", ""}},
      {"C: and E:, each its own total; EMS with no free pages; no XMS driver",
       {{'E', {1, 2000000}}, {'C', {5000, 12345678}}},
       pc::EmsFigures{0, 1048576, 0x32},
       std::nullopt,
       {"You have 0 bytes (EMS) available out of 1,048,576.", "Your EMS version is 3.2.",
        "You have no eXtended memory.", "",
        "You have 5,000 bytes available of 12,345,678 on your 'C' drive.", "",
        "You have 1 bytes available of 2,000,000 on your 'E' drive.", ""}},
      {"all four drives, EMS 4.0",
       {{'C', {1, 1}}, {'D', {2, 2}}, {'E', {3, 3}}, {'F', {4, 4}}},
       pc::EmsFigures{16384, 65536, 0x40},
       3145728,
       {"You have 16,384 bytes (EMS) available out of 65,536.", "Your EMS version is 4.0.",
        "You have 3,145,728 bytes of eXtended memory available.", "",
        "You have 1 bytes available of 1 on your 'C' drive.",
        "You have 2 bytes available of 2 on your 'D' drive.",
        "You have 3 bytes available of 3 on your 'E' drive.",
        "You have 4 bytes available of 4 on your 'F' drive."}},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc::HeadlessConsole console(pc::Adapter::EGA);
    pc::FakeSystem& sys = console.fake_system();
    sys.largest_free_block = 589824;
    sys.drives = c.drives;
    sys.ems = c.ems;
    sys.xms = c.xms;
    menu::Services s(console, pc::Settings{});
    s.SetColors(15, 3);
    menu::ShowSystemReport(s);
    const pc::Screen& sc = console.screen();
    EXPECT_EQ(Interior(sc, 9), "You have 589,824 bytes of DOS RAM available. Adaptor is EGA.");
    // Every case must list eight rows, blank ones included, as row 17 reads rows[7].
    for (int row = 10; row <= 17; ++row) EXPECT_EQ(Interior(sc, row), c.rows[row - 10]) << row;
    // Background in the high half, text in the low: colours 15 and 3 give 0x3F for text, and the
    // blank cell left of it is 0x30.
    EXPECT_EQ(menu_test::AttrAt(sc, 5, 9), 0x3F);
    EXPECT_EQ(menu_test::AttrAt(sc, 4, 10), 0x30);
    EXPECT_EQ(menu_test::CharAt(sc, 2, 8), 0xC9);
    EXPECT_EQ(menu_test::CharAt(sc, 77, 18), 0xBC);
  }
}

// A line in bytes with the figures 1,000,000,000 and 1,000,000,000 would take 74 characters
// against the 72 that fit, so both figures move to KB together. At UINT64_MAX only TB is left:
// 2^64 - 1 divided by 2^40, rounded down, is 16,777,215.
TEST(SystemReport, DriveRowsFitTheFrameInTheSmallestUnitThatFits) {
  constexpr uint64_t kTB = 1ULL << 40;
  const struct {
    uint64_t free_bytes, total_bytes;
    const char* line;
  } rows[] = {
      {1000, 655360, "You have 1,000 bytes available of 655,360 on your 'C' drive."},
      // 72 characters, the most the frame holds, still in bytes; two more go to KB.
      {999999999, 1000000000,
       "You have 999,999,999 bytes available of 1,000,000,000 on your 'C' drive."},
      {1000000000, 1000000000, "You have 976,562 KB available of 976,562 KB on your 'C' drive."},
      {85899345920ULL, 270582939648ULL,
       "You have 83,886,080 KB available of 264,241,152 KB on your 'C' drive."},
      {256 * kTB, 256 * kTB,
       "You have 268,435,456 MB available of 268,435,456 MB on your 'C' drive."},
      // Rounded down; the unit is the line's, so a short free figure keeps bytes.
      {kTB + (1 << 20) - 1, 256 * kTB,
       "You have 1,048,576 MB available of 268,435,456 MB on your 'C' drive."},
      {1, 256 * kTB, "You have 1 bytes available of 281,474,976,710,656 on your 'C' drive."},
      {UINT64_MAX, UINT64_MAX,
       "You have 16,777,215 TB available of 16,777,215 TB on your 'C' drive."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    pc::HeadlessConsole console;
    // Drive D sits on the row right below, so a C line that ran on would show up there as well.
    console.fake_system().drives = {{'C', {row.free_bytes, row.total_bytes}}, {'D', {1, 2}}};
    menu::Services s(console, pc::Settings{});
    s.SetColors(15, 3);
    menu::ShowSystemReport(s);
    const pc::Screen& sc = console.screen();
    EXPECT_EQ(Interior(sc, 14), row.line);
    // Holds the table itself to the limit, so that a new row cannot expect a line too long for the
    // frame.
    EXPECT_LE(std::string(row.line).size(), menu::kDriveLineWidth);
    for (int r : {14, 15}) {
      EXPECT_EQ(menu_test::CharAt(sc, 2, r), 0xBA) << r;
      EXPECT_EQ(menu_test::CharAt(sc, 77, r), 0xBA) << "the frame stays whole, row " << r;
    }
    EXPECT_EQ(Interior(sc, 15), "You have 1 bytes available of 2 on your 'D' drive.");
  }
}

}  // namespace
