/*
 * Drives menu::Services on a headless console with no program around it: keys or mouse events are
 * queued first, then the bar, box or text call runs, and the test reads characters and attributes
 * back from the screen. RunBar is the shared route for most bar tests and sets colours, empties
 * the item list, fills it and runs the bar, in that order. Columns and rows given to the helpers
 * count from 1, while the cursor position read from the screen counts from 0. A new console and
 * Services per case keep state from leaking between cases.
 */
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "menu/services.h"
#include "menu_test_support.h"

namespace {

using menu::Services;
using menu_test::AttrAt;
using menu_test::CharAt;
using menu_test::TextAt;

// All these texts start with a blank, so letter keys find no hot letter here. Their lengths fix
// kBarColumns, with one free cell between items: " Quor II " takes 9 cells from column 4 to 12,
// column 13 stays free, and the next item starts at 14.
const char* const kBar[] = {" Quor II ",     " Letters ", " Personal ", " Update Data ",
                            " Print pages ", " ED ",      " TSC Info "};
// Where the bar's items start on row 2 when it is laid out from column 4.
const int kBarColumns[] = {4, 14, 24, 35, 49, 63, 68};

// An empty list means the seven items of kBar, so this helper cannot run a bar without items.
int RunBar(pc::HeadlessConsole& console, Services& s, std::vector<std::string> texts = {}) {
  if (texts.empty()) texts.assign(std::begin(kBar), std::end(kBar));
  s.SetMenuColors(menu::ColourScheme());
  s.ClearItems();
  for (const std::string& t : texts) s.AddItem(t);
  int chosen = s.RunMenu(4, 2);
  // Checked on each run, however the bar ended: by Enter, Esc or a released button, the mouse must
  // be off again.
  EXPECT_FALSE(console.MouseEnabled());
  return chosen;
}

// The chosen number counts from 1 in the order the texts were added; 0 means the bar was left with
// Esc.
struct KeyCase {
  const char* script;
  int chosen;
  std::vector<std::string> texts;  // empty: the seven items of the bar
};

TEST(MenuBarKeys, MoveTheHighlightAndChoose) {
  // Movement wraps at both ends: End then Tab goes from 7 to 1, and Left from 1 goes to 7. The hot
  // letter search starts after the current item, so "a" moves from Alpha to Apple (3) and a second
  // "a" wraps to Alpha (1). With the texts "", " A", "", " B" the bar starts on 2 and one Tab
  // reaches 4.
  const KeyCase cases[] = {
      {"{Enter}", 1, {}},
      {"{Tab}{Enter}", 2, {}},
      {"{End}{Tab}{Enter}", 1, {}},
      {"{End}{Space}{Enter}", 1, {}},
      {"{Space}{Space}{Enter}", 3, {}},
      {"{ShiftTab}{Enter}", 7, {}},
      {"{Right}{Enter}", 2, {}},
      {"{End}{Right}{Enter}", 1, {}},
      {"{Left}{Enter}", 7, {}},
      {"{End}{Left}{Enter}", 6, {}},
      {"{Tab}{Up}{Down}{Enter}", 2, {}},
      {"{End}{Home}{Enter}", 1, {}},
      {"{Home}{End}{Enter}", 7, {}},
      {"lpT{F5}{PgDn}{Enter}", 1, {}},  // letters and unknown keys change nothing
      {"{Esc}", 0, {}},
      // Hot letters, when not every text starts with a blank: the next item
      // with that first letter, in either case, wrapping around.
      {"a{Enter}", 3, {"Alpha", "beta", "Apple"}},
      {"aa{Enter}", 1, {"Alpha", "beta", "Apple"}},
      {"B{Enter}", 2, {"Alpha", "beta", "Apple"}},
      {"z{Enter}", 1, {"Alpha", "beta", "Apple"}},
      // Empty texts are dropped; the others keep their numbers.
      {"{Tab}{Enter}", 4, {"", " A", "", " B"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.script);
    pc::HeadlessConsole console;
    Services s(console, pc::Settings{});
    // A script that Type turns down ends the test here, before a bar could run on partial input.
    ASSERT_TRUE(console.Type(c.script));
    EXPECT_EQ(RunBar(console, s, c.texts), c.chosen);
    EXPECT_EQ(s.Escape(), c.chosen == 0);
  }
}

TEST(MenuBar, LayoutColoursAndCursor) {
  pc::HeadlessConsole console;
  Services s(console, pc::Settings{});
  pc::Screen& screen = console.screen();
  // Read before the bar runs, because the test is that the cursor shape afterwards equals the one
  // found at the start.
  const uint8_t start = screen.CursorStart();
  console.Type("{Tab}{Tab}{Enter}");
  EXPECT_EQ(RunBar(console, s), 3);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(kBar[i]);
    int len = static_cast<int>(std::string(kBar[i]).size());
    EXPECT_EQ(TextAt(screen, kBarColumns[i], 2, len), kBar[i]);
    // Two Tabs put the highlight on index 2, the third item: 0x5F is colour 15 on 5, and the other
    // items keep 0x30, colour 0 on 3.
    uint8_t want = i == 2 ? 0x5F : 0x30;
    EXPECT_EQ(AttrAt(screen, kBarColumns[i], 2), want);
    EXPECT_EQ(AttrAt(screen, kBarColumns[i] + len - 1, 2), want);
    EXPECT_EQ(AttrAt(screen, kBarColumns[i] + len, 2), 0x07)
        << "the cell after an item is not written";
  }
  EXPECT_EQ(screen.CursorStart(), start);
  EXPECT_TRUE(screen.CursorVisible());
}

// The items are added directly instead of through RunBar, which would set the colour scheme. The
// hot letter colour goes to the first cell of an item even when that cell is a blank, as in column
// 4 here; choosing item 2 leaves item 1 unhighlighted so this can be seen.
TEST(MenuBar, MonochromeSchemeColoursHotLetters) {
  pc::HeadlessConsole console(pc::Adapter::MDA);
  Services s(console, pc::Settings{});
  s.SetMenuColors(menu::MonochromeScheme());
  for (const char* t : kBar) s.AddItem(t);
  console.Type("{Tab}{Enter}");
  EXPECT_EQ(s.RunMenu(4, 2), 2);
  EXPECT_EQ(AttrAt(console.screen(), 4, 2), 0x5B);   // hot letter 11 on 5
  EXPECT_EQ(AttrAt(console.screen(), 5, 2), 0x07);   // text 7 on 0
  EXPECT_EQ(AttrAt(console.screen(), 14, 2), 0x70);  // highlight 0 on 7
}

// Takes the 1-based position used throughout these tests and turns it into the 0-based one of the
// event; down is the state of the button after the event.
pc::MouseEvent Mouse(pc::MouseEvent::Kind kind, int column, int row, bool down) {
  return pc::MouseEvent{kind, column - 1, row - 1, down};
}

TEST(MenuBarMouse, DragAndRelease) {
  using K = pc::MouseEvent::Kind;
  struct Case {
    const char* name;
    std::vector<pc::MouseEvent> events;
    int chosen;  // the bar gets Esc when nothing was chosen
  };
  // In the drag case the press at column 4 takes item 1, the move to column 50 takes item 5
  // (columns 49 to 61), and leaving for row 10 keeps it until the release. Where the press was off
  // the bar, a release over an item is not enough to choose it.
  const Case cases[] = {
      {"click", {Mouse(K::Press, 26, 2, true), Mouse(K::Release, 26, 2, false)}, 3},
      {"drag off the bar keeps the last item",
       {Mouse(K::Press, 4, 2, true), Mouse(K::Move, 50, 2, true), Mouse(K::Move, 50, 10, true),
        Mouse(K::Release, 50, 10, false)},
       5},
      {"the cell after an item belongs to it",
       {Mouse(K::Press, 13, 2, true), Mouse(K::Release, 13, 2, false)},
       1},
      {"never over an item", {Mouse(K::Press, 40, 12, true), Mouse(K::Release, 40, 2, false)}, 0},
      {"moves without the button",
       {Mouse(K::Move, 26, 2, false), Mouse(K::Release, 26, 2, false)},
       0},
      {"row below the bar", {Mouse(K::Press, 26, 3, true), Mouse(K::Release, 26, 3, false)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::HeadlessConsole console;
    Services s(console, pc::Settings{});
    for (const pc::MouseEvent& e : c.events) console.AddMouse(e);
    EXPECT_EQ(RunBar(console, s), c.chosen);
  }
}

TEST(MenuBarMouse, HighlightFollowsThePointerWhileDown) {
  using K = pc::MouseEvent::Kind;
  pc::HeadlessConsole console;
  Services s(console, pc::Settings{});
  // Column 36 lies in item 4, which covers columns 35 to 47; row 9 is off the bar.
  console.AddMouse(Mouse(K::Press, 36, 2, true));
  console.AddMouse(Mouse(K::Move, 36, 9, true));
  // Esc arrives while the button is still down: the highlight stays where
  // the pointer last was on the bar.
  console.Type("{Pause:1}{Esc}");
  // Esc wins over the held button: the result is 0 although item 4 is still highlighted.
  EXPECT_EQ(RunBar(console, s), 0);
  EXPECT_EQ(AttrAt(console.screen(), 35, 2), 0x5F);
  EXPECT_EQ(AttrAt(console.screen(), 4, 2), 0x30);
}

TEST(MenuServices, BoxFramesAndMonochromeColours) {
  struct Case {
    pc::Adapter adapter;
    int style;
    int fg;
    uint8_t attr;
    uint8_t corners[4];  // top-left, top-right, bottom-left, bottom-right
  };
  // On the monochrome adapters the foreground is changed and the background 3 stays: 1 becomes 7
  // (0x37), 9 becomes 15 (0x3F) and 0 stays 0. VGA keeps 1 and 9 as they are. Style 3 draws the
  // same double frame as style 2.
  const Case cases[] = {
      {pc::Adapter::VGA, 1, 1, 0x31, {0xDA, 0xBF, 0xC0, 0xD9}},
      {pc::Adapter::VGA, 2, 9, 0x39, {0xC9, 0xBB, 0xC8, 0xBC}},
      {pc::Adapter::MDA, 1, 1, 0x37, {0xDA, 0xBF, 0xC0, 0xD9}},
      {pc::Adapter::Hercules, 3, 9, 0x3F, {0xC9, 0xBB, 0xC8, 0xBC}},
      {pc::Adapter::MDA, 1, 0, 0x30, {0xDA, 0xBF, 0xC0, 0xD9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pc::AdapterLabel(c.adapter) + std::string(" fg ") + std::to_string(c.fg));
    pc::HeadlessConsole console(c.adapter);
    Services s(console, pc::Settings{});
    // Unlike the background 3 of the boxes, so a DrawBox that changed the current colours would be
    // caught at the end of the case.
    s.SetColors(14, 1);
    s.DrawBox(c.style, c.fg, 3, 4, 6, 10, 5);  // rows 5-8, columns 10-15
    const pc::Screen& sc = console.screen();
    EXPECT_EQ(CharAt(sc, 10, 5), c.corners[0]);
    EXPECT_EQ(CharAt(sc, 15, 5), c.corners[1]);
    EXPECT_EQ(CharAt(sc, 10, 8), c.corners[2]);
    EXPECT_EQ(CharAt(sc, 15, 8), c.corners[3]);
    uint8_t h = c.style == 1 ? 0xC4 : 0xCD, v = c.style == 1 ? 0xB3 : 0xBA;
    EXPECT_EQ(CharAt(sc, 12, 5), h);
    EXPECT_EQ(CharAt(sc, 14, 8), h);
    EXPECT_EQ(CharAt(sc, 10, 7), v);
    EXPECT_EQ(CharAt(sc, 15, 6), v);
    EXPECT_EQ(CharAt(sc, 12, 6), ' ');
    EXPECT_EQ(AttrAt(sc, 12, 6), c.attr);
    EXPECT_EQ(AttrAt(sc, 15, 8), c.attr);
    EXPECT_EQ(AttrAt(sc, 16, 8), 0x07) << "nothing outside the box";
    EXPECT_EQ(s.CurrentColors(), (menu::ColorPair{14, 1})) << "current colours unchanged";
  }
}

TEST(MenuServices, SayWritesInCurrentColoursThenFallsBack) {
  struct Case {
    pc::Adapter adapter;
    int fg;
    uint8_t attr;
  };
  for (const Case& c : {Case{pc::Adapter::VGA, 9, 0x39}, Case{pc::Adapter::MDA, 9, 0x3F},
                        Case{pc::Adapter::CGA, 14, 0x3E}}) {
    pc::HeadlessConsole console(c.adapter);
    Services s(console, pc::Settings{});
    s.SetColors(c.fg, 3);
    // Columns 78 to 80 take "abc", and "d" goes to column 1 of row 5. The line end then moves the
    // cursor to the sixth row, which is 5 when counted from 0.
    s.Locate(78, 4);
    s.Say("abcd");  // runs on to the next row at the right edge
    const pc::Screen& sc = console.screen();
    EXPECT_EQ(TextAt(sc, 78, 4, 3), "abc");
    EXPECT_EQ(TextAt(sc, 1, 5, 1), "d");
    EXPECT_EQ(AttrAt(sc, 1, 5), c.attr);
    EXPECT_EQ(sc.CursorCol(), 0);  // CR LF after the text
    EXPECT_EQ(sc.CursorRow(), 5);
  }
}

TEST(MenuServices, KeyWaitsAndTheEscapeFlag) {
  pc::HeadlessConsole console;
  Services s(console, pc::Settings{});
  // Typed before the wait: thrown away by it. Esc during it sets the flag.
  console.Type("x{Pause:5}{Esc}{Pause:5}ab");
  // The wait ends on the Esc at tick 5, which leaves "a" and "b" queued.
  s.WaitKey();
  EXPECT_TRUE(s.Escape());
  EXPECT_EQ(console.PendingEvents(), 2u);
  // The clock goes from 5 to 35, past the moment when "ab" is due, yet a delay takes no keys: they
  // stay until DrainKeys.
  s.DelayTicks(30);
  EXPECT_EQ(console.Now(), 35u);
  s.DrainKeys();
  EXPECT_FALSE(s.Escape());
  EXPECT_EQ(console.PendingEvents(), 0u);
}

TEST(MenuServices, AdapterNames) {
  const std::pair<pc::Adapter, const char*> cases[] = {
      {pc::Adapter::MDA, "Mono"}, {pc::Adapter::Hercules, "Mono"}, {pc::Adapter::CGA, "CGA"},
      {pc::Adapter::EGA, "EGA"},  {pc::Adapter::MCGA, "MCGA"},     {pc::Adapter::VGA, "VGA"}};
  for (auto [adapter, name] : cases) {
    pc::HeadlessConsole console(adapter);
    Services s(console, pc::Settings{});
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(s.AdapterName(), name);
  }
}

}  // namespace
