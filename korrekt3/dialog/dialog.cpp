#include "korrekt3/dialog/dialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "korrekt3/dialog/edit_field.h"
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/session.h"

namespace korrekt3 {

namespace {

constexpr int kWidth = 65;   // frame included
constexpr int kHeight = 10;  // frame included
constexpr int kColumns = 3;  // of the suggestion grid
constexpr int kLabelWidth = 20;
constexpr int kFieldColumn = 43;
constexpr size_t kWordLimit = 26;
constexpr char kMoveMessage[] = "Use Arrow Keys To Move Window;  Press <ENTER> To Continue";

struct Label {
  const char* text;
  int column;
};
constexpr Label kActionBar[] = {{"Add", 13},  {"Ignore", 18}, {"By-Pass", 26},
                                {"Type", 35}, {"Exit", 41},   {"Move", 47}};

// One dialog's window and where it now stands.
struct DialogWindow {
  WindowHandle handle = kNoWindow;
  int left = 0, top = 0, right = 0, bottom = 0;
};

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view Entry(const SuggestionList& list, int i) {
  const auto& slot = list.slots[static_cast<size_t>(i)];
  return UpToNul(std::string_view(slot.data(), slot.size()));
}

void SetEntry(SuggestionList& list, int i, std::string_view text) {
  auto& slot = list.slots[static_cast<size_t>(i)];
  size_t n = std::min(text.size(), slot.size() - 1);
  std::copy_n(text.begin(), n, slot.begin());
  std::fill(slot.begin() + n, slot.end(), '\0');
}

void SetColour(WindowService& w, uint16_t attribute) {
  w.SetForeground(static_cast<uint8_t>(attribute & 0x0F));
  w.SetBackground(static_cast<uint8_t>((attribute >> 4) & 0x0F));
}

void WriteLabel(WindowService& w, int row, int column, std::string_view text, uint16_t hot,
                uint16_t normal) {
  text = UpToNul(text).substr(0, kLabelWidth);
  SetColour(w, normal);
  if (text.empty()) {
    w.WriteAt(column, row, "", kLabelWidth);
    return;
  }
  w.WriteAt(column, row, text, static_cast<int>(text.size()));
  if (hot != normal) {
    SetColour(w, hot);
    w.WriteAt(column, row, text.substr(0, 1), 1);
  }
}

void ShowSuggestion(Session& s, int i, uint16_t attribute) {
  WriteLabel(s.windows, 3 + i / kColumns, 1 + 21 * (i % kColumns), Entry(s.Suggestions, i),
             attribute, attribute);
}

void DrawActionBar(Session& s) {
  const DialogSettings& d = s.Dialog;
  // The band behind the labels takes the window's text colour.
  s.windows.SetBackground(static_cast<uint8_t>(d.WindowColour & 0x0F));
  s.windows.GotoXY(1, 8);
  s.windows.ClearToEndOfRow();
  for (const Label& label : kActionBar)
    WriteLabel(s.windows, 8, label.column, label.text, d.BarHotColour, d.BarColour);
}

void Beep(Session& s) { s.console.speaker().Tone(150, 160); }

// Waits for a key the dialog knows and gives it as one of the letters
// A B C D E I L M R T U; every other key beeps.
char ReadDialogKey(Session& s) {
  for (;;) {
    uint8_t c = s.dos.ReadChar();
    if (c == 0 || c == 224) {
      switch (s.dos.ReadChar()) {
        case pc::scan::kUp: return 'U';
        case pc::scan::kDown: return 'D';
        case pc::scan::kLeft: return 'L';
        case pc::scan::kRight: return 'R';
        default: break;
      }
    } else {
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
      switch (c) {
        case 'A': case 'B': case 'E': case 'I': case 'M': case 'T': return static_cast<char>(c);
        case 13: return 'C';
        case 27: return 'E';
        default: break;
      }
    }
    Beep(s);
  }
}

int ClampToCorner(int value) { return std::min(value, 0xFFFF); }

DialogWindow OpenDialogWindow(Session& s) {
  const DialogSettings& d = s.Dialog;
  DialogWindow dw;
  if (d.AutoPlace) {
    dw.left = 8;
    dw.top = s.CurrentLineRow < 13 ? 15 : 1;
  } else {
    dw.left = d.FixedLeft;
    dw.top = d.FixedTop;
  }
  dw.right = dw.left + kWidth - 1;
  dw.bottom = dw.top + kHeight - 1;

  WindowDef def;
  def.X1 = static_cast<uint16_t>(dw.left);
  def.Y1 = static_cast<uint16_t>(dw.top);
  def.X2 = static_cast<uint16_t>(ClampToCorner(dw.right));
  def.Y2 = static_cast<uint16_t>(ClampToCorner(dw.bottom));
  def.Foreground = static_cast<uint8_t>(d.WindowColour & 0x0F);
  def.Background = static_cast<uint8_t>((d.WindowColour >> 4) & 0x0F);
  def.CursorOn = false;
  def.WrapOn = false;
  def.Hidden = false;
  def.FrameOn = true;
  def.FrameChars = kSingleFrame;
  def.FrameForeground = def.Foreground;
  def.FrameBackground = def.Background;
  dw.handle = s.windows.OpenWindow(def);

  SetColour(s.windows, d.WindowColour);
  const std::string line(kWidth - 2, static_cast<char>(0xC4));
  for (int row : {2, 7}) {
    s.windows.WriteAt(1, row, line, kWidth - 2);
    s.windows.WriteAt(0, row, "\xC3", 1);
    s.windows.WriteAt(kWidth - 1, row, "\xB4", 1);
  }
  WriteLabel(s.windows, 1, 1, "Current Word:", d.WindowColour, d.WindowColour);
  WriteLabel(s.windows, 1, 39, "==>", d.WindowColour, d.WindowColour);
  DrawActionBar(s);
  return dw;
}

void MoveDialogWindow(Session& s, DialogWindow& dw) {
  const DialogSettings& d = s.Dialog;
  s.windows.GotoXY(1, 8);
  s.windows.SetBackground(static_cast<uint8_t>((d.WindowColour >> 4) & 0x0F));
  s.windows.ClearToEndOfRow();
  constexpr int kLength = static_cast<int>(sizeof kMoveMessage) - 1;
  SetColour(s.windows, d.BarColour);
  s.windows.WriteAt((kWidth - 1 - kLength) / 2, 8, kMoveMessage, kLength);
  for (;;) {
    switch (ReadDialogKey(s)) {
      case 'C':
        DrawActionBar(s);
        return;
      case 'D':
        if (dw.bottom < pc::kRows - 1) ++dw.top;
        break;
      case 'R':
        if (dw.right < pc::kColumns - 1) ++dw.left;
        break;
      case 'L':
        if (dw.left > 0) --dw.left;
        break;
      case 'U':
        if (dw.top > 0) --dw.top;
        break;
      default:
        continue;  // the action letters mean nothing here
    }
    dw.right = dw.left + kWidth - 1;
    dw.bottom = dw.top + kHeight - 1;
    s.windows.ChangeWindow(dw.handle, dw.left, dw.top, ClampToCorner(dw.right),
                           ClampToCorner(dw.bottom));
  }
}

// Lets the user type a replacement; false when the entry was left empty.
bool TypeReplacement(Session& s, std::string_view documentWord) {
  const DialogSettings& d = s.Dialog;
  WriteLabel(s.windows, 1, kFieldColumn, "", d.SuggestionColour, d.SuggestionColour);
  s.windows.GotoXY(kFieldColumn, 1);
  std::array<char, kWordLimit + 1> buffer{};
  documentWord = UpToNul(documentWord).substr(0, kWordLimit);
  std::copy(documentWord.begin(), documentWord.end(), buffer.begin());
  EditField(s.windows, s.console.keyboard(), buffer, kLabelWidth);
  s.ReplacementWord.assign(buffer.data(), std::strlen(buffer.data()));
  return !s.ReplacementWord.empty();
}

}  // namespace

void ShowCorrectionDialog(Session& s, std::string_view documentWord, std::string_view addForm) {
  const DialogSettings& d = s.Dialog;
  if (d.ContextProcedure) d.ContextProcedure();
  DialogWindow dw = OpenDialogWindow(s);
  // The word as the document shows it (its accents), which can differ from
  // the lookup form it is judged by.
  const std::string_view shown = ShownWord(s, documentWord);
  WriteLabel(s.windows, 1, 15, shown, d.HighlightColour, d.HighlightColour);

  SuggestionList& list = s.Suggestions;
  const int n = std::min<int>(list.count, 12);
  int highlighted = 0, row = 0, column = 0;
  if (n >= 1) {
    for (int i = 0; i < n; ++i) {
      std::string fitted(Entry(list, i));
      FitReplacement(fitted, documentWord);
      SetEntry(list, i, fitted);
      ShowSuggestion(s, i, i == highlighted ? d.HighlightColour : d.SuggestionColour);
    }
    WriteLabel(s.windows, 1, kFieldColumn, Entry(list, 0), d.HighlightColour, d.HighlightColour);
  } else {
    SetEntry(list, 0, "No Suggested Words");
    ShowSuggestion(s, 0, d.SuggestionColour);
  }

  uint16_t flag = 0;
  while (flag == 0) {
    char k = ReadDialogKey(s);
    if (n == 0 && (k == 'U' || k == 'L' || k == 'R' || k == 'D' || k == 'C')) continue;
    switch (k) {
      case 'A':
        AddToUserDictionary(s.Dictionary, addForm);
        flag = FlagAdd;
        break;
      case 'I': flag = FlagIgnore; break;
      case 'B':
        s.ReplacementWord.clear();
        flag = FlagBypass;
        break;
      case 'C':
        s.ReplacementWord = Entry(list, highlighted);
        flag = FlagChosen;
        break;
      case 'T':
        if (TypeReplacement(s, shown)) flag = FlagTyped;
        break;
      case 'M': MoveDialogWindow(s, dw); break;
      case 'E': flag = FlagExit; break;
      case 'U':
        if (row > 0) --row;
        break;
      case 'D':
        if (kColumns * (row + 1) + column < n) ++row;
        break;
      case 'R':
        if (kColumns * row + column + 1 < n) ++column;
        break;
      case 'L':
        if (row > 0 || column > 0) --column;
        break;
      default: break;
    }
    if (flag != 0) break;

    // The highlight refresh: row and column may have stepped past the row's
    // ends, the index says where they landed.
    int m = kColumns * row + column;
    if (m != highlighted && m >= 0 && m < n) {
      ShowSuggestion(s, highlighted, d.SuggestionColour);
      highlighted = m;
      ShowSuggestion(s, highlighted, d.HighlightColour);
      WriteLabel(s.windows, 1, kFieldColumn, "", d.SuggestionColour, d.SuggestionColour);
      WriteLabel(s.windows, 1, kFieldColumn, Entry(list, highlighted), d.HighlightColour,
                 d.HighlightColour);
    }
    row = highlighted / kColumns;
    column = highlighted % kColumns;
  }
  s.CorrectionFlags |= flag;
  s.windows.CloseWindow(dw.handle);
}

}  // namespace korrekt3
