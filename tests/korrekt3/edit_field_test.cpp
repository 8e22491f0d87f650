/*
 * Drives the one-line text entry with scripted keys on a headless console and compares the buffer,
 * the drawn cells, the cursor and the unread keys with the expected ones. Field builds the console
 * and window; Edit wraps one whole entry around it and returns an Outcome for the largest table.
 * The other tests call EditField or EditText themselves, because they set options, pass a special
 * buffer or look at the window while it is open. The script has to be queued before the call,
 * which returns only when the entry has ended.
 */
#include "korrekt3/dialog/edit_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "pc/headless/headless.h"

namespace korrekt3 {
namespace {

// The field is put at column 5, row 3 of a frameless full-screen window.
constexpr int kColumn = 5, kRow = 3;

// That window on a headless console, the cursor on the field, closed again
// at the end.
struct Field {
  Field() : windows(console.screen()), handle(windows.OpenWindow(WindowDef{})) {
    windows.GotoXY(kColumn, kRow);
  }
  ~Field() { windows.CloseWindow(handle); }

  // The order of these members matters: windows is built from the console's screen and handle from
  // windows. They are destroyed in reverse, after the destructor's body has closed the window.
  pc::HeadlessConsole console;
  WindowService windows;
  WindowHandle handle;
};

struct Outcome {
  std::string text;     // what the buffer holds on return
  std::string shown;    // the field's cells afterwards
  bool terminated;      // a 0 right behind the text
  bool cursor_visible;  // after the return
  // Keys left in the queue plus reads made after it ran dry. Zero means the entry read exactly its
  // script: stopping early leaves keys, reading on adds to the second count.
  int unread_keys;
};

// Runs one entry from start in a field of width characters. The buffer has 40 bytes and the field
// gets width + 1 of them, so width may be 39 at most.
Outcome Edit(const std::string& start, uint16_t width, const std::string& script) {
  Field field;
  pc::HeadlessConsole& console = field.console;
  WindowService& windows = field.windows;
  // A longer text in the field's cells before, to see that the field wipes it.
  windows.WriteAt(kColumn, kRow, std::string(30, '#'), 30);
  EXPECT_TRUE(console.Type(script)) << script;

  // A start longer than the width leaves no 0 inside the span: with "abcdefghij" and width 5 the
  // field gets the six bytes abcdef and has to cut and end the text itself.
  std::array<char, 40> buffer{};
  std::memcpy(buffer.data(), start.data(), std::min(start.size(), buffer.size()));
  EditField(windows, console.keyboard(), std::span<char>(buffer.data(), width + 1u), width);

  Outcome r;
  // Bounded, since a missing 0 must not send the count past the span. It would give width + 1
  // here, and the size test on the next line then fails before the buffer is indexed.
  r.text = std::string(buffer.data(), strnlen(buffer.data(), width + 1u));
  r.terminated = r.text.size() <= width && buffer[r.text.size()] == 0;
  // Window positions count from 1 and screen cells from 0, hence the two subtractions.
  r.shown = console.screen().RowText(kRow - 1).substr(kColumn - 1, width);
  r.cursor_visible = console.screen().CursorVisible();
  r.unread_keys = static_cast<int>(console.PendingEvents()) + console.ExhaustedReads();
  return r;
}

TEST(EditField, Keys) {
  struct Case {
    const char* name;
    const char* start;
    uint16_t width;
    const char* keys;
    const char* result;
  };
  // Word left from inside a word goes to the start of the word before it: in "ab cd", End and Left
  // reach the d at offset 4 and Ctrl+Left goes to 0. From offset 5, behind the text, it stops at
  // 3, the start of cd. Esc on a changed text brings the start back with the cursor at 0 and stays
  // in the field, so XY, Esc, Z, Enter over "ab" gives "Zab".
  const Case cases[] = {
      {"enter keeps the text", "word", 20, "{Enter}", "word"},
      {"enter mid-text takes all", "word", 20, "{Right}{Right}{Enter}", "word"},
      {"typing inserts at the cursor", "word", 20, "{Right}XY{Enter}", "wXYord"},
      {"typing at the end appends", "word", 20, "{End}s{Enter}", "words"},
      {"a trailing blank belongs to the text", "ab", 20, "{End} {Enter}", "ab "},
      {"full field takes nothing", "abcde", 5, "{End}XY{Right}{Home}Z{Enter}", "abcde"},
      {"insert fills a field to the brim", "abcd", 5, "{Right}XY{Enter}", "aXbcd"},
      {"backspace deletes before", "abcd", 20, "{Right}{Right}{Backspace}{Enter}", "acd"},
      {"backspace at 0 does nothing", "abcd", 20, "{Backspace}{Enter}", "abcd"},
      {"del deletes under", "abcd", 20, "{Right}{Del}{Enter}", "acd"},
      {"del at the end does nothing", "abcd", 20, "{End}{Del}{Enter}", "abcd"},
      {"del in a full field", "abcde", 5, "{Del}{End}X{Enter}", "bcdeX"},
      {"left at 0 does nothing", "ab", 20, "{Left}X{Enter}", "Xab"},
      {"right stops at the end", "ab", 20, "{Right}{Right}{Right}{Right}X{Enter}", "abX"},
      {"home", "ab", 20, "{End}{Home}X{Enter}", "Xab"},
      {"ctrl+end at 0 empties", "abcd", 20, "{Ctrl+End}{Enter}", ""},
      {"ctrl+end cuts the rest", "abcd", 20, "{Right}{Right}{Ctrl+End}X{Enter}", "abX"},
      {"ctrl+home clears", "abcd", 20, "{End}{Ctrl+Home}X{Enter}", "X"},
      {"word left from the last letter", "ab cd", 20, "{End}{Left}{Ctrl+Left}X{Enter}", "Xab cd"},
      {"word left from the blank behind", "ab cd", 20, "{End}{Ctrl+Left}X{Enter}", "ab Xcd"},
      {"word left from inside the third word", "ab cd ef", 20, "{End}{Left}{Ctrl+Left}X{Enter}",
       "ab Xcd ef"},
      {"word left over a leading blank", " ab", 20, "{End}{Ctrl+Left}{Ctrl+Left}X{Enter}", "X ab"},
      {"word left from the end of a full field", "ab cd", 5, "{End}{Ctrl+Left}{Del}{Enter}",
       "ab d"},
      {"word right", "ab cd", 20, "{Ctrl+Right}X{Enter}", "ab Xcd"},
      {"word right over blanks", "ab   cd", 20, "{Right}{Ctrl+Right}X{Enter}", "ab   Xcd"},
      {"word right to the end", "ab cd", 20, "{Ctrl+Right}{Ctrl+Right}{Ctrl+Right}X{Enter}",
       "ab cdX"},
      {"esc on an unchanged text leaves", "word", 20, "{End}{Esc}", "word"},
      {"esc on an empty text leaves", "", 20, "{Esc}", ""},
      {"enter on an empty text", "", 20, "{Enter}", ""},
      {"esc restores, cursor at 0", "ab", 20, "{End}XY{Esc}Z{Enter}", "Zab"},
      {"esc twice returns the start", "ab", 20, "{Ctrl+Home}xyz{Esc}{Esc}", "ab"},
      {"esc after deleting all", "ab", 20, "{Del}{Del}{Esc}{Esc}", "ab"},
      {"long start is cut to the width", "abcdefghij", 5, "{Enter}", "abcde"},
      // Unchanged means as the field showed it, so a cut text can be left too.
      {"long start: esc on the cut text leaves", "abcdefghij", 5, "{Esc}", "abcde"},
      {"long start: esc restores the cut text, then leaves", "abcdefghij", 5, "{Del}{Esc}{Esc}",
       "abcde"},
      {"keys left to us do nothing", "abcd", 20,
       "{Right}{Up}{Down}{PgUp}{PgDn}{Ctrl+PgUp}{Ctrl+PgDn}{F1}{F2}{F3}{F4}{F5}{Ins}{ShiftTab}X"
       "{Enter}",
       "aXbcd"},
      {"224 is a character, not a lead", "ab", 20, "\xe0x{Enter}", "\xe0xab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r = Edit(c.start, c.width, c.keys);
    EXPECT_EQ(r.text, c.result);
    EXPECT_TRUE(r.terminated);
    // The field must blank its cells behind the text up to the full width: "abX" in 20 cells is
    // followed by 17 blanks, and a # left from Edit would show here.
    std::string padded = c.result;
    padded.resize(c.width, ' ');
    EXPECT_EQ(r.shown, padded);
    EXPECT_FALSE(r.cursor_visible);
    EXPECT_EQ(r.unread_keys, 0);
  }
}

TEST(EditField, CursorFollowsTheEntry) {
  Field field;
  WindowService& windows = field.windows;
  ASSERT_TRUE(field.console.Type("{End}{Left}"));
  // The key after the script answers Esc over the unchanged text, so the
  // entry ends; the cursor stands where the last key left it.
  char buffer[21] = "abc";
  EditField(windows, field.console.keyboard(), buffer, 20);
  EXPECT_EQ(windows.WhereX(), kColumn + 2);
  EXPECT_EQ(windows.WhereY(), kRow);
  EXPECT_STREQ(buffer, "abc");
}

TEST(EditField, ControlCharactersAreRefused) {
  struct Case {
    const char* name;
    std::string keys;
    const char* result;
    int refused;
  };
  // Codes 31 and 127 are refused while 32 goes in, and a refused key leaves the entry running. The
  // last expected text is split into two literals because a hex escape takes in all hex digits
  // after it, here the a and the b.
  const Case cases[] = {
      {"ctrl+z", "{End}\x1a{Enter}", "ab", 1},
      {"tab and ctrl+a", "{Tab}\x01x{Enter}", "xab", 2},
      {"code 127", "\x7f{Enter}", "ab", 1},
      {"code 31, then 32", "\x1f {Enter}", " ab", 1},
      {"letters of the upper half are taken", "\x81\xe9{Enter}",
       "\x81\xe9"
       "ab",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field field;
    ASSERT_TRUE(field.console.Type(c.keys));
    char buffer[21] = "ab";
    int refused = 0;
    FieldOptions options;
    options.refuse = [&refused] { ++refused; };
    EXPECT_TRUE(EditField(field.windows, field.console.keyboard(), buffer, 20, options));
    EXPECT_STREQ(buffer, c.result);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(field.console.PendingEvents(), 0u);
  }
}

TEST(EditField, StopEndsTheEntryAsItStands) {
  Field field;
  ASSERT_TRUE(field.console.Type("{End}xy{Enter}"));
  char buffer[21] = "ab";
  int asked = 0;
  FieldOptions options;
  // Asked before each key is read: the first call lets End through, the second x, the third ends
  // the entry with y and Enter still queued. The x stays in the buffer, as a stop does not restore
  // the start.
  options.stop = [&asked] { return ++asked > 2; };  // after two keys
  EXPECT_FALSE(EditField(field.windows, field.console.keyboard(), buffer, 20, options));
  EXPECT_STREQ(buffer, "abx");
  EXPECT_EQ(field.console.PendingEvents(), 2u) << "no key read after the stop";
  EXPECT_FALSE(field.console.screen().CursorVisible());
}

// A field the window cuts: only its first cells are drawn, the cursor only
// over them, and nothing lands past them (on the frame of a cut window).
TEST(EditField, ShownCellsOnly) {
  struct Case {
    int shown;
    const char* keys;
    const char* cells;  // the 8 cells from the field's start
    bool cursor_on_z;   // the cursor shown while the key after "z" was read
  };
  const Case cases[] = {
      {3, "{End}z{Enter}", "abz#####", false},
      {3, "z{Enter}", "zab#####", true},
      {0, "z{Enter}", "########", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Field field;
    field.windows.WriteAt(kColumn, kRow, std::string(30, '#'), 30);
    field.console.RecordScreens(true);
    ASSERT_TRUE(field.console.Type(c.keys));
    char buffer[21] = "ab";
    FieldOptions options;
    options.column = kColumn;
    options.row = kRow;
    options.shown = c.shown;
    EditField(field.windows, field.console.keyboard(), buffer, 20, options);
    EXPECT_STREQ(buffer, std::string(c.keys).find("{End}") == 0 ? "abz" : "zab");
    EXPECT_EQ(field.console.screen().RowText(kRow - 1).substr(kColumn - 1, 8), c.cells);
    const auto& seen = field.console.RecordedScreens();
    ASSERT_GE(seen.size(), 2u);
    // Screens are recorded when a key is awaited, so the last one belongs to Enter, after z. With
    // three cells shown, the cursor at offset 3 behind "abz" has no cell and is hidden, while
    // offset 1 in "zab" has one.
    EXPECT_EQ(seen.back().screen.CursorVisible(), c.cursor_on_z);
  }
}

// The text as characters: a letter with its marks is one, what the options
// refuse beeps, and the field shows one cell a character.
TEST(EditText, EditsCharactersNotBytes) {
  struct Case {
    const char* name;
    std::string start;
    uint16_t width;
    std::string keys, result;
    int refused;
  } cases[] = {
      {"a mark goes with its letter", "a\u0301bc", 20, "{Right}{Del}{Enter}", "a\u0301c", 0},
      {"backspace takes both", "xa\u0301", 20, "{End}{Backspace}{Enter}", "x", 0},
      {"a mark typed joins the letter", "ab", 20, "{End}{U+0308}{Enter}", "ab\u0308", 0},
      {"a mark with no letter before it is refused", "ab", 20, "{U+0308}{Enter}", "ab", 1},
      {"characters beyond code page 437", "", 20, "{U+0141}{U+20AC}{U+1F600}{Enter}",
       "\u0141\u20AC\U0001F600", 0},
      {"what the text may not hold is refused", "", 20, "a{U+0416}b{Enter}", "ab", 1},
      {"past the byte limit too", "", 20, "abcdefgh{U+00E9}{Enter}", "abcdefgh", 1},
      {"the width counts characters", "\u00E9\u00E9\u00E9", 3, "{End}x{Enter}",
       "\u00E9\u00E9\u00E9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field field;
    ASSERT_TRUE(field.console.Type(c.keys));
    std::string text = c.start;
    int refused = 0;
    FieldOptions options;
    options.refuse = [&refused] { ++refused; };
    options.can_hold = [](char32_t code) { return code != U'\u0416'; };
    // Three characters of 2, 3 and 4 bytes fill the limit exactly. After "abcdefgh" the two bytes
    // of U+00E9 would make 10, so it is refused. A full width is different: x after three
    // characters of three is dropped without a call to refuse.
    options.byte_limit = 9;
    EXPECT_TRUE(EditText(field.windows, field.console.keyboard(), text, c.width, options));
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(field.console.PendingEvents(), 0u);
  }
  // One cell a character, drawn as the character.
  Field field;
  ASSERT_TRUE(field.console.Type("{Enter}"));
  std::string text = "\u2019e\u0301\u0141";
  EditText(field.windows, field.console.keyboard(), text, 5);
  // find counts bytes; the result equals the column because the four cells before the field are
  // one-byte blanks. The e and its mark come out as the single character U+00E9, and two blanks
  // fill the width of 5.
  EXPECT_EQ(field.console.screen().RowUtf8(kRow - 1).find("\u2019\u00E9\u0141  "),
            static_cast<size_t>(kColumn - 1));
}

TEST(EditField, NarrowBufferNarrowsTheField) {
  Field field;
  ASSERT_TRUE(field.console.Type("{End}xyz{Enter}"));
  // Four bytes hold three characters and the 0, so the width of 20 shrinks to 3: d is cut, and xyz
  // finds no room.
  std::array<char, 4> buffer{'a', 'b', 'c', 'd'};  // no terminator at all
  EditField(field.windows, field.console.keyboard(), buffer, 20);
  EXPECT_EQ(std::string(buffer.data(), 3), "abc");
  EXPECT_EQ(buffer[3], 0);
}

}  // namespace
}  // namespace korrekt3
