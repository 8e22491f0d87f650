#include "pc/terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/terminal/cp437.h"

namespace pc::term {
namespace {

TEST(AttributeSgr, MapsPcColoursToTerminalColours) {
  struct Case {
    uint8_t attr;
    bool blinking;
    bool mono;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, true, false, "\x1b[0;37;40m"},
      {0x01, true, false, "\x1b[0;34;40m"},      // blue stays blue
      {0x04, true, false, "\x1b[0;31;40m"},      // red stays red
      {0x1F, true, false, "\x1b[0;97;44m"},      // bright white on blue
      {0x4E, true, false, "\x1b[0;93;41m"},      // yellow on red
      {0x9E, true, false, "\x1b[0;93;44;5m"},    // top bit blinks
      {0x9E, false, false, "\x1b[0;93;104m"},    // or brightens the background
      {0xF0, false, false, "\x1b[0;30;107m"},
      {0x70, true, true, "\x1b[0;7m"},           // mono: reverse
      {0x01, true, true, "\x1b[0;4m"},           // underline
      {0x0F, true, true, "\x1b[0;1m"},           // bright
      {0x00, true, true, "\x1b[0;8m"},           // blank
      {0x87, true, true, "\x1b[0;5m"},           // blinking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr) << " blink " << c.blinking << " mono " << c.mono);
    EXPECT_EQ(AttributeSgr(c.attr, c.blinking, c.mono), c.sgr);
  }
}

TEST(Cp437, GlyphsOfTheWholeCodePage) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "},  {0x01, "☺"}, {0x03, "♥"}, {0x10, "►"}, {0x41, "A"}, {0x7F, "⌂"},
      {0x82, "é"}, {0xB0, "░"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xDB, "█"},
      {0xDC, "▄"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, " "},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCp437Utf8(out, c.ch);
    EXPECT_EQ(out, c.utf8) << std::hex << int(c.ch);
  }
  // Every high byte comes back from its glyph, so typed text round-trips.
  for (int ch = 0x80; ch < 0xFF; ++ch)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch);
}

class RendererTest : public testing::Test {
 protected:
  void SetUp() override { Settle(); }
  // Draws what is pending so that the next frame shows only what follows.
  void Settle(int cols = 80, int rows = 25) { renderer.Frame(screen, cols, rows); }
  std::string Next(int cols = 80, int rows = 25) { return renderer.Frame(screen, cols, rows); }

  Screen screen;
  Renderer renderer;
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEveryCell) {
  Screen fresh;
  Renderer r;
  fresh.Put(0, 0, 0xC9, 0x1F);
  std::string out = r.Frame(fresh, 80, 25);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J\x1b[0;97;44m╔\x1b[0;37;40m ", 0), 0u);
  EXPECT_EQ(out.find("\x1b[1;2H"), std::string::npos) << "no moves along a row";
  EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos) << "a move at each row's start";
  EXPECT_EQ(r.Frame(fresh, 80, 25), "") << "nothing changed, nothing sent";
}

TEST_F(RendererTest, SendsOnlyChangedCellsWithMovesAndColoursWhereNeeded) {
  screen.Put(10, 5, 'A', 0x07);
  screen.Put(11, 5, 'B', 0x07);
  screen.Put(12, 5, 'C', 0x4E);
  screen.Put(40, 5, 0xC4, 0x4E);
  EXPECT_EQ(Next(), "\x1b[?25l\x1b[6;11HAB\x1b[0;93;41mC\x1b[6;41H─\x1b[1;1H\x1b[?25h");
  // The same values written again are no change at all.
  screen.Put(10, 5, 'A', 0x07);
  EXPECT_EQ(Next(), "");
}

TEST_F(RendererTest, CursorAloneMovesOrHides) {
  screen.SetCursor(3, 4);
  EXPECT_EQ(Next(), "\x1b[5;4H");
  screen.SetCursorVisible(false);
  EXPECT_EQ(Next(), "\x1b[?25l");
  screen.SetCursorVisible(true);
  screen.SetCursorShape(0x20, 0);  // the BIOS way of hiding it
  EXPECT_EQ(Next(), "");
}

TEST_F(RendererTest, RightEdgeForcesAMove) {
  screen.Put(79, 2, 'x', 0x07);
  screen.Put(0, 3, 'y', 0x07);
  screen.SetCursorVisible(false);
  EXPECT_EQ(Next(), "\x1b[?25l\x1b[3;80Hx\x1b[4;1Hy");
}

TEST_F(RendererTest, SmallerTerminalShowsWhatFitsAndResizeRedrawsAll) {
  Settle(80, 24);
  screen.Put(5, 24, 'z', 0x07);  // the 25th row is off this terminal
  EXPECT_EQ(Next(80, 24), "");
  std::string grown = Next(80, 25);
  EXPECT_EQ(grown.rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(grown.find('z'), std::string::npos);
  // A terminal narrower than 80 columns gets no cell past its edge.
  screen.Put(70, 0, 'w', 0x07);
  EXPECT_EQ(Next(60, 25).find('w'), std::string::npos);
}

TEST_F(RendererTest, FullRedrawWhenAskedOrBlinkSwitched) {
  screen.Invalidate();
  EXPECT_EQ(Next().rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J", 0), 0u);
  screen.SetBlinking(false);
  EXPECT_EQ(Next().rfind("\x1b[0m\x1b[?25l\x1b[H\x1b[2J", 0), 0u);
}

TEST_F(RendererTest, RowBelowContentIsBelowTheLastDrawnRow) {
  screen.SetCursorVisible(false);
  Settle();
  EXPECT_EQ(renderer.RowBelowContent(25), 0);
  screen.PutText(0, 3, "text", 0x07);
  screen.Put(0, 7, ' ', 0x10);  // a coloured blank counts
  Settle();
  EXPECT_EQ(renderer.RowBelowContent(25), 8);
  screen.Put(0, 24, '!', 0x07);
  Settle();
  EXPECT_EQ(renderer.RowBelowContent(25), 25);
}

TEST_F(RendererTest, ThePromptGoesToAShownCursorOnABlankRow) {
  screen.PutText(0, 1, "usage", 0x07);
  screen.SetCursor(0, 2);
  screen.SetCursorVisible(true);
  Settle();
  EXPECT_EQ(renderer.RowBelowContent(25), 2) << "no empty line between the text and the prompt";
  screen.Clear(0x07);
  screen.SetCursor(0, 0);
  Settle();
  EXPECT_EQ(renderer.RowBelowContent(25), 0) << "a cleared screen puts the prompt at the top";
  screen.PutText(0, 0, "text", 0x07);
  Settle();
  EXPECT_EQ(renderer.RowBelowContent(25), 1) << "the cursor on text: the prompt below it";
}

}  // namespace
}  // namespace pc::term
