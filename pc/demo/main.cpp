// A small full-screen program of the console layer: a frame, the sixteen
// colours, box-drawing and block characters, and each key's codes as the
// BIOS would give them. Esc or q ends it.
#include <cstdio>
#include <string>

#include "pc/settings.h"
#include "pc/terminal/terminal.h"
#include "pc/text_util.h"

namespace {

// An attribute byte has the background in its high four bits and the text colour in the low four:
// 0x1F is bright white on blue, 0x1E yellow on blue.
constexpr uint8_t kFrameAttr = 0x1F;
constexpr uint8_t kTextAttr = 0x1E;

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// All four bounds are part of the frame. The blank fill comes first because it also covers the
// border cells, which the lines and corners then overwrite.
void DrawFrame(pc::Screen& s, int left, int top, int right, int bottom, uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) s.Put(c, r, ' ', attr);
  const pc::FrameChars& f = pc::kDoubleFrame;
  for (int c = left + 1; c < right; ++c) {
    s.Put(c, top, f.horizontal, attr);
    s.Put(c, bottom, f.horizontal, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    s.Put(left, r, f.vertical, attr);
    s.Put(right, r, f.vertical, attr);
  }
  s.Put(left, top, f.top_left, attr);
  s.Put(right, top, f.top_right, attr);
  s.Put(left, bottom, f.bottom_left, attr);
  s.Put(right, bottom, f.bottom_right, attr);
}

void DrawStatic(pc::Screen& s) {
  s.Clear(0x07);
  s.SetBlinking(false);  // backgrounds 8-15 bright rather than blinking
  s.SetCursorVisible(false);
  DrawFrame(s, 2, 1, 77, 20, kFrameAttr);
  s.PutText(31, 1, " Console layer demo ", kFrameAttr);
  s.PutText(5, 3, "Text colours:", kFrameAttr);
  s.PutText(5, 5, "Backgrounds:", kFrameAttr);
  for (int i = 0; i < 16; ++i) {
    std::string digit(1, "0123456789ABCDEF"[i]);
    // Colour 0 is drawn black on light grey (0x70); the others go on the frame's blue, so 4
    // becomes 0x14, red on blue.
    s.PutText(20 + i * 3, 3, "\xDB" + digit, static_cast<uint8_t>(i == 0 ? 0x70 : i) | 0x10);
    // White text would vanish on background 15, so that one gets black.
    s.PutText(20 + i * 3, 5, " " + digit, pc::Attribute(i == 15 ? 0 : 15, i));
  }
  // These are code page 437 bytes. A hex escape swallows any hex digit after it, so a digit or a
  // letter A to F must not directly follow one.
  s.PutText(5, 7,
            "Lines and blocks: "
            "\xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xB3\xBA\xC3\xC5\xB4\xCC\xCE\xB9 "
            "\xC0\xC1\xD9\xC8\xCA\xBC \xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF\xFE",
            kFrameAttr);
  s.PutText(5, 9, "Last key:", kFrameAttr);
  s.PutText(5, 11, "Keys so far:", kFrameAttr);
  s.PutText(5, 13, "Mouse:", kFrameAttr);
  s.PutText(2, 22, "Press keys; Esc or q ends.", 0x07);
}

}  // namespace

int main() {
  std::string error;
  pc::TerminalOptions options;
  options.settings = pc::SettingsFromProcess("");
  std::unique_ptr<pc::Console> console = pc::OpenTerminalConsole(options, error);
  if (!console) {
    std::fprintf(stderr, "pcdemo: %s\n", error.c_str());
    return 1;
  }
  pc::Screen& s = console->screen();
  pc::Keyboard& kb = console->keyboard();
  DrawStatic(s);
  kb.EnableMouse(true);
  std::string history;
  // Each turn handles at most one event and starts over, so waiting keys are drained before the
  // mouse is polled, and Idle runs only when neither has anything.
  for (;;) {
    if (kb.PeekKey()) {
      pc::Key key = kb.ReadKey();
      std::string line = "ascii=" + Hex2(key.ascii) + " scan=" + Hex2(key.scan) + "   ";
      s.PutText(15, 9, line, kTextAttr);
      history += Hex2(key.Word() >> 8) + Hex2(key.ascii) + " ";
      // Each key adds five characters ("1E61 "), so 55 holds eleven keys; the twelfth makes 60 and
      // the oldest five go, which keeps the groups whole.
      if (history.size() > 55) history.erase(0, history.size() - 55);
      s.PutText(18, 11, history, kTextAttr);
      if (key.ascii == 27 || key.ascii == 'q') break;
      continue;
    }
    if (std::optional<pc::MouseEvent> m = kb.PollMouse()) {
      const char* kind = m->kind == pc::MouseEvent::Kind::Press     ? "press  "
                         : m->kind == pc::MouseEvent::Kind::Release ? "release"
                                                                    : "move   ";
      // The kinds share one width and blanks trail the line, so a shorter text, say col=9 after
      // col=10, leaves no old characters behind.
      std::string line = std::string(kind) + " col=" + std::to_string(m->col) +
                         " row=" + std::to_string(m->row) + (m->left_down ? " down" : " up  ") +
                         "   ";
      s.PutText(12, 13, line, kTextAttr);
      continue;
    }
    kb.Idle();
  }
  kb.EnableMouse(false);
  s.PutText(2, 22, "Demo ended.               ", 0x07);
  return 0;
}
