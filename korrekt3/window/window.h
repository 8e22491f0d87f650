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
#include <string_view>
#include <vector>

#include "pc/screen.h"

namespace korrekt3 {

struct WindowDef {
  uint16_t X1 = 0, Y1 = 0, X2 = 79, Y2 = 24;
  uint8_t Foreground = 7, Background = 0;
  bool CursorOn = false, WrapOn = false, Hidden = false, FrameOn = false;
  std::array<uint8_t, 9> FrameChars{0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9, 0};
  uint8_t FrameForeground = 7, FrameBackground = 0;
};

// The single-line box characters and 0, as every window of the program uses.
inline constexpr std::array<uint8_t, 9> kSingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xB3,
                                                     0xC0, 0xC4, 0xD9, 0};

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
  // The window module owns what goes here (the stack of open windows with
  // the cells saved under each, the console cursor and colours).
  pc::Screen& screen_;
};

}  // namespace korrekt3
