#include "pc/terminal/renderer.h"

#include <algorithm>
#include <string_view>

#include "pc/terminal/cp437.h"
#include "pc/text_util.h"

namespace pc::term {

namespace {

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
int AnsiOf(int pc_colour) { return (pc_colour & 2) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

bool DrawsUnicode(const char* term, const char* lc_all, const char* lc_ctype, const char* lang) {
  const std::string_view t = term ? term : "";
  if (t.empty() || t == "dumb" || t == "linux" ||
      (t.size() > 2 && t.substr(0, 2) == "vt" && t[2] >= '0' && t[2] <= '9')) {
    return false;
  }
  const char* locale = lc_all && *lc_all ? lc_all : lc_ctype && *lc_ctype ? lc_ctype : lang;
  if (!locale) return false;
  std::string lower = locale;
  for (char& c : lower) c = AsciiLower(c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

std::string AttributeSgr(uint8_t attr, bool blinking, bool monochrome) {
  std::string out = "\x1b[0";
  int fg = Foreground(attr);
  int bg = Background(attr);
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

void Renderer::Buffer::Forget() {
  for (auto& row : shown)
    for (Shown& c : row) c = Shown::Unknown;
}

void Renderer::Buffer::Redraw() {
  for (auto& row : cell)
    for (Cell& c : row) c.code = 0xFFFFFFFF;  // no character: differs from every cell
}

void Renderer::UseUnicode(bool use) {
  if (use == unicode_) return;
  unicode_ = use;
  normal_.Redraw();
  alt_.Redraw();
  dirty_ = true;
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

void Renderer::Invalidate() {
  normal_.Forget();
  alt_.Forget();
  if (alternate_) clear_alt_ = true;
  dirty_ = true;
  at_col_ = at_row_ = -1;
  sgr_attr_ = -1;
  cursor_col_ = cursor_row_ = -1;
  cursor_known_ = false;
}

void Renderer::EnterAlternate(std::string& out) {
  // The terminal saves the normal screen and its cursor here.
  out += "\x1b[?1049h";
  alternate_ = true;
  alt_.Forget();
  clear_alt_ = true;
  dirty_ = true;
}

void Renderer::LeaveAlternate(std::string& out, const Screen& screen, bool replay) {
  // The normal screen comes back as it was, cursor and colours included.
  out += "\x1b[?1049l";
  alternate_ = false;
  clear_alt_ = false;
  at_col_ = at_row_ = -1;
  sgr_attr_ = -1;
  cursor_col_ = cursor_row_ = -1;
  dirty_ = true;
  if (replay) DrawCells(out, screen, normal_);
}

void Renderer::DrawCells(std::string& out, const Screen& screen, Buffer& buffer) {
  bool mono = IsMonochrome(screen.GetAdapter());
  bool blink = screen.Blinking();
  int vis_cols = std::clamp(cols_, 0, kColumns);
  int vis_rows = std::clamp(rows_, 0, kRows);
  std::string sgr_cache[256];
  for (int r = 0; r < vis_rows; ++r) {
    for (int c = 0; c < vis_cols; ++c) {
      Cell cell = screen.At(c, r);
      Shown& shown = buffer.shown[r][c];
      if (cell.foreign) {
        // The terminal's own: left alone, unless our text is still there.
        if (shown != Shown::Drawn) continue;
      } else if (shown == Shown::Drawn && buffer.cell[r][c] == cell) {
        continue;
      }
      if (cursor_shown_ || !cursor_known_) {
        // No cursor flying over the screen while it is drawn.
        out += "\x1b[?25l";
        cursor_shown_ = false;
        cursor_known_ = true;
      }
      if (at_col_ != c || at_row_ != r) MoveTo(out, c, r);
      if (cell.foreign) {
        if (sgr_attr_ != -2) out += "\x1b[0m";
        sgr_attr_ = -2;
        out += ' ';
        shown = Shown::Blanked;
      } else {
        if (sgr_attr_ != cell.attr) {
          std::string& sgr = sgr_cache[cell.attr];
          if (sgr.empty()) sgr = AttributeSgr(cell.attr, blink, mono);
          out += sgr;
          sgr_attr_ = cell.attr;
        }
        if (unicode_ && cell.code != 0) {
          AppendUtf8(out, cell.code);
        } else {
          AppendCp437Utf8(out, cell.ch);
        }
        shown = Shown::Drawn;
        buffer.cell[r][c] = cell;
        // A terminal may count a character's columns otherwise than we do:
        // the next cell is placed afresh.
        if (unicode_ && cell.code != 0) at_col_ = at_row_ = -1;
      }
      // At the right edge the terminal's cursor waits to wrap: its place
      // is no longer known.
      if (at_col_ >= 0 && ++at_col_ >= cols_) at_col_ = at_row_ = -1;
    }
  }
  // Rows and columns past the terminal are not on it; drawing them when
  // they come into view needs a new look at every cell, which a resize brings.
}

void Renderer::PlaceCursor(std::string& out, const Screen& screen) {
  int vis_cols = std::clamp(cols_, 0, kColumns);
  int vis_rows = std::clamp(rows_, 0, kRows);
  bool want_cursor = screen.CursorVisible() && !(screen.CursorStart() & 0x20) &&
                     screen.CursorCol() < vis_cols && screen.CursorRow() < vis_rows;
  if (want_cursor) {
    bool moved = screen.CursorCol() != cursor_col_ || screen.CursorRow() != cursor_row_;
    if (!out.empty() || moved || !cursor_shown_ || !cursor_known_) {
      if (at_col_ != screen.CursorCol() || at_row_ != screen.CursorRow())
        MoveTo(out, screen.CursorCol(), screen.CursorRow());
      if (!cursor_shown_ || !cursor_known_) out += "\x1b[?25h";
    }
    cursor_shown_ = true;
    cursor_col_ = screen.CursorCol();
    cursor_row_ = screen.CursorRow();
  } else {
    if (cursor_shown_ || !cursor_known_) out += "\x1b[?25l";
    cursor_shown_ = false;
    cursor_col_ = cursor_row_ = -1;
  }
  cursor_known_ = true;
}

std::string Renderer::Frame(Screen& screen, int cols, int rows) {
  std::string out;
  bool mono = IsMonochrome(screen.GetAdapter());
  bool blink = screen.Blinking();
  if (screen.TakeFullRedraw() || cols != cols_ || rows != rows_) Invalidate();
  if (blink != blinking_ || mono != monochrome_) {
    // The same bytes now look different: send them all again.
    Current().Forget();
    dirty_ = true;
    sgr_attr_ = -1;
  }
  cols_ = cols;
  rows_ = rows;
  blinking_ = blink;
  monochrome_ = mono;

  if (dirty_ || screen.Generation() != generation_) {
    generation_ = screen.Generation();
    dirty_ = false;
    int vis_cols = std::clamp(cols, 0, kColumns);
    int vis_rows = std::clamp(rows, 0, kRows);
    if (!alternate_ && use_alternate_ && vis_cols > 0 && vis_rows > 0 &&
        screen.OwnsAll(vis_cols, vis_rows))
      EnterAlternate(out);
    if (alternate_ && clear_alt_) {
      out += "\x1b[0m\x1b[H\x1b[2J";
      alt_.Forget();
      clear_alt_ = false;
      at_col_ = at_row_ = 0;
      sgr_attr_ = -2;
    }
    DrawCells(out, screen, Current());
  }
  PlaceCursor(out, screen);
  return out;
}

std::string Renderer::Release(const Screen& screen, LetGo how) {
  std::string out;
  int cursor_row = cursor_shown_ ? cursor_row_ : -1;
  bool was_alternate = alternate_;
  if (alternate_) LeaveAlternate(out, screen, how != LetGo::Suspend);
  out += "\x1b[0m";
  sgr_attr_ = -2;
  if (how == LetGo::Child) {
    // The child starts where our cursor is.
    MoveTo(out, screen.CursorCol(), screen.CursorRow());
  } else if ((how == LetGo::End || !was_alternate) && AnyDrawn()) {
    // The prompt goes below what stays of the program's, on a clean line.
    // With nothing of ours left, the terminal's cursor stays where it is.
    int vis_rows = std::clamp(std::min(rows_, kRows), 0, kRows);
    int below = RowBelow(rows_, cursor_row);
    if (below < vis_rows) {
      MoveTo(out, 0, below);
      out += "\x1b[J";
    } else {
      MoveTo(out, 0, std::max(vis_rows - 1, 0));
      out += "\r\n";
      at_col_ = at_row_ = -1;
    }
  }
  out += "\x1b[?25h";
  cursor_shown_ = true;
  cursor_col_ = cursor_row_ = -1;
  return out;
}

bool Renderer::AnyDrawn() const {
  const Buffer& buffer = alternate_ ? alt_ : normal_;
  for (const auto& row : buffer.shown)
    for (Shown shown : row)
      if (shown == Shown::Drawn) return true;
  return false;
}

int Renderer::RowBelowContent(int rows) const {
  return RowBelow(rows, cursor_shown_ ? cursor_row_ : -1);
}

int Renderer::RowBelow(int rows, int cursor_row) const {
  int vis_rows = std::clamp(std::min(rows, rows_), 0, kRows);
  int vis_cols = std::clamp(cols_, 0, kColumns);
  const Buffer& buffer = alternate_ ? alt_ : normal_;
  int below = 0;
  for (int r = 0; r < vis_rows; ++r) {
    for (int c = 0; c < vis_cols; ++c) {
      if (buffer.shown[r][c] != Shown::Drawn) continue;
      const Cell& cell = buffer.cell[r][c];
      bool blank = (cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) && (cell.attr & 0x70) == 0;
      if (!blank) {
        below = r + 1;
        break;
      }
    }
  }
  // A cursor on a blank row below the content is where the prompt goes, as
  // after a cleared screen; a row with content already counts above.
  if (cursor_row >= 0) below = std::max(below, std::min(cursor_row, vis_rows));
  return below;
}

}  // namespace pc::term
