/*
 * Runs the whole menu on a headless console with scripted keys and checks the screens recorded on
 * the way. Each test prepares a scratch folder, the machine figures or settings it needs and the
 * keys, turns recording on, and only then calls MenuMain. Afterwards it picks screens by what the
 * program was waiting for: the first one recorded is the opening bar, a delay of a known length
 * belongs to a notice, a prompt may follow that delay, and a bar return is the bar drawn again.
 * Columns and rows count from 1.
 */
#include "menu/menu.h"

#include <gtest/gtest.h>

#include "menu_test_support.h"

namespace {

using menu_test::AttrAt;
using menu_test::BarReturns;
using menu_test::CharAt;
using menu_test::Delays;
using menu_test::PromptAfterDelay;
using menu_test::RowAt;
using menu_test::ScratchFolder;
using menu_test::TextAt;

// Every cell shows black: a blank on black, or black on black (an erase
// box leaves its invisible frame behind).
bool RowsBlank(const pc::Screen& s, int first, int last, int left, int right) {
  for (int row = first; row <= last; ++row)
    for (int col = left; col <= right; ++col) {
      uint8_t attr = AttrAt(s, col, row);
      // The mask 0x70 is the background and 0x0F the text colour: a blank with 0x07 passes, a
      // frame character with 0x00 passes, but a blank with 0x30 fails.
      if ((attr & 0x70) != 0 || (CharAt(s, col, row) != ' ' && (attr & 0x0F) != 0)) return false;
    }
  return true;
}

// The text stands at (column, row).
std::string At(const pc::Screen& s, int column, int row, const std::string& text) {
  // Reads just as many cells as the text has, so whatever follows on the row goes unchecked unless
  // the expected text carries trailing blanks.
  return TextAt(s, column, row, static_cast<int>(text.size()));
}

TEST(StartMenu, ScreenAfterStartUp) {
  ScratchFolder dir;
  pc::HeadlessConsole console;
  console.SetFiles(&dir.files());
  console.RecordScreens(true);
  pc::FakeSystem& sys = console.fake_system();
  sys.largest_free_block = 601088;
  // In bytes the C line would take 76 characters against the 72 inside the frame, so it is
  // expected in KB; D is small enough to stay in bytes.
  sys.drives = {{'C', {21474836480ULL, 42949672960ULL}}, {'D', {1000, 2000}}};
  sys.xms = 15728640;
  console.Type("{Esc}");
  EXPECT_EQ(menu::MenuMain(console, dir.Settings()), 0);

  // The one wait: the bar's, ended by the Esc.
  ASSERT_EQ(console.RecordedScreens().size(), 1u);
  const pc::Screen& s = console.RecordedScreens()[0].screen;
  EXPECT_EQ(CharAt(s, 1, 1), 0xDA);
  EXPECT_EQ(CharAt(s, 79, 1), 0xBF);
  EXPECT_EQ(CharAt(s, 1, 3), 0xC0);
  EXPECT_EQ(CharAt(s, 79, 3), 0xD9);
  EXPECT_EQ(AttrAt(s, 1, 1), 0x30);
  EXPECT_EQ(At(s, 15, 3, " Tap the space bar to step through the menu items "),
            " Tap the space bar to step through the menu items ");
  EXPECT_EQ(AttrAt(s, 15, 3), 0x3F);
  // The caption is set into the bottom line of the top box: column 14 still shows the line, and
  // the text starts at 15.
  EXPECT_EQ(CharAt(s, 14, 3), 0xC4);
  EXPECT_EQ(At(s, 4, 2, " Quor II "), " Quor II ");
  EXPECT_EQ(AttrAt(s, 4, 2), 0x5F);
  EXPECT_EQ(At(s, 68, 2, " TSC Info "), " TSC Info ");
  EXPECT_EQ(AttrAt(s, 68, 2), 0x30);
  EXPECT_TRUE(s.Blinking());

  EXPECT_EQ(CharAt(s, 2, 8), 0xC9);
  EXPECT_EQ(CharAt(s, 77, 18), 0xBC);
  EXPECT_EQ(At(s, 5, 9, "You have 601,088 bytes of DOS RAM available. Adaptor is VGA."),
            "You have 601,088 bytes of DOS RAM available. Adaptor is VGA.");
  EXPECT_EQ(AttrAt(s, 5, 9), 0x3F);
  EXPECT_EQ(At(s, 5, 10, "You have no EMS."), "You have no EMS.");
  EXPECT_EQ(At(s, 5, 12, "You have 15,728,640 bytes of eXtended memory available."),
            "You have 15,728,640 bytes of eXtended memory available.");
  // In bytes the line would run over the frame.
  EXPECT_EQ(At(s, 5, 14, "You have 20,971,520 KB available of 41,943,040 KB on your 'C' drive.   "),
            "You have 20,971,520 KB available of 41,943,040 KB on your 'C' drive.   ");
  EXPECT_EQ(CharAt(s, 77, 14), 0xBA);
  EXPECT_EQ(At(s, 5, 15, "You have 1,000 bytes available of 2,000 on your 'D' drive."),
            "You have 1,000 bytes available of 2,000 on your 'D' drive.");
  // Row 16 belongs to drive E, which this machine lacks.
  EXPECT_EQ(TextAt(s, 5, 16, 20), std::string(20, ' '));

  // Esc in the bar: the screen is cleared.
  EXPECT_EQ(console.screen().DumpText(), pc::Screen().DumpText());
  // Text alone would not do: a blank left on a coloured background looks the same in the text
  // dump.
  EXPECT_EQ(console.screen().DumpAttrs(), pc::Screen().DumpAttrs());
}

struct NoticeCase {
  const char* name;
  const char* keys;  // reaching the item
  // Has to differ from the other waits of the run, as the test finds the notice's screen by the
  // length of its delay.
  uint32_t delay;
  int title_column;
  const char* title;
  int prompt_row;  // 0: a short notice
  int box_height;
  int box_width;
  int box_left;
  int last_body_row;
  const char* last_body_line;
};

// The keys start from item 1 and also cover the ways of moving: Tab, Right and Space each step one
// item on, and End goes to the last.
const NoticeCase kNotices[] = {
    {"Quor II", "{Enter}", 30, 38, "Quor is not installed.", 0, 3, 58, 20, 0, ""},
    {"Letters", "{Tab}{Enter}", 30, 33, "The letter editor is not installed.", 0, 3, 58, 20, 0, ""},
    {"ED", "{End}{Left}{Enter}", 30, 32, "The KVT editor is not installed.", 0, 3, 58, 20, 0, ""},
    {"Personal", "{Tab}{Tab}{Enter}", 60, 32, "Personal Quor is not installed.", 14, 9, 60, 18, 12,
     "deals with your contacts rather than Congress."},
    {"Update Data", "{Right}{Right}{Right}{Enter}", 60, 36, "Quor-E is not installed.", 13, 8, 60,
     18, 11, "your own people can keep Quor data current internally."},
    {"Print pages", "{Space}{Space}{Space}{Space}{Enter}", 60, 35, "Quor-P is not installed.", 18,
     13, 61, 18, 16, "changes occur."},
};

TEST(StartMenu, NoticesOfMissingProgramsThenTheBarAgain) {
  for (const NoticeCase& c : kNotices) {
    SCOPED_TRACE(c.name);
    // The folder stays empty, so none of the programs is found and each item answers with its
    // notice.
    ScratchFolder dir;
    pc::HeadlessConsole console;
    console.SetFiles(&dir.files());
    console.RecordScreens(true);
    // Keys typed while a notice shows are thrown away (Tab Enter would
    // choose item 2); Esc at a long notice's prompt only leaves the notice.
    std::string keys = std::string(c.keys) + "{Pause:5}{Tab}{Enter}";
    // The first pause of 5 falls within the delay of 30 or 60; the further 80 goes past it, so
    // this Esc meets the prompt.
    if (c.prompt_row) keys += "{Pause:80}{Esc}{Pause:1}{Tab}{Enter}";
    console.Type(keys);
    EXPECT_EQ(menu::MenuMain(console, dir.Settings()), 0);

    auto delays = Delays(console, c.delay);
    ASSERT_EQ(delays.size(), 1u);
    const pc::Screen& s = delays[0]->screen;
    // Both edges count as part of the box: left 18 and width 60 end at column 77, top 6 and height
    // 9 at row 14. For a long notice that bottom row is also the prompt's.
    int right = c.box_left + c.box_width - 1, bottom = 6 + c.box_height - 1;
    EXPECT_EQ(CharAt(s, c.box_left, 6), 0xDA);
    EXPECT_EQ(CharAt(s, right, bottom), 0xD9);
    EXPECT_EQ(AttrAt(s, right, bottom), 0x30);
    EXPECT_EQ(At(s, c.title_column, 7, c.title), c.title);
    EXPECT_EQ(AttrAt(s, c.title_column, 7), 0x3F);
    // Only the strip left of the box can show this, since the box itself covers the rest of the
    // old report from column 18 or 20 on.
    EXPECT_TRUE(RowsBlank(s, 8, 18, 2, 17)) << "the report area is erased first";
    if (c.prompt_row) {
      EXPECT_EQ(At(s, 21, c.last_body_row, c.last_body_line), c.last_body_line);
      const menu_test::Shot* prompt = PromptAfterDelay(console, c.delay);
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(TextAt(prompt->screen, 25, c.prompt_row, 26), " Press any key to proceed ");
      EXPECT_EQ(CharAt(prompt->screen, 24, c.prompt_row), 0xC4);
    }

    // Back at the bar with item 1 highlighted, the notice erased; the bar
    // then ends on the Esc of a user who has typed nothing more.
    auto returns = BarReturns(console);
    // Had a thrown-away Tab Enter reached the bar, it would have opened a second notice and
    // brought the bar back twice.
    ASSERT_EQ(returns.size(), 1u);
    const pc::Screen& after = returns[0]->screen;
    EXPECT_EQ(AttrAt(after, 4, 2), 0x5F);
    EXPECT_EQ(AttrAt(after, 14, 2), 0x30);
    EXPECT_TRUE(RowsBlank(after, 6, 18, 2, 78));
    EXPECT_EQ(console.ExhaustedReads(), 1);
  }
}

TEST(StartMenu, TheFirstChoiceErasesTheReportOfATodaysDisk) {
  ScratchFolder dir;
  pc::HeadlessConsole console;
  console.SetFiles(&dir.files());
  console.RecordScreens(true);
  // In bytes this line would be 77 characters long and, starting at column 5, would run through
  // the frame to the screen's edge.
  console.fake_system().drives = {{'C', {81143349248ULL, 270553174016ULL}}};
  console.Type("{Enter}{Pause:40}");
  EXPECT_EQ(menu::MenuMain(console, dir.Settings()), 0);
  auto returns = BarReturns(console);
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_EQ(CharAt(console.RecordedScreens()[0].screen, 77, 14), 0xBA)
      << "the drive's row stays inside the frame";
  // Goes on to column 80, beyond the frame at 77, to catch anything a long drive line might have
  // left there.
  EXPECT_TRUE(RowsBlank(returns[0]->screen, 8, 18, 2, 80));
}

TEST(StartMenu, ContactWindow) {
  struct Case {
    const char* key_at_prompt;
    size_t bars;  // Esc at the prompt ends the program
  };
  for (const Case& c : {Case{"{Esc}", 1}, Case{"x", 2}}) {
    SCOPED_TRACE(c.key_at_prompt);
    ScratchFolder dir;
    pc::HeadlessConsole console;
    console.SetFiles(&dir.files());
    console.RecordScreens(true);
    // The pause of 70 outlasts the window's delay of 60, so the key is read by the prompt and not
    // thrown away with the early ones.
    console.Type(std::string("{End}{Enter}{Pause:70}") + c.key_at_prompt);
    EXPECT_EQ(menu::MenuMain(console, dir.Settings()), 0);
    // BarReturns leaves out the bar's first appearance, hence the 1: Esc gives 1 + 0, any other
    // key 1 + 1.
    EXPECT_EQ(1 + BarReturns(console).size(), c.bars);

    auto delays = Delays(console, 60);
    ASSERT_EQ(delays.size(), 1u);
    const pc::Screen& s = delays[0]->screen;
    EXPECT_EQ(CharAt(s, 18, 6), 0xDA);
    EXPECT_EQ(CharAt(s, 63, 15), 0xD9);
    EXPECT_EQ(At(s, 25, 7, "TSC(Tornvale Software Corporation)"),
              "TSC(Tornvale Software Corporation)");
    EXPECT_EQ(At(s, 32, 8, "may be contacted by:"), "may be contacted by:");
    EXPECT_EQ(At(s, 30, 10, "Voice:"), "Voice:");
    EXPECT_EQ(At(s, 32, 11, "Fax:"), "Fax:");
    EXPECT_EQ(At(s, 31, 12, "Mail:"), "Mail:");
    // The labels start in different columns but all end at 35, so the values line up at 36; a
    // value too long would overwrite the side at 63.
    for (int row = 10; row <= 13; ++row) {
      EXPECT_NE(CharAt(s, 36, row), ' ') << row;  // each value starts right after its label
      EXPECT_EQ(CharAt(s, 63, row), 0xB3) << "the values fit inside the window";
    }
    const menu_test::Shot* prompt = PromptAfterDelay(console, 60);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(At(prompt->screen, 25, 15, " Press any key to proceed "),
              " Press any key to proceed ");
    // After Esc there is no bar return, and index 0 would be out of range.
    if (c.bars == 2) {
      const pc::Screen& after = BarReturns(console)[0]->screen;
      EXPECT_TRUE(RowsBlank(after, 6, 15, 18, 65)) << "erased two columns wider";
    }
  }
}

TEST(StartMenu, MonochromeBarKeepsBoxAndTextColours) {
  ScratchFolder dir;
  pc::HeadlessConsole console(pc::Adapter::Hercules);
  console.RecordScreens(true);
  console.Type("{Esc}");
  EXPECT_EQ(menu::MenuMain(console, dir.Settings()), 0);
  ASSERT_FALSE(console.RecordedScreens().empty());
  const pc::Screen& s = console.RecordedScreens()[0].screen;
  // On a monochrome adapter the bar has colours of its own, while the box and caption below keep
  // the 0x30 and 0x3F they have on VGA.
  EXPECT_EQ(AttrAt(s, 4, 2), 0x70);   // highlight 0 on 7
  EXPECT_EQ(AttrAt(s, 14, 2), 0x5B);  // hot letter 11 on 5
  EXPECT_EQ(AttrAt(s, 15, 2), 0x07);  // item text 7 on 0
  EXPECT_EQ(AttrAt(s, 1, 1), 0x30);
  EXPECT_EQ(AttrAt(s, 15, 3), 0x3F);
  // The search leaves out the number, as this test sets no free memory figure.
  EXPECT_NE(RowAt(s, 9).find(" bytes of DOS RAM available. Adaptor is Mono."), std::string::npos);
}

TEST(StartMenu, AProgramThatCannotBeFoundLeavesAMessage) {
  ScratchFolder dir;
  // With this file there the second item counts as installed, so the menu goes on to run it
  // through chain instead of showing the notice.
  dir.Write("w.exe", "");
  pc::Settings settings = dir.Settings();
  // PATH is set but names a folder that was never made, so chain is not found and the extra "Path
  // not found." line does not appear.
  settings.Set("PATH", (dir.Path() + "/empty").c_str());
  pc::HeadlessConsole console;
  console.SetFiles(&dir.files());
  console.RecordScreens(true);
  console.Type("{Tab}{Enter}");
  EXPECT_EQ(menu::MenuMain(console, settings), 0);
  auto returns = BarReturns(console);
  ASSERT_EQ(returns.size(), 1u);
  // Row 4 is the first below the top box and bar, so drawing them again leaves the message
  // readable.
  EXPECT_EQ(RowAt(returns[0]->screen, 4), "Unable to run chain");
  EXPECT_EQ(AttrAt(returns[0]->screen, 4, 2), 0x5F);
}

}  // namespace
