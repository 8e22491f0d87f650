/*
 * Opens the error window through ShowError and checks its frame, texts and colours while it waits
 * for a key. ShowError returns with the window gone, so that state is taken from the screens the
 * console recorded. Afterwards the old screen has to be back and exactly one key gone from the
 * queue.
 */
#include "korrekt3/dialog/error_window.h"

#include <gtest/gtest.h>

#include <string>

#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"

namespace korrekt3 {
namespace {

std::string Cells(const pc::Screen& screen, int col, int row, size_t n) {
  std::string text;
  for (int c = col; c < col + static_cast<int>(n); ++c)
    text.push_back(static_cast<char>(screen.At(c, row).ch));
  return text;
}

TEST(DictionaryErrorWindow, Layout) {
  const struct {
    std::string message;
    // A message of 76 characters from column 2 ends at 77, and the frame then takes the whole row
    // from 0 to 79; the 100-character one is cut to those 76. "Short" still gets a frame of 41
    // columns.
    int left, right;                         // the frame's columns
    int title_col, message_col, prompt_col;  // screen columns
    std::string shown;
  } cases[] = {
      {"Can not open the dictionary data file.", 18, 60, 30, 20, 26,
       "Can not open the dictionary data file."},
      {"Short", 19, 59, 30, 36, 26, "Short"},
      {std::string(76, 'm'), 0, 79, 31, 2, 27, std::string(76, 'm')},
      {std::string(70, 'n') + std::string(30, 'x'), 0, 79, 31, 2, 27,
       std::string(70, 'n') + std::string(6, 'x')},
  };
  for (const auto& c : cases) {
    pc::HeadlessConsole console;
    console.screen().Clear(0x07);
    // A copy, taken before the window opens, to compare text and colours with after it has closed.
    const pc::Screen before = console.screen();
    Session s(console);
    console.Type("x");
    console.RecordScreens(true);
    ShowError(s, c.message);
    // The window as the one key read found it: it waits for nothing else.
    ASSERT_EQ(console.RecordedScreens().size(), 1u) << c.message;
    ASSERT_EQ(console.RecordedScreens()[0].wait, pc::HeadlessConsole::Wait::Key) << c.message;
    const pc::Screen& at = console.RecordedScreens()[0].screen;
    const std::string& name = c.message;
    EXPECT_EQ(at.At(c.left, 8).ch, 0xDA) << name;
    EXPECT_EQ(at.At(c.right, 8).ch, 0xBF) << name;
    EXPECT_EQ(at.At(c.left, 14).ch, 0xC0) << name;
    EXPECT_EQ(at.At(c.right, 14).ch, 0xD9) << name;
    EXPECT_EQ(at.At(c.left, 8).attr, 0x4E) << name;
    if (c.left > 0) {
      EXPECT_EQ(at.At(c.left - 1, 8).ch, ' ') << name;
    }
    EXPECT_EQ(Cells(at, c.title_col, 9, 17), "KORREKTURA3 ERROR") << name;
    EXPECT_EQ(Cells(at, c.message_col, 11, c.shown.size()), c.shown) << name;
    EXPECT_EQ(at.At(c.message_col + static_cast<int>(c.shown.size()), 11).ch, ' ') << name;
    EXPECT_EQ(Cells(at, c.prompt_col, 13, 25), "Press Any Key To Continue") << name;
    for (int row = 9; row <= 13; ++row) EXPECT_EQ(at.At(c.left + 1, row).attr, 0x4F) << name;
    EXPECT_EQ(at.At(c.message_col, 11).attr, 0x4F) << name;
    EXPECT_EQ(console.screen().DumpText(), before.DumpText()) << "closed again: " << name;
    EXPECT_EQ(console.screen().DumpAttrs(), before.DumpAttrs()) << name;
  }
}

TEST(DictionaryErrorWindow, ConsumesOneKeyPress) {
  for (const char* script : {"{Down}x", "{F2}x", "qx", "{Enter}x"}) {
    pc::HeadlessConsole console;
    Session s(console);
    console.Type(script);
    ShowError(s, "Error reading the main dictionary");
    // The x must be the next character read: a key taken only in part, or two keys taken, would
    // give something else here.
    EXPECT_EQ(s.dos.ReadChar(), 'x') << script;
  }
}

}  // namespace
}  // namespace korrekt3
