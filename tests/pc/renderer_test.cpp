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
      {0x01, true, false, "\x1b[0;34;40m"},    // blue stays blue
      {0x04, true, false, "\x1b[0;31;40m"},    // red stays red
      {0x1F, true, false, "\x1b[0;97;44m"},    // bright white on blue
      {0x4E, true, false, "\x1b[0;93;41m"},    // yellow on red
      {0x9E, true, false, "\x1b[0;93;44;5m"},  // top bit blinks
      {0x9E, false, false, "\x1b[0;93;104m"},  // or brightens the background
      {0xF0, false, false, "\x1b[0;30;107m"},
      {0x70, true, true, "\x1b[0;7m"},  // mono: reverse
      {0x01, true, true, "\x1b[0;4m"},  // underline
      {0x0F, true, true, "\x1b[0;1m"},  // bright
      {0x00, true, true, "\x1b[0;8m"},  // blank
      {0x87, true, true, "\x1b[0;5m"},  // blinking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.attr) << " blink " << c.blinking << " mono " << c.mono);
    EXPECT_EQ(AttributeSgr(c.attr, c.blinking, c.mono), c.sgr);
  }
}

TEST(Cp437, GlyphsOfTheWholeCodePage) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x10, "►"}, {0x41, "A"}, {0x7F, "⌂"},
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

TEST_F(RendererTest, FirstFrameSendsOnlyWhatTheProgramDrew) {
  Screen fresh;
  Renderer r;
  fresh.Put(0, 0, 0xC9, 0x1F);
  fresh.Put(1, 0, ' ', 0x07);
  fresh.SetCursorVisible(false);
  EXPECT_EQ(r.Frame(fresh, 80, 25), "\x1b[?25l\x1b[1;1H\x1b[0;97;44m╔\x1b[0;37;40m ")
      << "no clearing, and the terminal's own cells are left as they are";
  EXPECT_EQ(r.Frame(fresh, 80, 25), "") << "nothing changed, nothing sent";
  EXPECT_FALSE(r.OnAlternateScreen());
}

TEST_F(RendererTest, SendsOnlyChangedCellsWithMovesAndColoursWhereNeeded) {
  screen.Put(10, 5, 'A', 0x07);
  screen.Put(11, 5, 'B', 0x07);
  screen.Put(12, 5, 'C', 0x4E);
  screen.Put(40, 5, 0xC4, 0x4E);
  EXPECT_EQ(Next(),
            "\x1b[?25l\x1b[6;11H\x1b[0;37;40mAB\x1b[0;93;41mC\x1b[6;41H─\x1b[1;1H\x1b[?25h");
  // The same values written again are no change at all.
  screen.Put(10, 5, 'A', 0x07);
  EXPECT_EQ(Next(), "");
}

// A cell that carries its character is drawn as that character where the
// terminal draws Unicode, placed afresh after it; elsewhere by its glyph.
TEST_F(RendererTest, ACharacterIsDrawnAsItselfWhereTheTerminalDrawsUnicode) {
  screen.Put(10, 5, '\'', U'\u2019', 0x07);
  screen.Put(11, 5, 's', 0x07);
  EXPECT_EQ(Next(), "\x1b[?25l\x1b[6;11H\x1b[0;37;40m's\x1b[1;1H\x1b[?25h")
      << "the PC's look by default";
  renderer.UseUnicode(true);
  EXPECT_EQ(Next(), "\x1b[?25l\x1b[6;11H\u2019\x1b[6;12Hs\x1b[1;1H\x1b[?25h")
      << "drawn again, as themselves";
}

TEST(DrawsUnicode, AUtf8LocaleOnATerminalWithoutThePcsLook) {
  struct Case {
    const char *term, *lc_all, *lc_ctype, *lang;
    bool unicode;
  } cases[] = {
      {"xterm-256color", nullptr, nullptr, "C.UTF-8", true},
      {"tmux-256color", nullptr, "en_US.utf8", "C", true},
      {"xterm", "", nullptr, "de_DE.UTF-8", true},  // an empty LC_ALL counts as unset
      {"xterm", "C", nullptr, "en_US.UTF-8", false},
      {"xterm", nullptr, nullptr, nullptr, false},
      {"xterm", nullptr, nullptr, "en_US.ISO-8859-1", false},
      {"linux", nullptr, nullptr, "C.UTF-8", false},
      {"vt220", nullptr, nullptr, "C.UTF-8", false},
      {"vte-256color", nullptr, nullptr, "C.UTF-8", true},
      {"dumb", nullptr, nullptr, "C.UTF-8", false},
      {nullptr, nullptr, nullptr, "C.UTF-8", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawsUnicode(c.term, c.lc_all, c.lc_ctype, c.lang), c.unicode)
        << (c.term ? c.term : "no TERM") << " " << (c.lang ? c.lang : "no LANG");
  }
}

TEST_F(RendererTest, CellsGivenBackAreLeftOrBlanked) {
  screen.SetCursorVisible(false);
  screen.PutText(0, 2, "ab", 0x1F);
  Settle();
  // A window closing over a cell the terminal showed puts the foreign mark
  // back; what was drawn there on the normal screen is gone, so it is blanked.
  screen.Put(0, 2, Cell{' ', 0x07, true});
  EXPECT_EQ(Next(), "\x1b[3;1H\x1b[0m ");
  EXPECT_EQ(Next(), "") << "once blanked it stays the terminal's";
  // A child had the terminal: nothing of the program's is drawn over what
  // it left, until the program draws again.
  screen.GiveBackAll();
  EXPECT_EQ(Next(), "\x1b[?25l") << "only the cursor's state, which the child may have changed";
  screen.Put(5, 0, 'x', 0x07);
  EXPECT_EQ(Next(), "\x1b[1;6H\x1b[0;37;40mx");
}

TEST_F(RendererTest, OwningEveryCellMovesToTheAlternateScreen) {
  screen.SetCursorVisible(false);
  screen.PutText(0, 0, "top", 0x07);
  Settle();
  EXPECT_FALSE(renderer.OnAlternateScreen());
  screen.Clear(0x1F);
  screen.PutText(0, 24, "Checking...", 0x3F);
  std::string out = Next();
  EXPECT_EQ(out.rfind("\x1b[?1049h\x1b[0m\x1b[H\x1b[2J", 0), 0u) << out;
  EXPECT_TRUE(renderer.OnAlternateScreen());
  // Giving cells back on the alternate screen does not leave it: the
  // terminal's text is underneath, for the end.
  for (int row = 0; row < 24; ++row)
    for (int col = 0; col < 80; ++col) screen.Put(col, row, Cell{' ', 0x07, true});
  Next();
  EXPECT_TRUE(renderer.OnAlternateScreen());
}

TEST_F(RendererTest, WithoutAnAlternateScreenGivenBackCellsAreBlanked) {
  renderer.UseAlternateScreen(false);
  screen.SetCursorVisible(false);
  screen.Clear(0x1F);
  EXPECT_EQ(Next().find("\x1b[?1049h"), std::string::npos);
  screen.Put(0, 0, Cell{' ', 0x07, true});
  EXPECT_EQ(Next(), "\x1b[1;1H\x1b[0m ");
}

TEST_F(RendererTest, LettingGoLeavesTheAlternateScreenAndReplaysTheProgramsCells) {
  struct Case {
    LetGo how;
    const char* bytes;
  };
  const Case cases[] = {
      // The normal screen back, the one owned row drawn on it again, the
      // prompt below it (after the last row: a new line).
      {LetGo::End, "\x1b[?1049l\x1b[25;1H\x1b[0;97;46mChk\x1b[0m\x1b[25;1H\r\n\x1b[?25h"},
      // The child gets the same screen, and the cursor where ours is.
      {LetGo::Child, "\x1b[?1049l\x1b[25;1H\x1b[0;97;46mChk\x1b[0m\x1b[4;3H\x1b[?25h"},
      // A stop shows the terminal as it was, nothing of ours.
      {LetGo::Suspend, "\x1b[?1049l\x1b[0m\x1b[?25h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.how));
    Screen s;
    Renderer r;
    s.SetCursorVisible(false);
    s.Clear(0x1F);
    r.Frame(s, 80, 25);
    ASSERT_TRUE(r.OnAlternateScreen());
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) s.Put(col, row, Cell{' ', 0x07, true});
    s.PutText(0, 24, "Chk", 0x3F);
    s.SetCursor(2, 3);
    r.Frame(s, 80, 25);
    EXPECT_EQ(r.Release(s, c.how), c.bytes);
    EXPECT_FALSE(r.OnAlternateScreen());
  }
}

TEST_F(RendererTest, NothingLeftOfTheProgramsLeavesTheTerminalsCursorAlone) {
  screen.SetCursorVisible(false);
  screen.Clear(0x1F);
  Settle();
  ASSERT_TRUE(renderer.OnAlternateScreen());
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) screen.Put(col, row, Cell{' ', 0x07, true});
  Settle();
  EXPECT_EQ(renderer.Release(screen, LetGo::End), "\x1b[?1049l\x1b[0m\x1b[?25h");
}

TEST_F(RendererTest, LettingGoFromTheNormalScreen) {
  screen.SetCursorVisible(false);
  screen.PutText(9, 16, "frame", 0x7F);
  screen.SetCursor(0, 2);
  Settle();
  Renderer ending = renderer;
  EXPECT_EQ(ending.Release(screen, LetGo::End), "\x1b[0m\x1b[18;1H\x1b[J\x1b[?25h")
      << "the prompt below the frame, on lines of its own";
  Renderer stopping = renderer;
  EXPECT_EQ(stopping.Release(screen, LetGo::Suspend), "\x1b[0m\x1b[18;1H\x1b[J\x1b[?25h");
  EXPECT_EQ(stopping.ResumeBytes(), "");
  EXPECT_EQ(renderer.Release(screen, LetGo::Child), "\x1b[0m\x1b[3;1H\x1b[?25h");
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
  EXPECT_EQ(Next(), "\x1b[?25l\x1b[3;80H\x1b[0;37;40mx\x1b[4;1Hy");
}

TEST_F(RendererTest, SmallerTerminalShowsWhatFitsAndResizeRedrawsAll) {
  Settle(80, 24);
  screen.Put(5, 24, 'z', 0x07);  // the 25th row is off this terminal
  EXPECT_EQ(Next(80, 24), "");
  std::string grown = Next(80, 25);
  EXPECT_EQ(grown.find("\x1b[2J"), std::string::npos) << "the terminal's own text stays";
  EXPECT_NE(grown.find('z'), std::string::npos);
  // A terminal narrower than 80 columns gets no cell past its edge.
  screen.Put(70, 0, 'w', 0x07);
  EXPECT_EQ(Next(60, 25).find('w'), std::string::npos);
}

TEST_F(RendererTest, DrawnAgainWhenAskedOrBlinkSwitched) {
  screen.SetCursorVisible(false);
  screen.Put(3, 1, 'q', 0x9E);
  Settle();
  screen.Invalidate();
  EXPECT_EQ(Next(), "\x1b[?25l\x1b[2;4H\x1b[0;93;44;5mq");
  screen.SetBlinking(false);
  EXPECT_EQ(Next(), "\x1b[2;4H\x1b[0;93;104mq");
  // On the alternate screen the terminal's content is ours: cleared first.
  screen.Clear(0x07);
  Next();
  screen.Invalidate();
  EXPECT_EQ(Next().rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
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
