#include "pc/terminal/renderer.h"

#include <algorithm>

#include "pc/terminal/cp437.h"

namespace pc::term {

namespace {

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
int AnsiOf(int pc_colour) { return (pc_colour & 2) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

std::string AttributeSgr(uint8_t attr, bool blinking, bool monochrome) {
  std::string out = "\x1b[0";
  int fg = attr & 0x0F;
  int bg = attr >> 4;
  bool blink = blinking && (attr & 0x80);
  if (monochrome) {
    // The MDA knows underline (text 1), reverse (7 on 0), blank (0 on 0)
    // and a bright text bit.
    int f = fg & 7;
    int b = bg & 7;
    if (f == 0 && b == 7) {
      out += ";7";
    } else if (f == 0 && b == 0) {
      out += ";8";
    } else if (f == 1) {
      out += ";4";
    }
    if (fg & 8) out += ";1";
    if (blink) out += ";5";
    out += 'm';
    return out;
  }
  out += ';';
  AppendNumber(out, (fg & 8 ? 90 : 30) + AnsiOf(fg & 7));
  out += ';';
  if (blinking) {
    AppendNumber(out, 40 + AnsiOf(bg & 7));
  } else {
    AppendNumber(out, (bg & 8 ? 100 : 40) + AnsiOf(bg & 7));
  }
  if (blink) out += ";5";
  out += 'm';
  return out;
}

void Renderer::MoveTo(std::string& out, int col, int row) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, col + 1);
  out += 'H';
  at_col_ = col;
  at_row_ = row;
}

std::string Renderer::Frame(Screen& screen, int cols, int rows) {
  std::string out;
  bool mono = IsMonochrome(screen.GetAdapter());
  bool blink = screen.Blinking();
  bool full = screen.TakeFullRedraw();
  full = full || !valid_ || cols != cols_ || rows != rows_ || blink != blinking_ || mono != monochrome_;
  int vis_cols = std::clamp(cols, 0, kColumns);
  int vis_rows = std::clamp(rows, 0, kRows);

  if (full) {
    // Start from a known terminal: default colours, cleared, cursor home.
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    cursor_shown_ = false;
    cursor_col_ = cursor_row_ = -1;
    at_col_ = 0;
    at_row_ = 0;
    sgr_attr_ = -1;
    cols_ = cols;
    rows_ = rows;
    blinking_ = blink;
    monochrome_ = mono;
    valid_ = true;
  }

  if (full || screen.Generation() != generation_) {
    generation_ = screen.Generation();
    std::string sgr_cache[256];
    bool hidden_for_drawing = false;
    for (int r = 0; r < vis_rows; ++r) {
      for (int c = 0; c < vis_cols; ++c) {
        Cell cell = screen.At(c, r);
        if (!full && cell == shadow_[r][c]) continue;
        if (!hidden_for_drawing && cursor_shown_) {
          // No cursor flying over the screen while it is drawn.
          out += "\x1b[?25l";
          cursor_shown_ = false;
        }
        hidden_for_drawing = true;
        if (at_col_ != c || at_row_ != r) MoveTo(out, c, r);
        if (sgr_attr_ != cell.attr) {
          std::string& sgr = sgr_cache[cell.attr];
          if (sgr.empty()) sgr = AttributeSgr(cell.attr, blink, mono);
          out += sgr;
          sgr_attr_ = cell.attr;
        }
        AppendCp437Utf8(out, cell.ch);
        shadow_[r][c] = cell;
        // At the right edge the terminal's cursor waits to wrap: its place
        // is no longer known.
        if (++at_col_ >= cols) at_col_ = at_row_ = -1;
      }
    }
    // Rows and columns past the terminal are not on it; drawing them when
    // they come into view needs a full frame, which a resize brings.
  }

  bool want_cursor = screen.CursorVisible() && !(screen.CursorStart() & 0x20) &&
                     screen.CursorCol() < vis_cols && screen.CursorRow() < vis_rows;
  if (want_cursor) {
    bool moved = screen.CursorCol() != cursor_col_ || screen.CursorRow() != cursor_row_;
    if (!out.empty() || moved || !cursor_shown_) {
      if (at_col_ != screen.CursorCol() || at_row_ != screen.CursorRow())
        MoveTo(out, screen.CursorCol(), screen.CursorRow());
      if (!cursor_shown_) out += "\x1b[?25h";
    }
    cursor_shown_ = true;
    cursor_col_ = screen.CursorCol();
    cursor_row_ = screen.CursorRow();
  } else {
    if (cursor_shown_) out += "\x1b[?25l";
    cursor_shown_ = false;
    cursor_col_ = cursor_row_ = -1;
  }
  return out;
}

int Renderer::RowBelowContent(int rows) const {
  int vis_rows = std::clamp(std::min(rows, rows_), 0, kRows);
  int below = 0;
  for (int r = 0; r < vis_rows; ++r) {
    for (int c = 0; c < std::clamp(cols_, 0, kColumns); ++c) {
      const Cell& cell = shadow_[r][c];
      bool blank = (cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) && (cell.attr & 0x70) == 0;
      if (!blank) {
        below = r + 1;
        break;
      }
    }
  }
  // A cursor on a blank row below the content is where the prompt goes, as
  // after a cleared screen; a row with content already counts above.
  if (cursor_shown_ && cursor_row_ >= 0) below = std::max(below, std::min(cursor_row_, vis_rows));
  return below;
}

}  // namespace pc::term
