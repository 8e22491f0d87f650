#include "korrekt3/dialog/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

// Colours that differ in both halves, so every cell tells which was used.
constexpr uint16_t kWindow = 0x1E, kBar = 0x20, kHot = 0x24, kSuggestion = 0x17, kHighlight = 0x70;

// The dialog at its automatic place for a word in the upper half: screen
// column 8, row 15.
constexpr int kLeft = 8, kTop = 15;
constexpr const char* kMoveMessage = "Use Arrow Keys To Move Window;  Press <ENTER> To Continue";

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : s(console) {
    console.RecordScreens(true);
    s.Dialog.WindowColour = kWindow;
    s.Dialog.BarColour = kBar;
    s.Dialog.BarHotColour = kHot;
    s.Dialog.SuggestionColour = kSuggestion;
    s.Dialog.HighlightColour = kHighlight;
    s.Dialog.AutoPlace = true;
    s.CurrentLineRow = 3;
  }

  void Suggest(const std::vector<std::string>& words) {
    s.Suggestions = {};
    for (size_t i = 0; i < words.size(); ++i) words[i].copy(s.Suggestions.slots[i].data(), 26);
    s.Suggestions.count = static_cast<uint16_t>(words.size());
  }

  // Runs one dialog, its decision left in verdict; false when a key script
  // was bad or not used up.
  bool Run(const std::string& keys, const std::string& word = "wrod",
           const std::string& addForm = "wrod") {
    if (!console.Type(keys)) return false;
    verdict = ShowCorrectionDialog(s, word, addForm);
    return console.PendingEvents() == 0 && console.ExhaustedReads() == 0;
  }

  // The screen before key i was read (the dialog waits for nothing else).
  const pc::Screen& Seen(size_t key) const { return console.RecordedScreens().at(key).screen; }
  size_t KeysRead() const { return console.RecordedScreens().size(); }

  // A cell of the dialog, in the window's own coordinates, as key i found it.
  pc::Cell At(size_t key, int col, int row, int left = kLeft, int top = kTop) const {
    return Seen(key).At(left + col, top + row);
  }
  std::string Text(size_t key, int col, int row, int length) const {
    return Seen(key).RowText(kTop + row).substr(kLeft + col, length);
  }
  // The attribute shared by every cell of a span, or -1 when they differ.
  int AttrOf(size_t key, int col, int row, int length) const {
    int a = At(key, col, row).attr;
    for (int c = col; c < col + length; ++c)
      if (At(key, c, row).attr != a) return -1;
    return a;
  }
  // The index of the one suggestion shown in the highlight colour, or -1.
  int Highlighted(size_t key, int count) const {
    int found = -1;
    for (int i = 0; i < count; ++i)
      if (At(key, 1 + 21 * (i % 3), 3 + i / 3).attr == kHighlight) {
        if (found != -1) return -2;
        found = i;
      }
    return found;
  }
  size_t Beeps() const {
    for (const pc::ToneRecord& t : console.Tones())
      if (t.hz != 150 || t.ms != 160) return 999;
    return console.Tones().size();
  }

  pc::HeadlessConsole console;
  Session s;
  Verdict verdict;
};

TEST_F(DialogTest, LayoutWithNoSuggestions) {
  pc::Screen before = console.screen();
  ASSERT_TRUE(Run("I"));
  ASSERT_EQ(KeysRead(), 1u);

  // Frame and the separators joined to it.
  EXPECT_EQ(At(0, 0, 0).ch, 0xDA);
  EXPECT_EQ(At(0, 64, 0).ch, 0xBF);
  EXPECT_EQ(At(0, 0, 9).ch, 0xC0);
  EXPECT_EQ(At(0, 64, 9).ch, 0xD9);
  EXPECT_EQ(At(0, 0, 0).attr, kWindow);
  for (int row : {2, 7}) {
    EXPECT_EQ(At(0, 0, row).ch, 0xC3);
    EXPECT_EQ(At(0, 64, row).ch, 0xB4);
    EXPECT_EQ(Text(0, 1, row, 63), std::string(63, '\xC4'));
    EXPECT_EQ(AttrOf(0, 0, row, 65), kWindow);
  }
  EXPECT_EQ(At(0, 0, 8).ch, 0xB3);

  EXPECT_EQ(Text(0, 1, 1, 13), "Current Word:");
  EXPECT_EQ(AttrOf(0, 1, 1, 13), kWindow);
  EXPECT_EQ(Text(0, 15, 1, 4), "wrod");
  EXPECT_EQ(AttrOf(0, 15, 1, 4), kHighlight);
  EXPECT_EQ(Text(0, 39, 1, 3), "==>");
  EXPECT_EQ(AttrOf(0, 39, 1, 3), kWindow);
  EXPECT_EQ(Text(0, 43, 1, 20), std::string(20, ' '));
  EXPECT_EQ(AttrOf(0, 43, 1, 20), kWindow) << "the field stays as the window drew it";

  EXPECT_EQ(Text(0, 1, 3, 18), "No Suggested Words");
  EXPECT_EQ(AttrOf(0, 1, 3, 18), kSuggestion);
  EXPECT_EQ(Text(0, 19, 3, 44), std::string(44, ' '));

  // The action bar: a band in the window's text colour behind six labels.
  std::string bar(63, ' ');
  for (auto [column, label] : {std::pair{13, "Add"},
                               {18, "Ignore"},
                               {26, "By-Pass"},
                               {35, "Type"},
                               {41, "Exit"},
                               {47, "Move"}})
    bar.replace(column - 1, std::string(label).size(), label);
  EXPECT_EQ(Text(0, 1, 8, 63), bar);
  const int band = (kWindow & 0x0F) << 4;
  EXPECT_EQ(At(0, 1, 8).attr & 0xF0, band);
  EXPECT_EQ(At(0, 63, 8).attr & 0xF0, band);
  EXPECT_EQ(At(0, 16, 8).attr & 0xF0, band);
  // Each key's label, from the dialog's one table of keys.
  int labels = 0;
  for (const DialogKeyRow& row : kDialogKeys) {
    if (row.label.empty()) continue;
    ++labels;
    const int length = static_cast<int>(row.label.size());
    EXPECT_EQ(Text(0, row.column, 8, length), row.label);
    EXPECT_EQ(At(0, row.column, 8).attr, kHot) << row.label;
    EXPECT_EQ(AttrOf(0, row.column + 1, 8, length - 1), kBar) << row.label;
  }
  EXPECT_EQ(labels, 6);

  EXPECT_EQ(verdict.CorrectionFlags, FlagIgnore);
  EXPECT_EQ(console.screen().DumpText(), before.DumpText()) << "closing restores the screen";
  EXPECT_EQ(console.screen().DumpAttrs(), before.DumpAttrs());
}

TEST_F(DialogTest, GridOfOneAndOfTwelve) {
  for (int n : {1, 12}) {
    SCOPED_TRACE(n);
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) words.push_back("word" + std::string(1, char('a' + i)));
    Suggest(words);
    console.RecordScreens(true);
    ASSERT_TRUE(Run("{Down}{Right}{Enter}"));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Text(0, 1 + 21 * (i % 3), 3 + i / 3, 5), words[i]);
      EXPECT_EQ(AttrOf(0, 1 + 21 * (i % 3), 3 + i / 3, 5), i == 0 ? kHighlight : kSuggestion);
    }
    EXPECT_EQ(Text(0, 43, 1, 5), "worda");
    EXPECT_EQ(AttrOf(0, 43, 1, 5), kHighlight);
    if (n == 1) {
      EXPECT_EQ(Highlighted(2, n), 0) << "no arrow moves a single entry";
      EXPECT_EQ(verdict.ReplacementWord, "worda");
    } else {
      EXPECT_EQ(Text(0, 43, 6, 5), "wordl") << "the last entry ends row 6";
      EXPECT_EQ(Highlighted(2, n), 4);
      EXPECT_EQ(Text(2, 43, 1, 20), "worde               ");
      EXPECT_EQ(verdict.ReplacementWord, "worde");
    }
    EXPECT_EQ(verdict.CorrectionFlags, FlagChosen);
  }
}

TEST_F(DialogTest, ArrowsOverSevenSuggestions) {
  struct Case {
    const char* keys;
    int lands;
  };
  const Case cases[] = {
      {"{Down}", 3},
      {"{Down}{Down}", 6},
      {"{Down}{Right}{Down}", 4},
      {"{Right}", 1},
      {"{Right}{Right}{Right}", 3},  // past the row's end
      {"{Down}{Left}", 2},           // back over the row's start
      {"{Left}", 0},
      {"{Up}", 0},
      {"{Right}{Right}{Up}", 2},
      {"{Down}{Down}{Right}", 6},
      {"{Down}{Down}{Up}", 3},
      {"{Down}{Right}{Right}{Right}{Right}{Right}{Right}", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Suggest({"one", "two", "three", "four", "five", "six", "seven"});
    console.RecordScreens(true);
    ASSERT_TRUE(Run(std::string(c.keys) + "{Enter}"));
    size_t last = KeysRead() - 1;
    EXPECT_EQ(Highlighted(last, 7), c.lands);
    EXPECT_EQ(verdict.CorrectionFlags, FlagChosen);
    EXPECT_EQ(verdict.ReplacementWord, std::string(s.Suggestions.slots[c.lands].data()));
    EXPECT_EQ(Text(last, 43, 1, 20).substr(0, verdict.ReplacementWord.size()),
              verdict.ReplacementWord);
    EXPECT_EQ(Beeps(), 0u);
  }
}

TEST_F(DialogTest, LongEntriesShowCutButEnterTakesThemWhole) {
  const std::string long_word = "abcdefghijklmnopqrstuvwxyz";  // 26
  Suggest({"short", long_word});
  ASSERT_TRUE(Run("{Right}{Enter}", "misspelledwordsolongthatitiscut"));
  EXPECT_EQ(Text(0, 15, 1, 24), "misspelledwordsolong    ");
  EXPECT_EQ(Text(0, 22, 3, 21), "abcdefghijklmnopqrst ");
  EXPECT_EQ(Text(1, 43, 1, 20), "abcdefghijklmnopqrst");
  EXPECT_EQ(verdict.ReplacementWord, long_word);
}

TEST_F(DialogTest, EmptyListDropsArrowsAndEnterSilently) {
  ASSERT_TRUE(Run("{Up}{Down}{Left}{Right}{Enter}B"));
  EXPECT_EQ(Beeps(), 0u);
  EXPECT_EQ(verdict.CorrectionFlags, FlagBypass);
  EXPECT_EQ(verdict.ReplacementWord, "");
  EXPECT_EQ(Text(5, 1, 3, 18), "No Suggested Words");
}

TEST_F(DialogTest, ActionLetters) {
  struct Case {
    const char* keys;
    uint16_t flag;
    const char* replacement;
  };
  const Case cases[] = {
      {"A", FlagAdd, ""},
      {"a", FlagAdd, ""},
      {"I", FlagIgnore, ""},
      {"i", FlagIgnore, ""},
      {"B", FlagBypass, ""},
      {"b", FlagBypass, ""},
      {"E", FlagExit, ""},
      {"e", FlagExit, ""},
      {"{Esc}", FlagExit, ""},
      {"{Enter}", FlagChosen, "word"},
      {"m{Enter}i", FlagIgnore, ""},
      {"t{Ctrl+Home}ward{Enter}", FlagTyped, "ward"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Suggest({"word", "ward"});
    ASSERT_TRUE(Run(c.keys));
    EXPECT_EQ(verdict.CorrectionFlags, c.flag);
    EXPECT_EQ(verdict.ReplacementWord, c.replacement);
  }
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(DialogTest, OtherKeysBeep) {
  Suggest({"word", "ward"});
  ASSERT_TRUE(Run("CDLRUcdlrux1 {Tab}{F1}{Home}{Del}{Backspace}I"));
  EXPECT_EQ(Beeps(), 18u);
  EXPECT_EQ(verdict.CorrectionFlags, FlagIgnore);
  EXPECT_EQ(Highlighted(18, 2), 0) << "a refused letter moves nothing";
}

TEST_F(DialogTest, Typing) {
  struct Case {
    const char* keys;
    const char* word;
    uint16_t flag;
    const char* replacement;
  };
  const Case cases[] = {
      {"T{End}s{Enter}", "wrod", FlagTyped, "wrods"},
      {"T{Esc}", "wrod", FlagTyped, "wrod"},  // nothing changed: the word as it was
      {"Tx{Esc}{Esc}", "wrod", FlagTyped, "wrod"},
      {"T{Ctrl+End}{Enter}I", "wrod", FlagIgnore, ""},  // empty: no decision
      {"T{Ctrl+End}{Enter}{Enter}", "wrod", FlagChosen, "word"},
      // A word longer than the field: left unchanged, with Esc or Enter, the
      // entry decides nothing; changed, it is taken.
      {"T{Esc}I", "abcdefghijklmnopqrstuvwxyz", FlagIgnore, ""},
      {"T{Enter}B", "abcdefghijklmnopqrstuvwxyz", FlagBypass, ""},
      {"T{Del}{Esc}{Esc}I", "abcdefghijklmnopqrstuvwxyz", FlagIgnore, ""},
      {"T{End}{Backspace}{Enter}", "abcdefghijklmnopqrstuvwxyz", FlagTyped, "abcdefghijklmnopqrs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Suggest({"word", "ward"});
    console.RecordScreens(true);
    ASSERT_TRUE(Run(c.keys, c.word));
    EXPECT_EQ(verdict.CorrectionFlags, c.flag);
    EXPECT_EQ(verdict.ReplacementWord, c.replacement);
  }
  // The last case, while typing: the word in the field in the suggestion
  // colour, with the cursor on its start.
  EXPECT_EQ(Text(1, 43, 1, 20), "abcdefghijklmnopqrst");
  EXPECT_EQ(AttrOf(1, 43, 1, 20), kSuggestion);
  EXPECT_TRUE(Seen(1).CursorVisible());
  EXPECT_EQ(Seen(1).CursorCol(), kLeft + 43);
  EXPECT_EQ(Seen(1).CursorRow(), kTop + 1);
  EXPECT_FALSE(Seen(0).CursorVisible());
}

TEST_F(DialogTest, EmptyEntryLeavesTheFieldBlank) {
  Suggest({"word", "ward"});
  ASSERT_TRUE(Run("T{Ctrl+Home}{Enter}{Right}{Left}I"));
  EXPECT_EQ(Text(3, 43, 1, 20), std::string(20, ' ')) << "after the empty entry";
  EXPECT_EQ(Highlighted(3, 2), 0);
  EXPECT_EQ(Text(4, 43, 1, 20), "ward                ");
  EXPECT_EQ(Text(5, 43, 1, 20), "word                ");
  EXPECT_EQ(verdict.CorrectionFlags, FlagIgnore);
}

TEST_F(DialogTest, Placement) {
  struct Case {
    bool auto_place;
    uint16_t line_row;
    uint16_t fixed_left, fixed_top;
    int left, top;
  };
  const Case cases[] = {
      {true, 12, 0, 0, 8, 15},
      {true, 13, 0, 0, 8, 1},
      {true, 0, 0, 0, 8, 15},
      {false, 20, 3, 4, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line_row);
    s.Dialog.AutoPlace = c.auto_place;
    s.Dialog.FixedLeft = c.fixed_left;
    s.Dialog.FixedTop = c.fixed_top;
    s.Dialog.ContextProcedure = [this, &c] { s.CurrentLineRow = c.line_row; };
    s.CurrentLineRow = 99;  // the context procedure decides the row
    console.RecordScreens(true);
    ASSERT_TRUE(Run("I"));
    EXPECT_EQ(At(0, 0, 0, c.left, c.top).ch, 0xDA);
    EXPECT_EQ(At(0, 64, 9, c.left, c.top).ch, 0xD9);
  }
}

TEST_F(DialogTest, FixedPlaceCutAtTheEdge) {
  s.Dialog.AutoPlace = false;
  s.Dialog.FixedLeft = 30;
  s.Dialog.FixedTop = 20;
  ASSERT_TRUE(Run("M{Left}{Up}{Enter}I"));
  EXPECT_EQ(Seen(0).At(30, 20).ch, 0xDA);
  EXPECT_EQ(Seen(0).RowText(21).substr(31, 13), "Current Word:");
  EXPECT_EQ(Seen(3).At(29, 19).ch, 0xDA);
  EXPECT_EQ(verdict.CorrectionFlags, FlagIgnore);
}

TEST_F(DialogTest, Moving) {
  struct Case {
    const char* keys;
    int left, top;
  };
  // From screen column 8, row 15: the bottom is already on row 24.
  const Case cases[] = {
      {"{Down}", 8, 15},
      {"{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}", 15, 15},
      {"{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}", 0, 15},
      {"{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}", 8, 0},
      {"{Up}{Up}{Down}", 8, 14},
      {"AaBbIiTtEe{Esc}Mm{Right}", 9, 15},  // the letters mean nothing here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    console.RecordScreens(true);
    ASSERT_TRUE(Run(std::string("M") + c.keys + "{Enter}I"));
    size_t moved = KeysRead() - 2;  // when Enter was read
    EXPECT_EQ(At(moved, 0, 0, c.left, c.top).ch, 0xDA);
    EXPECT_EQ(At(moved, 64, 9, c.left, c.top).ch, 0xD9);
    EXPECT_EQ(Seen(moved).RowText(c.top + 8).substr(c.left + 1, 63),
              "  " + std::string(kMoveMessage) + "    ");
    EXPECT_EQ(Seen(moved).At(c.left + 3, c.top + 8).attr, kBar);
    EXPECT_EQ(Seen(moved).At(c.left + 1, c.top + 8).attr >> 4, kWindow >> 4);
    const DialogKeyRow& add = kDialogKeys[0];
    EXPECT_EQ(Seen(moved + 1).RowText(c.top + 8).substr(c.left + add.column, add.label.size()),
              add.label)
        << "Enter brings the action bar back";
    EXPECT_EQ(verdict.CorrectionFlags, FlagIgnore);
  }
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(DialogTest, MovingAgainStartsFromTheMovedPlace) {
  ASSERT_TRUE(
      Run("M{Up}{Up}{Up}{Enter}M{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}"
          "{Enter}B"));
  size_t last = KeysRead() - 1;
  EXPECT_EQ(Seen(last).At(15, 12).ch, 0xDA);
  EXPECT_EQ(Seen(last).At(79, 21).ch, 0xD9);
  EXPECT_EQ(verdict.CorrectionFlags, FlagBypass);
}

TEST_F(DialogTest, ControlCharactersInTheEntryBeep) {
  Suggest({"word"});
  ASSERT_TRUE(Run("T{Ctrl+Home}a\x1a\tb\x7f\x01{Enter}"));
  EXPECT_EQ(verdict.CorrectionFlags, FlagTyped);
  EXPECT_EQ(verdict.ReplacementWord, "ab");
  EXPECT_EQ(Beeps(), 4u);
}

// Twelve suggestions, so that every grid row shows something.
const std::vector<std::string> kTwelve{"aa", "bb", "cc", "dd", "ee", "ff",
                                       "gg", "hh", "ii", "jj", "kk", "ll"};

// The dialog's full layout at screen column left, row top, all rows on the
// screen, as key i found it: frame, separators, labels, grid and row 8.
void ExpectWhole(const pc::Screen& screen, int left, int top, const std::string& bar) {
  EXPECT_EQ(screen.At(left, top).ch, 0xDA);
  EXPECT_EQ(screen.At(left + 64, top + 9).ch, 0xD9);
  EXPECT_EQ(screen.RowText(top + 1).substr(left + 1, 13), "Current Word:");
  EXPECT_EQ(screen.RowText(top + 1).substr(left + 15, 4), "wrod");
  EXPECT_EQ(screen.RowText(top + 1).substr(left + 43, 2), "aa");
  for (int row : {2, 7}) {
    EXPECT_EQ(screen.At(left, top + row).ch, 0xC3) << row;
    EXPECT_EQ(screen.At(left + 32, top + row).ch, 0xC4) << row;
    EXPECT_EQ(screen.At(left + 64, top + row).ch, 0xB4) << row;
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(screen.RowText(top + 3 + i / 3).substr(left + 1 + 21 * (i % 3), 2), kTwelve[i]) << i;
  }
  EXPECT_NE(screen.RowText(top + 8).find(bar), std::string::npos) << screen.RowText(top + 8);
}

// A fixed place partly or wholly past the screen: nothing of the layout
// lands on the frame drawn at the cut or outside the window, and a Move
// that brings it into view shows it whole.
TEST_F(DialogTest, PartlyOffTheScreen) {
  s.Dialog.AutoPlace = false;
  Suggest(kTwelve);

  {
    SCOPED_TRACE("cut at the bottom, then moved up into view");
    s.Dialog.FixedLeft = 8;
    s.Dialog.FixedTop = 20;
    console.RecordScreens(true);
    ASSERT_TRUE(Run("M{Up}{Up}{Up}{Up}{Up}{Enter}I"));
    const pc::Screen& cut = Seen(0);
    // Rows 20-24: the top frame, layout rows 1 to 3, the frame at the cut.
    EXPECT_EQ(cut.RowText(21).substr(9, 13), "Current Word:");
    EXPECT_EQ(cut.At(8, 22).ch, 0xC3);
    EXPECT_EQ(cut.RowText(23).substr(9, 2), "aa");
    EXPECT_EQ(cut.RowText(24).substr(8, 65), "\xC0" + std::string(63, '\xC4') + "\xD9");
    ExpectWhole(Seen(6), 8, 15, "Use Arrow Keys");  // before Enter
    ExpectWhole(Seen(7), 8, 15, "Add  Ignore");
  }
  {
    SCOPED_TRACE("wholly past the corner, then moved into view");
    s.Dialog.FixedLeft = 81;
    s.Dialog.FixedTop = 26;
    console.RecordScreens(true);
    std::string keys = "M";
    for (int i = 0; i < 4; ++i) keys += "{Left}{Up}";
    for (int i = 0; i < 69; ++i) keys += "{Left}";
    for (int i = 0; i < 7; ++i) keys += "{Up}";
    ASSERT_TRUE(Run(keys + "{Enter}I"));
    const pc::Screen blank;
    for (int row = 0; row < pc::kRows; ++row)
      EXPECT_EQ(Seen(0).RowText(row), blank.RowText(row)) << "nothing drawn, row " << row;
    // Left 77, top 22: the corner, the frame at both cuts, one cell of the interior.
    const pc::Screen& corner = Seen(9);
    EXPECT_EQ(corner.At(77, 22).ch, 0xDA);
    EXPECT_EQ(corner.At(78, 23).ch, 'C');
    EXPECT_EQ(corner.At(79, 24).ch, 0xD9);
    EXPECT_EQ(corner.RowText(21), blank.RowText(21));
    ExpectWhole(Seen(KeysRead() - 2), 8, 15, "Use Arrow Keys");
    ExpectWhole(Seen(KeysRead() - 1), 8, 15, "Add  Ignore");
    EXPECT_EQ(verdict.CorrectionFlags, FlagIgnore);
  }
  {
    SCOPED_TRACE("cut on the right: typing stops short of the frame");
    s.Dialog.FixedLeft = 30;
    s.Dialog.FixedTop = 5;
    console.RecordScreens(true);
    ASSERT_TRUE(Run("T{Ctrl+Home}abcdefghij{Enter}"));
    const pc::Screen& typing = Seen(KeysRead() - 1);
    // Window columns 30-79: the field's first six cells, then the frame.
    EXPECT_EQ(typing.RowText(6).substr(73, 6), "abcdef");
    EXPECT_EQ(typing.At(79, 6).ch, 0xB3);
    EXPECT_EQ(typing.At(79, 7).ch, 0xB3) << "no joint at the cut";
    EXPECT_FALSE(typing.CursorVisible()) << "the cursor stands past the cut";
    EXPECT_EQ(verdict.ReplacementWord, "abcdefghij");
  }
}

TEST_F(DialogTest, CapitalsAndPossessiveAreFitted) {
  Suggest({"house", "horse"});
  ASSERT_TRUE(Run("{Right}{Enter}", "HOUSS'S", "houss"));
  EXPECT_EQ(Text(0, 1, 3, 8), "HOUSE'S ");
  EXPECT_EQ(Text(0, 22, 3, 8), "HORSE'S ");
  EXPECT_EQ(Text(0, 43, 1, 8), "HOUSE'S ");
  EXPECT_EQ(verdict.ReplacementWord, "HORSE'S");
  EXPECT_EQ(verdict.CorrectionFlags, FlagChosen);
}

// A whole run: each decision's outcome in the document and the user
// dictionary, and the remembered ones deciding the second line alone.
TEST(DialogRunTest, EachActionReachesTheFile) {
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"house", "word"}));
  folder.Write("letter.txt", "hosue wrod zorp blix qwam\nhosue wrod zorp blix qwam fnord\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  // hosue: the suggestion; wrod: typed; zorp: added; blix: ignored; qwam:
  // passed by, so it is asked again on line 2, where Exit leaves fnord.
  ASSERT_TRUE(console.Type("{Enter}T{Ctrl+End}word{Enter}AIBE"));
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
  EXPECT_EQ(console.PendingEvents(), 0u);
  EXPECT_EQ(console.ExhaustedReads(), 0) << "a dialog more than expected";
  EXPECT_TRUE(console.Tones().empty());
  EXPECT_EQ(folder.Read("letter.txt"),
            "house word zorp blix qwam\nhouse word zorp blix qwam fnord\n");
  EXPECT_EQ(folder.Read("letter.BAK"),
            "hosue wrod zorp blix qwam\nhosue wrod zorp blix qwam fnord\n");
  EXPECT_EQ(folder.Read("dict.u"), "ZORP,\r\n");
}

}  // namespace
}  // namespace korrekt3
