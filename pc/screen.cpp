/*
 * Keeps the cell grid and cursor that a program draws on, and tracks which cells are its own.
 * Nearly all cell changes, scrolling and teletype output included, end in the Put that takes a
 * whole Cell, which checks bounds, claims the screen and raises the generation. Until that claim,
 * Teletype also collects its bytes for TakeConsoleText and marks the cells it fills as foreign.
 * The dump functions read the grid back as text or hex.
 */
#include "pc/screen.h"

#include <algorithm>
#include <cstdio>

#include "pc/text.h"
#include "pc/text_util.h"

namespace pc {

bool IsMonochrome(Adapter adapter) {
  return adapter == Adapter::MDA || adapter == Adapter::Hercules;
}

const char* AdapterLabel(Adapter adapter) {
  switch (adapter) {
    case Adapter::MDA: return "MDA";
    case Adapter::Hercules: return "Hercules";
    case Adapter::CGA: return "CGA";
    case Adapter::EGA: return "EGA";
    case Adapter::MCGA: return "MCGA";
    case Adapter::VGA: return "VGA";
  }
  return "VGA";
}

// Only a whole label matches, and out is left untouched when none does.
bool ParseAdapter(std::string_view text, Adapter& out) {
  const std::string upper = AsciiUpper(text);
  static constexpr Adapter kAll[] = {Adapter::MDA, Adapter::Hercules, Adapter::CGA,
                                     Adapter::EGA, Adapter::MCGA,     Adapter::VGA};
  for (Adapter a : kAll) {
    const std::string label = AsciiUpper(AdapterLabel(a));
    if (label == upper) {
      out = a;
      return true;
    }
  }
  return false;
}

Screen::Screen(Adapter adapter) : adapter_(adapter) {
  for (auto& row : cells_)
    for (Cell& cell : row) cell.foreign = true;
}

Cell Screen::At(int col, int row) const {
  if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return Cell{};
  return cells_[row][col];
}

void Screen::Put(int col, int row, uint8_t ch, uint8_t attr) {
  // The flag becomes the cell's foreign mark, so teletype output before the claim does not claim
  // the screen.
  Put(col, row, Cell{ch, attr, writing_console_text_, 0});
}

void Screen::Put(int col, int row, uint8_t ch, char32_t code, uint8_t attr) {
  Put(col, row, Cell{ch, attr, writing_console_text_, code});
}

void Screen::Put(int col, int row, const Cell& cell) {
  if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return;
  // Comes before the equality test: writing an identical cell still leaves the screen claimed. A
  // write outside the screen has already returned and claims nothing.
  if (!cell.foreign) claimed_ = true;
  Cell& c = cells_[row][col];
  // The comparison covers foreign and code too, so a change of owner alone raises the generation.
  if (c == cell) return;
  c = cell;
  ++generation_;
}

void Screen::GiveBackAll() {
  // Marks the cells directly and leaves their contents and claimed_ alone: on a screen already
  // claimed, later teletype output is not collected as console text.
  for (auto& row : cells_)
    for (Cell& cell : row) cell.foreign = true;
  Invalidate();
}

bool Screen::OwnsAll(int cols, int rows) const {
  // A part clamped to nothing counts as owned, since no cell in it is foreign.
  cols = std::clamp(cols, 0, kColumns);
  rows = std::clamp(rows, 0, kRows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (cells_[r][c].foreign) return false;
  return true;
}

void Screen::PutChar(int col, int row, uint8_t ch) {
  // Needed here although Put checks as well, because the attribute is read from the array first.
  if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return;
  Put(col, row, ch, cells_[row][col].attr);
}

void Screen::PutText(int col, int row, std::string_view text, uint8_t attr) {
  for (char c : text) {
    // Only the right edge ends the loop. From a negative column the text is cut on the left: "AB"
    // at column -1 puts B in column 0.
    if (col >= kColumns) break;
    Put(col++, row, static_cast<uint8_t>(c), attr);
  }
}

namespace {
struct Rect {
  int left, top, right, bottom;
  bool Empty() const { return left > right || top > bottom; }
};
Rect ClampRect(int left, int top, int right, int bottom) {
  return Rect{std::max(left, 0), std::max(top, 0), std::min(right, kColumns - 1),
              std::min(bottom, kRows - 1)};
}
}  // namespace

void Screen::ScrollUp(int left, int top, int right, int bottom, int lines, uint8_t attr) {
  Rect r = ClampRect(left, top, right, bottom);
  if (r.Empty()) return;
  int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines > height) lines = height;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      int from = row + lines;
      if (from <= r.bottom) {
        Put(col, row, cells_[from][col]);
      } else {
        Put(col, row, ' ', attr);
      }
    }
  }
}

void Screen::ScrollDown(int left, int top, int right, int bottom, int lines, uint8_t attr) {
  Rect r = ClampRect(left, top, right, bottom);
  if (r.Empty()) return;
  int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines > height) lines = height;
  for (int row = r.bottom; row >= r.top; --row) {
    for (int col = r.left; col <= r.right; ++col) {
      int from = row - lines;
      if (from >= r.top) {
        Put(col, row, cells_[from][col]);
      } else {
        Put(col, row, ' ', attr);
      }
    }
  }
}

// Zero lines stands for the full height, so every row is filled with blanks.
void Screen::Clear(uint8_t attr) { ScrollUp(0, 0, kColumns - 1, kRows - 1, 0, attr); }

void Screen::SetCursor(int col, int row) {
  col = std::clamp(col, 0, kColumns - 1);
  row = std::clamp(row, 0, kRows - 1);
  if (col != cursor_col_ || row != cursor_row_) ++generation_;
  cursor_col_ = col;
  cursor_row_ = row;
}

void Screen::SetCursorShape(uint8_t start, uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
  ++generation_;
}

void Screen::Teletype(uint8_t ch) {
  if (!claimed_) {
    // The terminal shows this text where its own cursor is, so the cells
    // it fills here stay the terminal's.
    console_text_ += static_cast<char>(ch);
    // Stays set for the whole call, so the blanks of a scroll are foreign too and the screen
    // remains unclaimed.
    writing_console_text_ = true;
    TeletypeCell(ch);
    writing_console_text_ = false;
    return;
  }
  TeletypeCell(ch);
}

std::string Screen::TakeConsoleText() {
  std::string text;
  // The swap empties the store, so each byte is handed out once.
  text.swap(console_text_);
  return text;
}

void Screen::TeletypeCell(uint8_t ch) {
  switch (ch) {
    case 7: ++bells_; return;
    case 8:
      if (cursor_col_ > 0) SetCursor(cursor_col_ - 1, cursor_row_);
      return;
    case 13: SetCursor(0, cursor_row_); return;
    case 10: break;
    default:
      PutChar(cursor_col_, cursor_row_, ch);
      if (cursor_col_ + 1 < kColumns) {
        SetCursor(cursor_col_ + 1, cursor_row_);
        return;
      }
      // Column 0 is set before the scroll below, so after a wrap on the last row the new row takes
      // its attribute from column 0, not from the character just written in column 79.
      SetCursor(0, cursor_row_);
      break;
  }
  // A line feed, or a wrap past the right edge.
  if (cursor_row_ + 1 < kRows) {
    SetCursor(cursor_col_, cursor_row_ + 1);
  } else {
    // The attribute is passed by value, so it is read before the scroll overwrites that cell.
    ScrollUp(0, 0, kColumns - 1, kRows - 1, 1, cells_[cursor_row_][cursor_col_].attr);
  }
}

void Screen::TeletypeText(std::string_view text) {
  for (char c : text) Teletype(static_cast<uint8_t>(c));
}

int Screen::VideoMode() const { return IsMonochrome(adapter_) ? 7 : 3; }

std::string Screen::RowText(int row) const {
  std::string line;
  for (int col = 0; col < kColumns; ++col) {
    // At gives blanks for a row outside the screen, so the line still has 80 characters.
    uint8_t ch = At(col, row).ch;
    line += static_cast<char>(ch == 0 ? ' ' : ch);
  }
  return line;
}

std::string Screen::DumpText() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) out += RowText(row) + "\n";
  return out;
}

std::string Screen::RowUtf8(int row) const {
  std::string line;
  for (int col = 0; col < kColumns; ++col) {
    const Cell cell = At(col, row);
    AppendUtf8(line, cell.code != 0 ? cell.code : Cp437ToUnicode(cell.ch));
  }
  return line;
}

std::string Screen::DumpAttrs() const {
  std::string out;
  // Two digits and the terminating null.
  char hex[3];
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", cells_[row][col].attr);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

}  // namespace pc
