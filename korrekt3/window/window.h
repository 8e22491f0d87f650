// Overlapping text windows on the 80x25 screen.
//
// The newest open window is current and receives the writes. Opening a
// window saves the cells under it; closing one puts them back (windows
// opened above it stay as they are drawn). Corners are 0-based screen
// cells; positions inside a window are 1-based from the interior's top
// left, and in a framed window without wrap column 0 / width+1 and row 0 /
// height+1 address the frame. Before any window is open the "current
// window" is the whole screen as the program found it, with the console
// cursor: WriteText and NewLine there behave like console output.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/screen.h"
#include "pc/text.h"
#include "pc/text_util.h"

namespace korrekt3 {

// A window's frame characters: upper-left, top, upper-right, left, right,
// lower-left, bottom, lower-right, and a 0.
using WindowFrame = std::array<uint8_t, 9>;
constexpr WindowFrame FrameOf(const pc::FrameChars& f) {
  return {f.top_left,    f.horizontal, f.top_right,    f.vertical, f.vertical,
          f.bottom_left, f.horizontal, f.bottom_right, 0};
}
// The single-line box, as every window of the program uses.
inline constexpr WindowFrame kSingleFrame = FrameOf(pc::kSingleFrame);

struct WindowDef {
  uint16_t X1 = 0, Y1 = 0, X2 = 79, Y2 = 24;
  uint8_t Foreground = 7, Background = 0;
  bool CursorOn = false, WrapOn = false, Hidden = false, FrameOn = false;
  WindowFrame FrameChars = kSingleFrame;
  uint8_t FrameForeground = 7, FrameBackground = 0;
};

using WindowHandle = int;
inline constexpr WindowHandle kNoWindow = 0;

class WindowService {
 public:
  explicit WindowService(pc::Screen& screen);

  WindowHandle OpenWindow(const WindowDef& def);
  void CloseWindow(WindowHandle& handle);
  // placement 0 none, 1-3 top border left/centre/right, 4-6 bottom border.
  void SetWindowTitle(WindowHandle handle, std::string_view text, int placement);
  // Exactly length characters; past the text's end (or its first 0 byte)
  // blanks. Current colours; cursor unmoved; clipped at the right edge.
  void WriteAt(int column, int row, std::string_view text, int length);
  // The same for a UTF-8 text: length cells, one a character as
  // pc::TextCells makes them (the terminal draws the character itself where
  // it can).
  void WriteCharsAt(int column, int row, std::string_view utf8, int length);
  // The same for cells made already.
  void WriteCellsAt(int column, int row, std::span<const pc::CellChar> cells, int length);
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  void SetForeground(uint8_t colour);
  void SetBackground(uint8_t colour);
  void ShowCursor();
  void HideCursor();
  void ClearToEndOfRow();
  void ChangeWindow(WindowHandle handle, int X1, int Y1, int X2, int Y2);
  WindowHandle CurrentWindow() const;
  WindowDef GetWindowDef(WindowHandle handle) const;
  void WriteText(std::string_view text);
  void NewLine();
  pc::Adapter GetDisplayAdapter() const;

  pc::Screen& screen() { return screen_; }

 private:
  // One open window: its clamped definition, its title and its own copy of
  // every cell it covers (frame included). The screen is the composition of
  // the desktop and the windows in order, so any window can be closed or
  // moved without disturbing the ones above it.
  struct Window {
    WindowHandle handle = kNoWindow;
    WindowDef def;
    std::vector<pc::Cell> cells;  // (X2-X1+1) * (Y2-Y1+1), row by row
    int cursor_x = 1, cursor_y = 1;
    bool pending_scroll = false;  // a NewLine on the last row, not yet applied
    std::string title;
    int title_placement = 0;
  };

  // The screen as the program found it and whatever was written to it
  // while no window covered a cell.
  struct Desktop {
    std::vector<pc::Cell> cells;  // kColumns * kRows
    uint8_t attr = 0x07;
    bool cursor_on = true;
    int cursor_col = 0, cursor_row = 0;
  };

  Window* Find(WindowHandle handle);
  const Window* Find(WindowHandle handle) const;
  Window* Top();
  const Window* Top() const;
  static void Clamp(WindowDef& def);
  static pc::Cell& CellOf(Window& w, int col, int row);  // screen col/row
  static int InnerWidth(const Window& w);
  static int InnerHeight(const Window& w);
  static int Inset(const Window& w) { return w.def.FrameOn ? 1 : 0; }
  static bool FrameAddressable(const Window& w) { return w.def.FrameOn && !w.def.WrapOn; }
  static void Fill(Window& w);       // blank interior, frame, title
  static void DrawFrame(Window& w);  // frame and title into the window's cells
  // Copies the visible screen back into whichever layer shows each cell, so
  // that writes made straight to the screen survive a recomposition.
  void Absorb();
  void Compose();
  // Puts one cell of the current window (screen coordinates) on its layer and,
  // when that layer is the top, on the screen.
  void PutTop(int col, int row, uint8_t ch, uint8_t attr, char32_t code = 0);
  void WriteCells(int column, int row, int length, const std::function<pc::CellChar(int)>& cell_at);
  void ScrollTop();
  void PlaceCursor();

  pc::Screen& screen_;
  Desktop desktop_;
  std::vector<Window> stack_;
  WindowHandle next_handle_ = 1;
};

// Sets the current window's colours to the two halves of attribute (only
// its low byte counts); they stay in force for later writes.
void SetColours(WindowService& windows, uint16_t attribute);

}  // namespace korrekt3
