/*
 * Draws the redirector's screens through Say, which turns 1-based positions into the 0-based ones
 * PutText is given. The bar, failures and notices share row 18. Whatever overwrites the bar sets
 * shown_percent_ back to -1, so the next DrawProgress paints again even at an unchanged
 * percentage.
 */
#include "pqs_out/frame.h"

#include "pc/text.h"

namespace pqs {

void Say(pc::Screen& screen, int col, int row, std::string_view text, uint8_t attr) {
  screen.PutText(col - 1, row - 1, text, attr);
}

std::string Padded(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

void ShowUsage(pc::Screen& screen) {
  screen.Clear(kUsageClear);
  Say(screen, 1, 1, " Tavix PQS_Out Printer Redirector  v" + std::string(kVersion) + "  ",
      kTitleAttr);
  Say(screen, 1, 2, "   must be run from an PQS-created EXE  ", kUsageAttr);
  screen.SetCursor(0, 2);
}

// A block stands for two percent, rounded down: 75 gives 37 full and 13 shaded. Clamping first
// keeps both counts within the bar's width.
std::string BarText(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  size_t full = static_cast<size_t>(percent / 2);
  return std::string(full, kFullBlock) + std::string(kBarWidth - full, kShade);
}

void Frame::Draw() {
  Say(screen_, 10, 17, "\xDA" + std::string(59, '\xC4') + " ", kFrameBright);
  Say(screen_, 10, 18, "\xB3", kFrameBright);
  Say(screen_, 11, 18, "  Attempting to print..." + std::string(35, ' ') + "\xBA", kFrameText);
  Say(screen_, 10, 19, " " + std::string(59, '\xCD') + "\xBC", kFrameText);
  // Over the last dot, so that it blinks.
  screen_.SetBlinking(true);
  Say(screen_, 34, 18, "\xDC", kBlinkDot);
  bar_ = std::string(kBarWidth, kShade);
  shown_percent_ = -1;
}

void Frame::DrawProgress(int percent) {
  if (percent == shown_percent_) return;
  Say(screen_, 12, 18, bar_, kBarAttr);
  bar_ = BarText(percent);
  Say(screen_, 12, 18, bar_, kBarAttr);
  Say(screen_, 64, 18, std::to_string(percent) + "%", kFrameText);
  shown_percent_ = percent;
}

void Frame::ShowFailure(std::string_view label, const std::string& name, int col) {
  // Padded to 58, the label covers columns 12 to 69: the old text goes, the frame's edge at 70
  // stays.
  Say(screen_, 12, 18, Padded(label, 58), kFrameText);
  // A name comes from the command line in whatever encoding its creator used.
  Say(screen_, col, 18, pc::DisplayText(name), kNameAttr);
  shown_percent_ = -1;
}

void Frame::ShowNotice(std::string_view text, uint8_t attr) {
  Say(screen_, 12, 18, text, attr);
  shown_percent_ = -1;
}

}  // namespace pqs
