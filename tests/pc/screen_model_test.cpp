// The video memory model both back ends share.
#include <gtest/gtest.h>

#include "pc/screen.h"

namespace {

TEST(Screen, WritesOutsideAreDroppedAndTextIsClipped) {
  pc::Screen s;
  // The screen is 80 columns by 25 rows counted from 0, so column -1 and column 80 each miss it by
  // one. Nothing is asserted about these two writes directly: they must simply return without
  // touching memory beyond the cells.
  s.Put(-1, 0, 'x', 0x1F);
  s.Put(80, 24, 'x', 0x1F);
  // Only columns 77, 78 and 79 are left in the row, so "abc" fits and "def" is cut off. A read
  // outside the screen, as at column 90, gives a blank cell.
  s.PutText(77, 3, "abcdef", 0x1F);
  EXPECT_EQ(s.RowText(3).substr(77), "abc");
  EXPECT_EQ(s.At(79, 3).attr, 0x1F);
  EXPECT_EQ(s.At(90, 3).ch, ' ');
}

TEST(Screen, ScrollMovesRowsAndBringsInBlanks) {
  pc::Screen s;
  for (int row = 0; row < 3; ++row)
    s.PutText(0, row, std::string(1, static_cast<char>('a' + row)), 0x07);
  // The rectangle is inclusive, rows 0 to 2, moved up by one line. "b" and "c" reach rows 0 and 1,
  // and row 2 is filled with blanks in the attribute passed here.
  s.ScrollUp(0, 0, 79, 2, 1, 0x30);
  EXPECT_EQ(s.At(0, 0).ch, 'b');
  EXPECT_EQ(s.At(0, 1).ch, 'c');
  EXPECT_EQ(s.At(0, 2), (pc::Cell{' ', 0x30}));
  s.ScrollDown(0, 0, 79, 2, 0, 0x40);  // 0 lines clears
  EXPECT_EQ(s.At(0, 0), (pc::Cell{' ', 0x40}));
}

TEST(Screen, TeletypeWrapsScrollsAndHandlesControls) {
  pc::Screen s;
  s.SetCursor(78, 24);
  s.TeletypeText("xy");  // wraps off the last row: scrolls
  EXPECT_EQ(s.At(78, 23).ch, 'x');
  EXPECT_EQ(s.At(79, 23).ch, 'y');
  EXPECT_EQ(s.CursorCol(), 0);
  EXPECT_EQ(s.CursorRow(), 24);
  // "ab" goes to row 24, the CR returns to column 0 and "c" replaces "a". The LF on the last row
  // then scrolls "cb" to row 23 and the earlier "xy" to row 22, while the BEL is only counted and
  // takes no cell.
  s.TeletypeText("ab\rc\n\x07");
  EXPECT_EQ(s.RowText(23).substr(0, 2), "cb");  // the LF scrolled once more
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
  EXPECT_EQ(s.At(79, 22).ch, 'y');
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.BellCount(), 1);
}

TEST(Screen, TeletypeBeforeAnyDirectWriteIsConsoleText) {
  pc::Screen s;
  s.TeletypeText("\r\nFormat\r\n");
  s.SetCursor(0, 0);
  EXPECT_FALSE(s.Claimed()) << "the teletype and the cursor leave the screen as found";
  // Taking the text also empties it, so the second call gives nothing.
  EXPECT_EQ(s.TakeConsoleText(), "\r\nFormat\r\n");
  EXPECT_EQ(s.TakeConsoleText(), "");
  EXPECT_EQ(s.RowText(1).substr(0, 6), "Format") << "the cells hold it all the same";

  s.Put(5, 5, 'x', 0x1F);
  EXPECT_TRUE(s.Claimed());
  s.TeletypeText("later");
  EXPECT_EQ(s.TakeConsoleText(), "") << "once drawn on, the teletype is only cells";
}

TEST(Screen, CellsKnowWhetherTheProgramOrTheTerminalShowsThem) {
  pc::Screen s;
  EXPECT_TRUE(s.At(0, 0).foreign) << "a fresh screen is the terminal's";
  EXPECT_FALSE(s.OwnsAll(80, 25));
  s.TeletypeText("usage\r\n");
  EXPECT_TRUE(s.At(0, 0).foreign) << "console text is shown where the terminal's cursor is";

  s.Put(3, 1, 'x', 0x1F);
  EXPECT_FALSE(s.At(3, 1).foreign);
  pc::Cell saved = s.At(4, 1);
  s.Put(4, 1, 'y', 0x1F);
  s.Put(4, 1, saved);
  EXPECT_TRUE(s.At(4, 1).foreign) << "a cell put back as it was read is the terminal's again";
  // The owner is part of what a write changes, so the generation must rise even if character and
  // attribute stay the same.
  uint64_t before = s.Generation();
  s.Put(4, 1, ' ', 0x07);
  EXPECT_GT(s.Generation(), before) << "writing what the cell holds still claims it";

  // A scroll carries each cell's owner; the rows it brings in are ours.
  s.ScrollUp(0, 0, 79, 2, 1, 0x07);
  // The "x" written at row 1 is now in row 0 and still ours, while column 0 of that row was never
  // written directly.
  EXPECT_FALSE(s.At(3, 0).foreign);
  EXPECT_TRUE(s.At(0, 0).foreign);
  EXPECT_FALSE(s.At(0, 2).foreign);

  s.Clear(0x07);
  EXPECT_TRUE(s.OwnsAll(80, 25));
  // Takes the redraw request already pending, so that the one seen below can only come from
  // GiveBackAll.
  s.TakeFullRedraw();
  s.GiveBackAll();
  EXPECT_FALSE(s.OwnsAll(1, 1)) << "after a child every cell is the terminal's";
  EXPECT_TRUE(s.TakeFullRedraw());
  EXPECT_EQ(s.At(0, 0).ch, ' ') << "the program still reads what it wrote";
}

TEST(Screen, AdapterDecidesTheVideoMode) {
  struct Case {
    const char* name;
    int mode;
  } cases[] = {{"mda", 7}, {"Hercules", 7}, {"CGA", 3}, {"ega", 3}, {"MCGA", 3}, {"VGA", 3}};
  for (const auto& c : cases) {
    pc::Adapter a;
    ASSERT_TRUE(pc::ParseAdapter(c.name, a)) << c.name;
    EXPECT_EQ(pc::Screen(a).VideoMode(), c.mode) << c.name;
  }
  pc::Adapter a;
  EXPECT_FALSE(pc::ParseAdapter("SVGA", a));
}

}  // namespace
