// What the redirector shows: the usage message, the frame on rows 17-19
// with its progress bar, and the messages on row 18. Columns and rows are
// the program's own, 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/screen.h"

namespace pqs {

inline constexpr std::string_view kVersion = "2.06";

// Attributes.
inline constexpr uint8_t kFrameBright = 0x7F;
inline constexpr uint8_t kFrameText = 0x70;
inline constexpr uint8_t kBarAttr = 0x71;
inline constexpr uint8_t kNameAttr = 0x74;
inline constexpr uint8_t kBlinkDot = 0xF0;
inline constexpr uint8_t kPromptAttr = 0x9E;
inline constexpr uint8_t kNoticeAttr = 0x8F;
inline constexpr uint8_t kTitleAttr = 0x1F;
inline constexpr uint8_t kUsageAttr = 0x0E;
inline constexpr uint8_t kUsageClear = 0x0F;

// Code page 437.
inline constexpr char kFullBlock = '\xDB';
inline constexpr char kShade = '\xB1';

inline constexpr int kBarWidth = 50;

// Writes text at 1-based (col, row) straight into video memory.
void Say(pc::Screen& screen, int col, int row, std::string_view text, uint8_t attr);
// text padded with blanks to width.
std::string Padded(std::string_view text, size_t width);

void ShowUsage(pc::Screen& screen);

// The bar as shown: percent / 2 full blocks, then shaded ones.
std::string BarText(int percent);

// The frame and its bar. Drawing the progress writes only when the bar or
// the percentage would change, so a copy of many chunks costs no screen work.
class Frame {
 public:
  explicit Frame(pc::Screen& screen) : screen_(screen) {}
  // Draws rows 17-19 and empties the bar (it is shown with the next progress).
  void Draw();
  void DrawProgress(int percent);
  // A failed opening step: the label over row 18, the name over it at col.
  void ShowFailure(std::string_view label, const std::string& name, int col);
  // A message over the bar (the printer prompt, the cancel, the interruption).
  void ShowNotice(std::string_view text, uint8_t attr);

 private:
  pc::Screen& screen_;
  std::string bar_;
  int shown_percent_ = -1;  // -1: the bar is not on the screen
};

}  // namespace pqs
