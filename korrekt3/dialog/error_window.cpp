// The red error window of the engine's failures: the title, the message
// and the prompt centred in a framed window over rows 8 to 14, closed
// again after one key.
#include "korrekt3/dialog/error_window.h"

#include <algorithm>

namespace korrekt3 {

namespace {

constexpr size_t kMaxMessage = 76;
constexpr int kMinWidth = 40;
constexpr std::string_view kTitle = "KORREKTURA3 ERROR";
constexpr std::string_view kPrompt = "Press Any Key To Continue";

void WriteCentred(WindowService& windows, int width, int row, std::string_view text) {
  const int length = static_cast<int>(text.size());
  windows.WriteAt((width - length) / 2, row, text, length);
}

}  // namespace

void ShowError(WindowService& windows, pc::Console& console, pc::DosInput& dos,
               std::string_view message) {
  message = message.substr(0, kMaxMessage);
  const int width = std::max(static_cast<int>(message.size()) + 4, kMinWidth);

  WindowDef def;
  def.X1 = static_cast<uint16_t>(width >= 79 ? 0 : (79 - width) / 2);
  def.Y1 = 8;
  def.X2 = static_cast<uint16_t>(def.X1 + width);
  def.Y2 = 14;
  def.Foreground = 15;
  def.Background = 4;
  def.CursorOn = false;
  def.WrapOn = false;
  def.Hidden = false;
  def.FrameOn = true;
  def.FrameChars = kSingleFrame;
  def.FrameForeground = 14;
  def.FrameBackground = 4;

  WindowHandle handle = windows.OpenWindow(def);
  windows.SetForeground(15);
  windows.SetBackground(4);
  WriteCentred(windows, width, 1, kTitle);
  WriteCentred(windows, width, 3, message);
  WriteCentred(windows, width, 5, kPrompt);
  console.Present();

  // One key, an extended key's scan code with it.
  dos.ReadCharKey();
  windows.CloseWindow(handle);
}

}  // namespace korrekt3
