#include "korrekt3/window/window.h"

#include <gtest/gtest.h>

#include <string>

namespace korrekt3 {
namespace {

WindowDef Def(int x1, int y1, int x2, int y2, bool frame, uint8_t fg = 15, uint8_t bg = 1) {
  WindowDef d;
  d.X1 = static_cast<uint16_t>(x1);
  d.Y1 = static_cast<uint16_t>(y1);
  d.X2 = static_cast<uint16_t>(x2);
  d.Y2 = static_cast<uint16_t>(y2);
  d.Foreground = fg;
  d.Background = bg;
  d.FrameOn = frame;
  d.FrameForeground = 14;
  d.FrameBackground = 4;
  return d;
}

// A screen whose every cell tells where it is, so a wrong restore shows.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int row = 0; row < pc::kRows; ++row)
      for (int col = 0; col < pc::kColumns; ++col)
        screen.Put(col, row, static_cast<uint8_t>('a' + (col + row) % 26),
                   static_cast<uint8_t>(row % 8));
    found = screen.DumpText() + screen.DumpAttrs();
    screen.SetCursor(4, 7);
  }
  std::string Text(int col, int row, int n) const {
    return screen.RowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(n));
  }
  bool AsFound(int col, int row) const {
    return screen.At(col, row) ==
           pc::Cell{static_cast<uint8_t>('a' + (col + row) % 26), static_cast<uint8_t>(row % 8)};
  }

  pc::Screen screen;
  WindowService w{screen};
  std::string found;
};

TEST_F(WindowTest, OpenClearsInteriorAndDrawsFrame) {
  WindowHandle h = w.OpenWindow(Def(10, 5, 14, 8, true));
  EXPECT_EQ(w.CurrentWindow(), h);
  EXPECT_EQ(Text(10, 5, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Text(10, 6, 5), "\xB3   \xB3");
  EXPECT_EQ(Text(10, 8, 5), "\xC0\xC4\xC4\xC4\xD9");
  EXPECT_EQ(screen.At(10, 5).attr, 0x4E);
  EXPECT_EQ(screen.At(11, 6).attr, 0x1F);
  EXPECT_TRUE(AsFound(9, 5));
  EXPECT_TRUE(AsFound(15, 8));
  w.CloseWindow(h);
  EXPECT_EQ(h, kNoWindow);
  EXPECT_EQ(screen.DumpText() + screen.DumpAttrs(), found);
}

// Closing in any order gives back exactly what lay under each window, and
// leaves the windows still open as they were drawn.
TEST_F(WindowTest, OverlappingWindowsCloseInAnyOrder) {
  const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
  for (const auto& order : orders) {
    WindowHandle h[3] = {w.OpenWindow(Def(5, 2, 30, 12, true, 15, 1)),
                         w.OpenWindow(Def(20, 8, 50, 18, true, 15, 2)),
                         w.OpenWindow(Def(25, 10, 60, 20, false, 15, 3))};
    w.WriteAt(1, 1, "top", 3);
    for (int step = 0; step < 3; ++step) {
      w.CloseWindow(h[order[step]]);
      // Each cell shows the newest window still open over it, else the screen as found.
      for (int row = 0; row < pc::kRows; ++row)
        for (int col = 0; col < pc::kColumns; ++col) {
          int bg = 0;
          for (int i = 0; i < 3; ++i) {
            if (h[i] == kNoWindow) continue;
            WindowDef d = w.GetWindowDef(h[i]);
            if (col < d.X1 || col > d.X2 || row < d.Y1 || row > d.Y2) continue;
            bool border = d.FrameOn && (col == d.X1 || col == d.X2 || row == d.Y1 || row == d.Y2);
            bg = border ? d.FrameBackground : d.Background;
          }
          if (bg == 0)
            EXPECT_TRUE(AsFound(col, row))
                << "order " << order[0] << order[1] << order[2] << " at " << col << "," << row;
          else
            EXPECT_EQ(screen.At(col, row).attr >> 4, bg) << col << "," << row;
        }
    }
    EXPECT_EQ(screen.DumpText() + screen.DumpAttrs(), found);
  }
}

TEST_F(WindowTest, LowerWindowKeepsItsTextWhenUpperOneCloses) {
  WindowHandle low = w.OpenWindow(Def(0, 0, 40, 10, false));
  w.WriteAt(3, 3, "underneath", 10);
  WindowHandle high = w.OpenWindow(Def(2, 1, 20, 6, true));
  EXPECT_NE(Text(2, 2, 10), "underneath");
  w.CloseWindow(high);
  EXPECT_EQ(Text(2, 2, 10), "underneath");
  EXPECT_EQ(w.CurrentWindow(), low);
}

TEST(WindowClampTest, CornersAreClampedAsOpened) {
  struct Case {
    int x1, y1, x2, y2;
    bool frame;
    int ex1, ey1, ex2, ey2;
  } cases[] = {
      {0, 0, 80, 25, false, 0, 0, 79, 24},       // the title window
      {8, 13, 72, 22, true, 8, 13, 72, 22},      // fits
      {70, 20, 134, 29, true, 70, 20, 79, 24},   // cut at the right and bottom
      {5, 5, 5, 5, true, 5, 5, 7, 7},            // a frame needs 3 by 3
      {79, 24, 79, 24, true, 77, 22, 79, 24},    // ... grown away from the edge
      {90, 30, 200, 40, false, 79, 24, 79, 24},  // wholly off screen
  };
  for (const Case& c : cases) {
    pc::Screen screen;
    WindowService w(screen);
    WindowDef d = w.GetWindowDef(w.OpenWindow(Def(c.x1, c.y1, c.x2, c.y2, c.frame)));
    EXPECT_EQ((std::array<int, 4>{d.X1, d.Y1, d.X2, d.Y2}),
              (std::array<int, 4>{c.ex1, c.ey1, c.ex2, c.ey2}))
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(WindowTest, TitlePlacements) {
  // Interior width 10: columns 11..20 of the screen.
  struct Case {
    int placement;
    int row, col;
  } cases[] = {{1, 3, 11}, {2, 3, 14}, {3, 3, 17}, {4, 8, 11}, {5, 8, 14}, {6, 8, 17}};
  for (const Case& c : cases) {
    WindowHandle h = w.OpenWindow(Def(10, 3, 21, 8, true));
    w.SetWindowTitle(h, "Titl", c.placement);
    EXPECT_EQ(Text(c.col, c.row, 4), "Titl") << c.placement;
    EXPECT_EQ(screen.At(c.col, c.row).attr, 0x4E);
    w.CloseWindow(h);
  }
  WindowHandle h = w.OpenWindow(Def(10, 3, 21, 8, true));
  w.SetWindowTitle(h, "far too long a title", 2);
  EXPECT_EQ(Text(10, 3, 12),
            "\xDA"
            "far too lo"
            "\xBF");
  w.SetWindowTitle(h, "gone", 0);
  EXPECT_EQ(Text(10, 3, 12), "\xDA" + std::string(10, '\xC4') + "\xBF");
}

TEST_F(WindowTest, TitleSwitchesTheFrameOnOnlyFromThreeByThree) {
  WindowHandle small = w.OpenWindow(Def(0, 0, 1, 1, false));
  w.SetWindowTitle(small, "x", 1);
  EXPECT_FALSE(w.GetWindowDef(small).FrameOn);
  EXPECT_EQ(Text(0, 0, 2), "  ");
  WindowHandle big = w.OpenWindow(Def(0, 0, 80, 25, false, 11, 1));
  w.WriteAt(1, 2, "kept", 4);
  w.SetWindowTitle(big, "Korrektura3", 2);
  EXPECT_TRUE(w.GetWindowDef(big).FrameOn);
  EXPECT_EQ(Text(0, 0, 3), "\xDA\xC4\xC4");
  EXPECT_EQ(Text(34, 0, 11), "Korrektura3");  // (78 - 11) / 2 + 1 = 34
  EXPECT_EQ(Text(79, 24, 1), "\xD9");
  EXPECT_EQ(Text(1, 1, 4), "ept ");  // the interior now starts one cell in
  EXPECT_EQ(Text(0, 1, 1), "\xB3");
}

TEST_F(WindowTest, WriteAtLengthClippingAndFrame) {
  struct Case {
    bool frame;
    int column, row;
    std::string text;
    int length;
    int screen_col, screen_row;
    std::string expect;  // what the row shows from screen_col
  } cases[] = {
      {true, 2, 1, "ab", 4, 12, 4, "ab  "},                       // blanks past the end
      {true, 1, 1, std::string("ab\0cd", 5), 5, 11, 4, "ab   "},  // a 0 byte ends the text
      {true, 7, 2, "abcdef", 6, 17, 5, "abcd\xB3"},               // clipped at the frame
      {true, 0, 2, "\xC3", 1, 10, 5, "\xC3"},                     // the frame is addressable
      {true, 11, 2, "\xB4", 1, 21, 5, "\xB4"},
      {true, 3, 0, "=", 1, 13, 3, "="},
      {false, 0, 0, "x", 1, 10, 3, "x"},     // 0 counts as 1
      {false, 12, 1, "abc", 3, 21, 3, "a"},  // right edge of a frameless one
  };
  for (const Case& c : cases) {
    WindowHandle h = w.OpenWindow(c.frame ? Def(10, 3, 21, 8, true) : Def(10, 3, 21, 8, false));
    w.GotoXY(1, 1);
    w.WriteAt(c.column, c.row, c.text, c.length);
    EXPECT_EQ(Text(c.screen_col, c.screen_row, static_cast<int>(c.expect.size())), c.expect)
        << c.column << "," << c.row << " " << c.text;
    EXPECT_EQ(w.WhereX(), 1);
    w.CloseWindow(h);
  }
  // Beyond the bottom nothing shows.
  WindowHandle h = w.OpenWindow(Def(10, 3, 21, 8, true));
  std::string before = screen.DumpText();
  w.WriteAt(1, 9, "lost", 4);
  w.WriteAt(13, 1, "lost", 4);
  EXPECT_EQ(screen.DumpText(), before);
  w.CloseWindow(h);
}

TEST_F(WindowTest, ChangeWindowMovesContentsAndRestoresTheOldPlace) {
  WindowHandle h = w.OpenWindow(Def(10, 3, 21, 8, true));
  w.WriteAt(0, 2, "\xC3", 1);  // decorations on the frame move too
  w.WriteAt(1, 1, "moved", 5);
  w.ChangeWindow(h, 40, 10, 51, 15);
  EXPECT_EQ(Text(41, 11, 5), "moved");
  EXPECT_EQ(Text(40, 12, 1), "\xC3");
  for (int row = 3; row <= 8; ++row)
    for (int col = 10; col <= 21; ++col) EXPECT_TRUE(AsFound(col, row)) << col << "," << row;
  // Pushed past the edge it is cut there and keeps what still fits.
  w.ChangeWindow(h, 75, 10, 86, 15);
  WindowDef d = w.GetWindowDef(h);
  EXPECT_EQ(d.X2, 79);
  EXPECT_EQ(Text(76, 11, 3), "mov");
  EXPECT_EQ(Text(79, 11, 1), "\xB3");
  w.CloseWindow(h);
  EXPECT_EQ(screen.DumpText() + screen.DumpAttrs(), found);
}

TEST_F(WindowTest, MovingALowerWindowLeavesTheUpperOneOnTop) {
  WindowHandle low = w.OpenWindow(Def(0, 0, 20, 10, false, 15, 1));
  WindowHandle high = w.OpenWindow(Def(5, 5, 30, 15, false, 15, 2));
  w.ChangeWindow(low, 10, 8, 30, 18);
  EXPECT_EQ(screen.At(12, 9).attr >> 4, 2);   // under the upper window
  EXPECT_EQ(screen.At(12, 17).attr >> 4, 1);  // low, below it
  EXPECT_TRUE(AsFound(0, 0));
  EXPECT_EQ(w.CurrentWindow(), high);
}

TEST_F(WindowTest, ConsoleTextBeforeAnyWindowIsTeletype) {
  screen.SetCursor(76, 24);
  w.WriteText("Input");
  w.NewLine();
  // Wrapped at the edge and scrolled at the bottom, in the attributes found.
  EXPECT_EQ(Text(76, 22, 4), "Inpu");
  EXPECT_EQ(Text(0, 23, 1), "t");
  EXPECT_EQ(screen.At(76, 22).attr, 24 % 8);
  EXPECT_EQ(screen.CursorCol(), 0);
  EXPECT_EQ(screen.CursorRow(), 24);
}

TEST_F(WindowTest, ConsoleTextInAWindowKeepsTheLastLineVisible) {
  w.OpenWindow(Def(0, 24, 79, 24, false, 15, 3));
  w.WriteAt(3, 1, "Checking...", 11);
  w.WriteText("Error reading");
  w.NewLine();
  EXPECT_EQ(Text(0, 24, 14), "Error reading ");
  w.WriteText("next");
  EXPECT_EQ(Text(0, 24, 8), "next    ");
  // Without wrap the row is cut at the edge.
  w.GotoXY(78, 1);
  w.WriteText("abcd");
  EXPECT_EQ(Text(76, 24, 4), " abc");
}

TEST_F(WindowTest, CursorFollowsTheCurrentWindow) {
  EXPECT_TRUE(screen.CursorVisible());
  w.HideCursor();
  WindowDef d = Def(10, 3, 21, 8, true);
  d.CursorOn = true;
  WindowHandle h = w.OpenWindow(d);
  w.GotoXY(3, 2);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorCol(), 13);
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(w.WhereX(), 3);
  EXPECT_EQ(w.WhereY(), 2);
  w.HideCursor();
  EXPECT_FALSE(screen.CursorVisible());
  w.CloseWindow(h);
  EXPECT_FALSE(screen.CursorVisible());  // hidden before the window opened
  EXPECT_EQ(screen.CursorCol(), 4);
  EXPECT_EQ(screen.CursorRow(), 7);
  w.ShowCursor();
  EXPECT_TRUE(screen.CursorVisible());
}

TEST(WindowAdapterTest, ReportsTheScreensAdapter) {
  pc::Screen screen(pc::Adapter::Hercules);
  WindowService w(screen);
  EXPECT_EQ(w.GetDisplayAdapter(), pc::Adapter::Hercules);
}

// The screen as found is the terminal's: a window closed over it gives it
// back to the terminal, which shows again what it showed before the run.
TEST(WindowOverTheTerminal, ClosingGivesTheTerminalsCellsBack) {
  pc::Screen screen;
  WindowService w{screen};
  WindowHandle title = w.OpenWindow(Def(0, 0, 79, 24, false));
  WindowHandle checking = w.OpenWindow(Def(0, 24, 79, 24, false, 15, 3));
  EXPECT_TRUE(screen.OwnsAll(80, 25));
  w.CloseWindow(title);
  EXPECT_TRUE(screen.At(0, 0).foreign);
  EXPECT_TRUE(screen.At(79, 23).foreign);
  EXPECT_FALSE(screen.At(0, 24).foreign) << "the window still open stays ours";
  EXPECT_EQ(screen.At(0, 24).attr, 0x3F);
  w.CloseWindow(checking);
  EXPECT_FALSE(screen.OwnsAll(1, 1));
}

}  // namespace
}  // namespace korrekt3
