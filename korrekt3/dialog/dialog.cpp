#include "korrekt3/dialog/dialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "korrekt3/dialog/edit_field.h"
#include "korrekt3/dialog/error_window.h"
#include "pc/text.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr int kWidth = 65;   // frame included
constexpr int kHeight = 10;  // frame included
constexpr int kColumns = 3;  // of the suggestion grid
constexpr int kLabelWidth = 20;
constexpr int kFieldColumn = 43;
constexpr size_t kWordLimit = 26;
// The bytes of a typed replacement at most: the field's characters, four
// bytes each.
constexpr size_t kReplacementBytes = size_t{4} * kLabelWidth;
constexpr char kMoveMessage[] = "Use Arrow Keys To Move Window;  Press <ENTER> To Continue";

// The suggestions as the dialog offers them, fitted to the word: each
// whole, also where a possessive ending takes it past the list's letters.
struct FittedList {
  explicit FittedList(const SuggestionList& list) : count(list.count) {
    for (size_t i = 0; i < slots.size() && i < list.slots.size(); ++i) {
      slots[i] = pc::UpToNul(std::string_view(list.slots[i].data(), list.slots[i].size()));
    }
  }
  std::array<std::string, kSuggestionSlots + 1> slots;
  uint16_t count = 0;
};

// One dialog's own copy of what it was lent: the suggestions are fitted
// to the word here, not in the caller's list.
struct DialogState {
  WindowService& windows;
  pc::Console& console;
  pc::DosInput& dos;
  const DialogSettings& settings;
  DictionaryEngine& dictionary;
  const uint16_t& line_row;
  FittedList list;
  std::string replacement;
  std::function<bool(char32_t)> can_hold;
};

// One dialog's window, where its layout now stands (corners may lie past
// the screen), and how much of the layout the screen shows.
struct DialogWindow {
  WindowHandle handle = kNoWindow;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool visible = false;      // at least its 3 by 3 corner is on the screen
  bool cut = false;          // reaches past the right or bottom edge
  int shown_columns = 0;     // layout columns 1..shown_columns lie inside the cut frame
  int shown_rows = 0;        // layout rows 1..shown_rows likewise
  bool right_frame = false;  // column 64, the layout's own right frame, is on the screen
};

// What the dialog shows, so that a part coming into view can be drawn whole.
struct DialogView {
  std::string_view word;
  int count = 0;  // suggestions
  int highlighted = 0;
  bool field_shown = true;  // the field beside "==>" holds the highlighted entry
  bool moving = false;      // row 8 holds the Move message
};

std::string_view Entry(const FittedList& list, int i) { return list.slots[static_cast<size_t>(i)]; }

void SetEntry(FittedList& list, int i, std::string_view text) {
  list.slots[static_cast<size_t>(i)] = text;
}

// Every write of the layout comes through here: what lies past the screen
// is left out, and so is what would land on the frame drawn at a cut edge.
void Put(DialogState& s, const DialogWindow& dw, int column, int row, std::string_view text,
         int length) {
  if (!dw.visible || row < 1 || row > dw.shown_rows) return;
  if (column == kWidth - 1) {
    if (!dw.right_frame) return;
  } else if (column > dw.shown_columns) {
    return;
  }
  s.windows.WriteAt(column, row, text, length);  // clipped at the interior's edge
}

// Put for a UTF-8 text, length characters of it.
void PutChars(DialogState& s, const DialogWindow& dw, int column, int row, std::string_view text,
              int length) {
  if (!dw.visible || row < 1 || row > dw.shown_rows || column > dw.shown_columns) return;
  s.windows.WriteCharsAt(column, row, text, length);
}

// The first n characters of a UTF-8 text, and how many it has.
std::string_view FirstCharacters(std::string_view text, size_t n) {
  size_t at = 0;
  for (size_t i = 0; i < n && at < text.size(); ++i) at += pc::CellBytes(text.substr(at));
  return text.substr(0, at);
}
int Characters(std::string_view text) { return static_cast<int>(pc::TextCells(text).size()); }

bool RowShown(const DialogWindow& dw, int row) { return dw.visible && row <= dw.shown_rows; }

void WriteLabel(DialogState& s, const DialogWindow& dw, int row, int column, std::string_view text,
                uint16_t hot, uint16_t normal) {
  text = FirstCharacters(pc::UpToNul(text), kLabelWidth);
  SetColours(s.windows, normal);
  if (text.empty()) {
    Put(s, dw, column, row, "", kLabelWidth);
    return;
  }
  PutChars(s, dw, column, row, text, Characters(text));
  if (hot != normal) {
    SetColours(s.windows, hot);
    PutChars(s, dw, column, row, FirstCharacters(text, 1), 1);
  }
}

void ShowSuggestion(DialogState& s, const DialogWindow& dw, int i, uint16_t attribute) {
  WriteLabel(s, dw, 3 + i / kColumns, 1 + 21 * (i % kColumns), Entry(s.list, i), attribute,
             attribute);
}

void DrawActionBar(DialogState& s, const DialogWindow& dw) {
  const DialogSettings& d = s.settings;
  // The band behind the labels has the window's text colour (its low four
  // bits) as its background, so that the bar shows as a solid band.
  s.windows.SetBackground(pc::Foreground(d.WindowColour));
  if (RowShown(dw, 8)) {
    s.windows.GotoXY(1, 8);
    s.windows.ClearToEndOfRow();
  }
  for (const DialogKeyRow& row : kDialogKeys) {
    if (!row.label.empty())
      WriteLabel(s, dw, 8, row.column, row.label, d.BarHotColour, d.BarColour);
  }
}

void DrawMoveMessage(DialogState& s, const DialogWindow& dw) {
  const DialogSettings& d = s.settings;
  s.windows.SetBackground(pc::Background(d.WindowColour));
  if (RowShown(dw, 8)) {
    s.windows.GotoXY(1, 8);
    s.windows.ClearToEndOfRow();
  }
  constexpr int kLength = static_cast<int>(sizeof kMoveMessage) - 1;
  SetColours(s.windows, d.BarColour);
  Put(s, dw, (kWidth - 1 - kLength) / 2, 8, kMoveMessage, kLength);
}

bool Finishing(DialogState& s) { return s.console.FinishSignal() != 0; }

void Beep(DialogState& s) { s.console.speaker().Tone(150, 160); }

bool Stands(const DialogKeyRow& row, pc::Key key) {
  if (row.name != pc::KeyName::Other && pc::NameOf(key) == row.name) return true;
  return row.letter != '\0' && !key.Extended() &&
         pc::AsciiUpper(static_cast<char>(key.ascii)) == row.letter;
}

// Waits for a key the dialog knows (a row of kDialogKeys); every other key
// beeps. A request to finish (the terminal went away) reads as Exit.
DialogKey ReadDialogKey(DialogState& s) {
  for (;;) {
    if (Finishing(s)) return DialogKey::Exit;
    pc::Key key = s.dos.ReadCharKey();
    // A first byte of 224 leads an extended key as 0 does.
    if (key == pc::Key{224, 0}) key = pc::ExtendedKey(s.dos.ReadChar());
    for (const DialogKeyRow& row : kDialogKeys) {
      if (Stands(row, key)) return row.key;
    }
    Beep(s);
  }
}

int ClampToCorner(int value) { return std::min(value, 0xFFFF); }

// How much of the layout at dw's corners the screen shows. A window with
// less than its 3 by 3 corner on the screen would be grown back onto it by
// the window service, over cells the layout does not cover: it stays hidden.
void MeasureView(DialogWindow& dw) {
  constexpr int kLastColumn = pc::kColumns - 1, kLastRow = pc::kRows - 1;
  dw.visible = dw.left + 2 <= kLastColumn && dw.top + 2 <= kLastRow;
  dw.cut = dw.right > kLastColumn || dw.bottom > kLastRow;
  dw.right_frame = dw.right <= kLastColumn;
  dw.shown_columns = dw.right_frame ? kWidth - 2 : kLastColumn - dw.left - 1;
  dw.shown_rows = dw.bottom <= kLastRow ? kHeight - 2 : kLastRow - dw.top - 1;
}

// The separators, the fixed labels, the word, the grid, the field and row 8.
void DrawLayout(DialogState& s, const DialogWindow& dw, const DialogView& v) {
  const DialogSettings& d = s.settings;
  SetColours(s.windows, d.WindowColour);
  const std::string line(kWidth - 2, static_cast<char>(0xC4));
  for (int row : {2, 7}) {
    Put(s, dw, 1, row, line, kWidth - 2);
    Put(s, dw, 0, row, "\xC3", 1);
    Put(s, dw, kWidth - 1, row, "\xB4", 1);
  }
  WriteLabel(s, dw, 1, 1, "Current Word:", d.WindowColour, d.WindowColour);
  WriteLabel(s, dw, 1, 39, "==>", d.WindowColour, d.WindowColour);
  if (v.moving) {
    DrawMoveMessage(s, dw);
  } else {
    DrawActionBar(s, dw);
  }
  WriteLabel(s, dw, 1, 15, v.word, d.HighlightColour, d.HighlightColour);
  if (v.count == 0) {
    ShowSuggestion(s, dw, 0, d.SuggestionColour);
    return;
  }
  for (int i = 0; i < v.count; ++i)
    ShowSuggestion(s, dw, i, i == v.highlighted ? d.HighlightColour : d.SuggestionColour);
  if (v.field_shown) {
    WriteLabel(s, dw, 1, kFieldColumn, Entry(s.list, v.highlighted), d.HighlightColour,
               d.HighlightColour);
  }
}

// The window at dw's corners; hidden while too little of it is on the screen.
WindowDef DialogDef(const DialogSettings& d, const DialogWindow& dw) {
  WindowDef def;
  def.X1 = static_cast<uint16_t>(ClampToCorner(dw.left));
  def.Y1 = static_cast<uint16_t>(ClampToCorner(dw.top));
  def.X2 = static_cast<uint16_t>(ClampToCorner(dw.right));
  def.Y2 = static_cast<uint16_t>(ClampToCorner(dw.bottom));
  def.Foreground = pc::Foreground(d.WindowColour);
  def.Background = pc::Background(d.WindowColour);
  def.CursorOn = false;
  def.WrapOn = false;
  def.Hidden = !dw.visible;
  def.FrameOn = true;
  def.FrameChars = kSingleFrame;
  def.FrameForeground = def.Foreground;
  def.FrameBackground = def.Background;
  return def;
}

DialogWindow OpenDialogWindow(DialogState& s) {
  const DialogSettings& d = s.settings;
  DialogWindow dw;
  if (d.AutoPlace) {
    dw.left = 8;
    dw.top = s.line_row < 13 ? 15 : 1;
  } else {
    dw.left = d.FixedLeft;
    dw.top = d.FixedTop;
  }
  dw.right = dw.left + kWidth - 1;
  dw.bottom = dw.top + kHeight - 1;
  MeasureView(dw);
  dw.handle = s.windows.OpenWindow(DialogDef(d, dw));
  return dw;
}

// Puts the window at dw's corners. Wherever the screen showed less than the
// whole layout, what comes into view is drawn afresh.
void PlaceDialogWindow(DialogState& s, DialogWindow& dw, const DialogView& v) {
  const DialogWindow before = dw;
  dw.right = dw.left + kWidth - 1;
  dw.bottom = dw.top + kHeight - 1;
  MeasureView(dw);
  if (before.visible != dw.visible) {
    // A hidden window does not become a shown one: it is opened afresh.
    s.windows.CloseWindow(dw.handle);
    dw.handle = s.windows.OpenWindow(DialogDef(s.settings, dw));
  } else {
    s.windows.ChangeWindow(dw.handle, dw.left, dw.top, ClampToCorner(dw.right),
                           ClampToCorner(dw.bottom));
  }
  if (before.cut || before.visible != dw.visible) DrawLayout(s, dw, v);
}

void MoveDialogWindow(DialogState& s, DialogWindow& dw, DialogView& v) {
  v.moving = true;
  DrawMoveMessage(s, dw);
  for (;;) {
    if (Finishing(s)) return;
    switch (ReadDialogKey(s)) {
      case DialogKey::Choose:
        v.moving = false;
        DrawActionBar(s, dw);
        return;
      case DialogKey::Down:
        if (dw.bottom < pc::kRows - 1) ++dw.top;
        break;
      case DialogKey::Right:
        if (dw.right < pc::kColumns - 1) ++dw.left;
        break;
      case DialogKey::Left:
        if (dw.left > 0) --dw.left;
        break;
      case DialogKey::Up:
        if (dw.top > 0) --dw.top;
        break;
      case DialogKey::Add:
      case DialogKey::Ignore:
      case DialogKey::Bypass:
      case DialogKey::Type:
      case DialogKey::Exit:
      case DialogKey::Move: continue;  // the actions mean nothing here
    }
    PlaceDialogWindow(s, dw, v);
  }
}

enum class Typed { Replacement, Nothing, Finish };

// Lets the user type a replacement. Nothing: the entry was left empty, or
// left unchanged with a word too long for the field (its first 20 letters
// are no replacement the user asked for).
Typed TypeReplacement(DialogState& s, const DialogWindow& dw, DialogView& v) {
  const DialogSettings& d = s.settings;
  WriteLabel(s, dw, 1, kFieldColumn, "", d.SuggestionColour, d.SuggestionColour);
  v.field_shown = false;
  s.windows.GotoXY(kFieldColumn, 1);
  std::string text(FirstCharacters(pc::UpToNul(v.word), kWordLimit));
  FieldOptions options;
  options.column = kFieldColumn;
  options.row = 1;
  options.shown = !dw.visible ? 0 : std::clamp(dw.shown_columns - kFieldColumn + 1, 0, kLabelWidth);
  options.refuse = [&s] { Beep(s); };
  options.stop = [&s] { return Finishing(s); };
  options.can_hold = s.can_hold;
  options.byte_limit = kReplacementBytes;
  // The entry reads whole keys from the same input as the action keys.
  if (!EditText(s.windows, s.dos, text, kLabelWidth, options)) {
    return Typed::Finish;
  }
  s.replacement = text;
  const bool cut_word = Characters(pc::UpToNul(v.word)) > kLabelWidth;
  if (cut_word && s.replacement == FirstCharacters(pc::UpToNul(v.word), kLabelWidth)) {
    s.replacement.clear();
  }
  return s.replacement.empty() ? Typed::Nothing : Typed::Replacement;
}

}  // namespace

Verdict ShowCorrectionDialog(const DialogContext& context, std::string_view documentWord,
                             std::string_view shown_word, std::string_view addForm) {
  DialogState s{context.windows,
                context.console,
                context.dos,
                context.settings,
                context.dictionary,
                context.current_line_row,
                FittedList(context.suggestions),
                {},
                context.can_hold};
  const DialogSettings& d = s.settings;
  if (d.ContextProcedure) d.ContextProcedure();
  DialogWindow dw = OpenDialogWindow(s);

  FittedList& list = s.list;
  DialogView v;
  // The word as the document shows it (its accents), which can differ from
  // the lookup form it is judged by.
  v.word = shown_word;
  v.count = std::min<int>(list.count, 12);
  const int n = v.count;
  if (n >= 1) {
    for (int i = 0; i < n; ++i) {
      std::string fitted(Entry(list, i));
      FitReplacement(fitted, documentWord);
      SetEntry(list, i, fitted);
    }
  } else {
    SetEntry(list, 0, "No Suggested Words");
    v.field_shown = false;
  }
  DrawLayout(s, dw, v);

  int row = 0, column = 0;
  std::optional<Decision> decision;
  while (!decision) {
    const DialogKey k = ReadDialogKey(s);
    if (Finishing(s)) {
      decision = Decision::Exit;
      break;
    }
    switch (k) {
      case DialogKey::Add:
        // A word that cannot be kept is said so now, not found missing later.
        if (!AddToUserDictionary(s.dictionary, addForm))
          ShowError(s.windows, s.console, s.dos, s.dictionary.ErrorText);
        decision = Decision::Add;
        break;
      case DialogKey::Ignore: decision = Decision::Ignore; break;
      case DialogKey::Bypass:
        s.replacement.clear();
        decision = Decision::Bypass;
        break;
      case DialogKey::Choose:
        if (n == 0) break;  // nothing to choose: dropped without a sound
        s.replacement = Entry(list, v.highlighted);
        decision = Decision::Chosen;
        break;
      case DialogKey::Type:
        switch (TypeReplacement(s, dw, v)) {
          case Typed::Replacement: decision = Decision::Typed; break;
          case Typed::Finish: decision = Decision::Exit; break;
          case Typed::Nothing: break;
        }
        break;
      case DialogKey::Move:
        MoveDialogWindow(s, dw, v);
        if (Finishing(s)) decision = Decision::Exit;
        break;
      case DialogKey::Exit: decision = Decision::Exit; break;
      // With an empty list the arrows find nothing to move to.
      case DialogKey::Up:
        if (row > 0) --row;
        break;
      case DialogKey::Down:
        if (kColumns * (row + 1) + column < n) ++row;
        break;
      case DialogKey::Right:
        if (kColumns * row + column + 1 < n) ++column;
        break;
      case DialogKey::Left:
        if (row > 0 || column > 0) --column;
        break;
    }
    if (decision) break;

    // The highlight refresh: row and column may have stepped past the row's
    // ends, the index says where they landed.
    int m = kColumns * row + column;
    if (m != v.highlighted && m >= 0 && m < n) {
      ShowSuggestion(s, dw, v.highlighted, d.SuggestionColour);
      v.highlighted = m;
      ShowSuggestion(s, dw, v.highlighted, d.HighlightColour);
      WriteLabel(s, dw, 1, kFieldColumn, "", d.SuggestionColour, d.SuggestionColour);
      WriteLabel(s, dw, 1, kFieldColumn, Entry(list, v.highlighted), d.HighlightColour,
                 d.HighlightColour);
      v.field_shown = true;
    }
    row = v.highlighted / kColumns;
    column = v.highlighted % kColumns;
  }
  s.windows.CloseWindow(dw.handle);
  return VerdictOf(*decision, s.replacement);
}

Verdict VerdictOf(Decision decision, std::string replacement) {
  uint16_t flag = 0;
  switch (decision) {
    case Decision::Ignore: flag = FlagIgnore; break;
    case Decision::Chosen: flag = FlagChosen; break;
    case Decision::Exit: flag = FlagExit; break;
    case Decision::Add: flag = FlagAdd; break;
    case Decision::Typed: flag = FlagTyped; break;
    case Decision::Bypass: flag = FlagBypass; break;
  }
  return Verdict{false, flag, std::move(replacement)};
}

}  // namespace korrekt3
