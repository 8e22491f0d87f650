/*
 * Keeps a stack of overlapping text windows on one character screen, the last in the stack being
 * the top one, and the desktop below them all. Each window owns a full copy of its cells, covered
 * parts included. Calls that open, close, retitle or reshape a window first take the screen back
 * into those copies (Absorb), then change the stack, then repaint what differs (Compose) and set
 * the cursor. Writing goes to the top window only, through PutTop, which updates the copy and the
 * screen together. With no window open the same calls act on the desktop, whose colours and cursor
 * are kept in desktop_.
 */
#include "korrekt3/window/window.h"

#include <algorithm>

#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr int kLastCol = pc::kColumns - 1;
constexpr int kLastRow = pc::kRows - 1;

// Limits the value before narrowing it: a plain cast would turn -1 into 65535, which Clamp would
// then pull to the right or bottom edge instead of the left or top.
uint16_t ToCorner(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

}  // namespace

WindowService::WindowService(pc::Screen& screen) : screen_(screen) {
  // The screen as found, each cell with its owner, so that closing the last
  // window over it gives the terminal's own text back.
  desktop_.cells.reserve(static_cast<size_t>(pc::kColumns) * pc::kRows);
  // Row by row, so that a cell's index is row * kColumns + col, the formula Absorb and Compose
  // use.
  for (int row = 0; row < pc::kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) desktop_.cells.push_back(screen_.At(col, row));
  desktop_.cursor_on = screen_.CursorVisible();
}

// ---- bookkeeping ----

WindowService::Window* WindowService::Find(WindowHandle handle) {
  // Null for a handle that is not in the stack. The pointer leads into stack_, so use it only
  // until a window is opened or closed.
  for (Window& w : stack_)
    if (w.handle == handle) return &w;
  return nullptr;
}

const WindowService::Window* WindowService::Find(WindowHandle handle) const {
  for (const Window& w : stack_)
    if (w.handle == handle) return &w;
  return nullptr;
}

WindowService::Window* WindowService::Top() { return stack_.empty() ? nullptr : &stack_.back(); }
const WindowService::Window* WindowService::Top() const {
  return stack_.empty() ? nullptr : &stack_.back();
}

// Brings the corners onto the screen and into order; the other methods count on X1 <= X2 <=
// kLastCol and the same for the rows. The right and bottom corners are limited first because the
// left and top ones are then limited to them: a window wholly beyond the right edge shrinks to the
// last column.
void WindowService::Clamp(WindowDef& def) {
  def.X2 = static_cast<uint16_t>(std::min<int>(def.X2, kLastCol));
  def.Y2 = static_cast<uint16_t>(std::min<int>(def.Y2, kLastRow));
  def.X1 = std::min(def.X1, def.X2);
  def.Y1 = std::min(def.Y1, def.Y2);
  if (def.FrameOn) {
    // A frame needs a row and a column of interior: grow to 3 by 3, towards
    // the left or top when the window already touches the edge.
    if (def.X2 - def.X1 < 2) {
      // X1 = 5 and X2 = 6 gives X2 = 7. With both on kLastCol there is no room to the right, so X1
      // becomes kLastCol - 2.
      if (def.X1 + 2 <= kLastCol)
        def.X2 = static_cast<uint16_t>(def.X1 + 2);
      else
        def.X1 = static_cast<uint16_t>(def.X2 - 2);
    }
    if (def.Y2 - def.Y1 < 2) {
      if (def.Y1 + 2 <= kLastRow)
        def.Y2 = static_cast<uint16_t>(def.Y1 + 2);
      else
        def.Y1 = static_cast<uint16_t>(def.Y2 - 2);
    }
  }
}

// Takes screen coordinates, which must lie inside the window: nothing here checks them. For a
// window with X1 = 10, X2 = 19 and Y1 = 5, column 12 of row 6 is cell 1 * 10 + 2 = 12. As the
// index counts from the window's own corner, a move without a change of size leaves the cells
// valid.
pc::Cell& WindowService::CellOf(Window& w, int col, int row) {
  const int width = w.def.X2 - w.def.X1 + 1;
  const int at = (row - w.def.Y1) * width + (col - w.def.X1);
  return w.cells[static_cast<size_t>(at)];
}

// The columns left for text: X1 = 10 and X2 = 19 with an inset of 1 give 10 - 2 = 8.
int WindowService::InnerWidth(const Window& w) { return w.def.X2 - w.def.X1 + 1 - 2 * Inset(w); }
int WindowService::InnerHeight(const Window& w) { return w.def.Y2 - w.def.Y1 + 1 - 2 * Inset(w); }

// Gives the window a cell array that fits its corners, all blanks in its colours, and draws the
// frame into it. The old contents are lost, so ChangeWindow copies the interior over afterwards.
void WindowService::Fill(Window& w) {
  const WindowDef& d = w.def;
  const size_t count = static_cast<size_t>(d.X2 - d.X1 + 1) * static_cast<size_t>(d.Y2 - d.Y1 + 1);
  w.cells.assign(count, pc::Cell{' ', pc::Attribute(d.Foreground, d.Background)});
  DrawFrame(w);
}

// Changes the window's own cells only; the caller has to run Compose to show them. The whole
// border is drawn again each time, which also wipes an earlier title.
void WindowService::DrawFrame(Window& w) {
  const WindowDef& d = w.def;
  if (!d.FrameOn) return;
  const uint8_t attr = pc::Attribute(d.FrameForeground, d.FrameBackground);
  const auto& f = d.FrameChars;
  for (int col = d.X1; col <= d.X2; ++col) {
    bool left = col == d.X1, right = col == d.X2;
    CellOf(w, col, d.Y1) = {left ? f[0] : right ? f[2] : f[1], attr};
    CellOf(w, col, d.Y2) = {left ? f[5] : right ? f[7] : f[6], attr};
  }
  for (int row = d.Y1 + 1; row < d.Y2; ++row) {
    CellOf(w, d.X1, row) = {f[3], attr};
    CellOf(w, d.X2, row) = {f[4], attr};
  }
  if (w.title_placement < 1 || w.title_placement > 6 || w.title.empty()) return;
  const int width = InnerWidth(w);
  const int length = std::min<int>(static_cast<int>(w.title.size()), width);
  int start = 1;  // left
  // Placements 1 to 3 are left, centre and right on the top row, 4 to 6 the same on the bottom
  // row. For a width of 8 and a title of 3 characters, start is 1, (8 - 3) / 2 + 1 = 3 or 8 - 3 +
  // 1 = 6, counted from X1.
  switch ((w.title_placement - 1) % 3) {
    case 1: start = (width - length) / 2 + 1; break;
    case 2: start = width - length + 1; break;
    default: break;
  }
  const int row = w.title_placement <= 3 ? d.Y1 : d.Y2;
  for (int i = 0; i < length; ++i)
    CellOf(w, d.X1 + start + i, row) = {static_cast<uint8_t>(w.title[static_cast<size_t>(i)]),
                                        attr};
}

// Copies each screen cell to the topmost visible window that covers it, or to the desktop. Text
// put on the screen past this class is kept that way. It must run while stack_ still matches what
// the screen shows; after a change, cells would be credited to the wrong owner.
void WindowService::Absorb() {
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kColumns; ++col) {
      pc::Cell* owner =
          &desktop_.cells[static_cast<size_t>(row) * pc::kColumns + static_cast<size_t>(col)];
      // From the top down: the first window that covers the cell is the one seen there.
      for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const WindowDef& d = it->def;
        if (d.Hidden || col < d.X1 || col > d.X2 || row < d.Y1 || row > d.Y2) continue;
        owner = &CellOf(*it, col, row);
        break;
      }
      *owner = screen_.At(col, row);
    }
  }
}

// The reverse of Absorb: shows for each position the cell of its topmost visible owner. Without an
// Absorb before it, text that stands only on the screen would be painted over.
void WindowService::Compose() {
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kColumns; ++col) {
      pc::Cell cell =
          desktop_.cells[static_cast<size_t>(row) * pc::kColumns + static_cast<size_t>(col)];
      for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const WindowDef& d = it->def;
        if (d.Hidden || col < d.X1 || col > d.X2 || row < d.Y1 || row > d.Y2) continue;
        cell = CellOf(*it, col, row);
        break;
      }
      // Only cells that differ are written, so an unchanged part of the screen costs a comparison.
      if (!(screen_.At(col, row) == cell)) screen_.Put(col, row, cell);
    }
  }
}

// Takes screen coordinates. The top window has nothing above it, so its cell can go straight to
// the screen without Compose; a hidden window gets it in its copy only. Without a window just the
// screen is written, and the next Absorb brings the cell into desktop_.cells.
void WindowService::PutTop(int col, int row, uint8_t ch, uint8_t attr, char32_t code) {
  Window* w = Top();
  if (!w) {
    screen_.Put(col, row, ch, code, attr);
    return;
  }
  CellOf(*w, col, row) = {ch, attr, false, code};
  if (!w->def.Hidden) screen_.Put(col, row, ch, code, attr);
}

void WindowService::PlaceCursor() {
  const Window* w = Top();
  if (!w) {
    screen_.SetCursor(desktop_.cursor_col, desktop_.cursor_row);
    screen_.SetCursorVisible(desktop_.cursor_on);
    return;
  }
  if (!w->def.CursorOn || w->def.Hidden) {
    screen_.SetCursorVisible(false);
    return;
  }
  // After a full row cursor_x is one past the interior. With a frame the cursor then rests on the
  // frame's right column; without one it stays on the last column.
  int x = std::min(w->cursor_x, InnerWidth(*w) + Inset(*w));
  screen_.SetCursor(w->def.X1 + Inset(*w) + x - 1, w->def.Y1 + Inset(*w) + w->cursor_y - 1);
  screen_.SetCursorVisible(true);
}

// ---- windows ----

WindowHandle WindowService::OpenWindow(const WindowDef& def) {
  // Before the push, or the new window would take over the text it is about to cover.
  Absorb();
  // Only the first window saves the desktop's cursor; later the screen's cursor belongs to a
  // window. PlaceCursor puts it back when the last one closes.
  if (stack_.empty()) {
    desktop_.cursor_col = screen_.CursorCol();
    desktop_.cursor_row = screen_.CursorRow();
  }
  Window w;
  w.handle = next_handle_++;
  w.def = def;
  Clamp(w.def);
  Fill(w);
  stack_.push_back(std::move(w));
  Compose();
  PlaceCursor();
  return stack_.back().handle;
}

void WindowService::CloseWindow(WindowHandle& handle) {
  auto it = std::find_if(stack_.begin(), stack_.end(),
                         [&](const Window& w) { return w.handle == handle; });
  // The caller's handle is cleared even when no such window is found. This has to follow the
  // search, whose lambda compares with that same variable.
  handle = kNoWindow;
  if (it == stack_.end()) return;
  // Before the erase: afterwards the closed window's picture, still on the screen, would be copied
  // into whatever lies beneath it.
  Absorb();
  stack_.erase(it);
  Compose();
  PlaceCursor();
}

void WindowService::SetWindowTitle(WindowHandle handle, std::string_view text, int placement) {
  Window* w = Find(handle);
  if (!w) return;
  Absorb();
  w->title = std::string(pc::UpToNul(text));
  // A placement outside 0 to 6 counts as 0, for which DrawFrame draws no title.
  w->title_placement = placement >= 0 && placement <= 6 ? placement : 0;
  const WindowDef& d = w->def;
  if (!d.FrameOn) {
    // Below 3 by 3 a frame would leave no interior, so the window stays frameless and the title is
    // stored but not shown.
    if (d.X2 - d.X1 < 2 || d.Y2 - d.Y1 < 2) return;
    w->def.FrameOn = true;  // the interior keeps its cells; the border becomes frame
  }
  DrawFrame(*w);
  Compose();
  PlaceCursor();
}

// Corners off the screen cut the window and do not shift it: X1 = -3 and X2 = 6 become 0 and 6,
// seven columns instead of ten. The window keeps its handle and its place in the stack.
void WindowService::ChangeWindow(WindowHandle handle, int X1, int Y1, int X2, int Y2) {
  Window* w = Find(handle);
  if (!w) return;
  Absorb();
  // Copied after Absorb, so that the cells hold what the screen shows. The old window stays intact
  // as the source for the interior until the copy replaces it.
  Window moved = *w;
  moved.def.X1 = ToCorner(X1);
  moved.def.Y1 = ToCorner(Y1);
  moved.def.X2 = ToCorner(X2);
  moved.def.Y2 = ToCorner(Y2);
  Clamp(moved.def);
  const int old_w = w->def.X2 - w->def.X1 + 1, old_h = w->def.Y2 - w->def.Y1 + 1;
  const int new_w = moved.def.X2 - moved.def.X1 + 1, new_h = moved.def.Y2 - moved.def.Y1 + 1;
  if (old_w != new_w || old_h != new_h) {
    // Cut or grown at a screen edge: the interior keeps what fits, the
    // frame is drawn afresh at the new size.
    Fill(moved);
    const int inset = Inset(*w);
    const int rows = std::min(InnerHeight(*w), InnerHeight(moved));
    const int cols = std::min(InnerWidth(*w), InnerWidth(moved));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        CellOf(moved, moved.def.X1 + inset + c, moved.def.Y1 + inset + r) =
            CellOf(*w, w->def.X1 + inset + c, w->def.Y1 + inset + r);
    // Where the frame can be addressed, 0 and the inner size plus 1 are cursor positions too;
    // otherwise the range is 1 to the inner size.
    const int lo = FrameAddressable(moved) ? 0 : 1;
    moved.cursor_x = std::clamp(moved.cursor_x, lo, InnerWidth(moved) + (lo == 0 ? 1 : 0));
    moved.cursor_y = std::clamp(moved.cursor_y, lo, InnerHeight(moved) + (lo == 0 ? 1 : 0));
  }
  *w = std::move(moved);
  Compose();
  PlaceCursor();
}

WindowHandle WindowService::CurrentWindow() const {
  const Window* w = Top();
  return w ? w->handle : kNoWindow;
}

WindowDef WindowService::GetWindowDef(WindowHandle handle) const {
  // A handle that is not found gives a default definition with the desktop's colours; its cursor
  // flag is the desktop's only for kNoWindow itself.
  if (const Window* w = Find(handle)) return w->def;
  WindowDef desktop;
  desktop.Foreground = pc::Foreground(desktop_.attr);
  desktop.Background = pc::Background(desktop_.attr);
  desktop.CursorOn = handle == kNoWindow ? desktop_.cursor_on : false;
  return desktop;
}

// ---- writing into the current window ----

void WindowService::WriteAt(int column, int row, std::string_view text, int length) {
  // One byte fills one cell. Text shorter than length is padded with blanks, so that a shorter
  // text wipes the rest of a longer one; text beyond length is cut.
  text = pc::UpToNul(text);
  WriteCells(column, row, length, [text](int i) {
    return pc::CellChar{i < static_cast<int>(text.size())
                            ? static_cast<uint8_t>(text[static_cast<size_t>(i)])
                            : static_cast<uint8_t>(' '),
                        0};
  });
}

void WindowService::WriteCharsAt(int column, int row, std::string_view utf8, int length) {
  const std::vector<pc::CellChar> cells = pc::TextCells(pc::UpToNul(utf8));
  WriteCells(column, row, length, [&cells](int i) {
    return i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : pc::CellChar{};
  });
}

void WindowService::WriteCellsAt(int column, int row, std::span<const pc::CellChar> cells,
                                 int length) {
  WriteCells(column, row, length, [cells](int i) {
    return i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : pc::CellChar{};
  });
}

// The common end of the three writers above: cell_at(i) gives the i-th character, and this places,
// cuts and colours it. Coordinates count from 1 in the interior, so the origins lie one before its
// first cell; for the desktop that is -1. The cursor is not moved.
void WindowService::WriteCells(int column, int row, int length,
                               const std::function<pc::CellChar(int)>& cell_at) {
  const Window* w = Top();
  int lo = 1, max_x = pc::kColumns, max_y = pc::kRows, origin_x = -1, origin_y = -1;
  uint8_t attr = desktop_.attr;
  if (w) {
    lo = FrameAddressable(*w) ? 0 : 1;
    max_x = InnerWidth(*w) + (lo == 0 ? 1 : 0);
    max_y = InnerHeight(*w) + (lo == 0 ? 1 : 0);
    origin_x = w->def.X1 + Inset(*w) - 1;
    origin_y = w->def.Y1 + Inset(*w) - 1;
    attr = pc::Attribute(w->def.Foreground, w->def.Background);
  }
  // A start too far left or above is moved to the edge, not cut: column -2 with lo = 1 writes the
  // text from its first character at column 1.
  column = std::max(column, lo);
  row = std::max(row, lo);
  // Beyond the right or bottom edge nothing shows: a window cut at the
  // screen edge hides what its layout puts past the cut.
  if (row > max_y || column > max_x) return;
  // Text that starts inside stops at the interior's edge and spares the
  // frame; only a write that starts on the frame may draw on it.
  const bool on_frame = lo == 0 && (column == 0 || column == max_x || row == 0 || row == max_y);
  // For an inner width of 10 with an addressable frame max_x is 11: text from column 8 inside
  // fills 8 to 10, while text on a frame row may run to 11.
  const int last_x = on_frame ? max_x : max_x - (lo == 0 ? 1 : 0);
  for (int i = 0; i < length && column + i <= last_x; ++i) {
    const pc::CellChar c = cell_at(i);
    PutTop(origin_x + column + i, origin_y + row, c.cell, attr, c.code);
  }
}

void WindowService::GotoXY(int column, int row) {
  Window* w = Top();
  if (!w) {
    desktop_.cursor_col = std::clamp(column, 1, pc::kColumns) - 1;
    desktop_.cursor_row = std::clamp(row, 1, pc::kRows) - 1;
    screen_.SetCursor(desktop_.cursor_col, desktop_.cursor_row);
    return;
  }
  const int lo = FrameAddressable(*w) ? 0 : 1;
  w->cursor_x = std::clamp(column, lo, InnerWidth(*w) + (lo == 0 ? 1 : 0));
  w->cursor_y = std::clamp(row, lo, InnerHeight(*w) + (lo == 0 ? 1 : 0));
  // A scroll still owed by NewLine is dropped: the next character goes where the caller put the
  // cursor, and the lines stay where they are.
  w->pending_scroll = false;
  PlaceCursor();
}

int WindowService::WhereX() const {
  const Window* w = Top();
  if (!w) return screen_.CursorCol() + 1;
  // After a full row the stored column is one past the interior; it is reported as the last column
  // unless the frame can be addressed.
  return std::min(w->cursor_x, InnerWidth(*w) + (FrameAddressable(*w) ? 1 : 0));
}

int WindowService::WhereY() const {
  const Window* w = Top();
  return w ? w->cursor_y : screen_.CursorRow() + 1;
}

// Sets the colour for what is written from now on; cells already drawn keep theirs.
void WindowService::SetForeground(uint8_t colour) {
  if (Window* w = Top())
    w->def.Foreground = static_cast<uint8_t>(colour & 0x0F);
  else
    desktop_.attr = pc::Attribute(colour, pc::Background(desktop_.attr));
}

void WindowService::SetBackground(uint8_t colour) {
  if (Window* w = Top())
    w->def.Background = static_cast<uint8_t>(colour & 0x0F);
  else
    desktop_.attr = pc::Attribute(pc::Foreground(desktop_.attr), colour);
}

void WindowService::ShowCursor() {
  if (Window* w = Top())
    w->def.CursorOn = true;
  else
    desktop_.cursor_on = true;
  if (!Top()) {
    screen_.SetCursorVisible(true);
    return;
  }
  // PlaceCursor and not a plain switch-on: it also sets the position, and keeps the cursor off for
  // a hidden window.
  PlaceCursor();
}

void WindowService::HideCursor() {
  if (Window* w = Top())
    w->def.CursorOn = false;
  else
    desktop_.cursor_on = false;
  screen_.SetCursorVisible(false);
}

void WindowService::ClearToEndOfRow() {
  const Window* w = Top();
  if (!w) {
    const int row = screen_.CursorRow();
    for (int col = screen_.CursorCol(); col < pc::kColumns; ++col)
      PutTop(col, row, ' ', desktop_.attr);
    return;
  }
  const int x = std::max(w->cursor_x, 0), y = w->cursor_y;
  const int origin_x = w->def.X1 + Inset(*w) - 1, origin_y = w->def.Y1 + Inset(*w) - 1;
  const uint8_t attr = pc::Attribute(w->def.Foreground, w->def.Background);
  // With the cursor past the last column, as after a full row, the loop has nothing to clear.
  for (int col = x; col <= InnerWidth(*w); ++col) PutTop(origin_x + col, origin_y + y, ' ', attr);
}

// ---- console text ----

void WindowService::ScrollTop() {
  Window& w = *Top();
  const int inset = Inset(w), width = InnerWidth(w), height = InnerHeight(w);
  const int left = w.def.X1 + inset, top = w.def.Y1 + inset;
  const uint8_t attr = pc::Attribute(w.def.Foreground, w.def.Background);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      PutTop(left + c, top + r, r + 1 < height ? CellOf(w, left + c, top + r + 1).ch : ' ',
             r + 1 < height ? CellOf(w, left + c, top + r + 1).attr : attr,
             r + 1 < height ? CellOf(w, left + c, top + r + 1).code : 0);
}

void WindowService::WriteText(std::string_view text) {
  Window* w = Top();
  if (!w) {
    screen_.TeletypeText(text);
    desktop_.cursor_col = screen_.CursorCol();
    desktop_.cursor_row = screen_.CursorRow();
    return;
  }
  const int width = InnerWidth(*w), height = InnerHeight(*w);
  // Text goes to the interior, even when the cursor was put on the frame.
  w->cursor_x = std::clamp(w->cursor_x, 1, width + 1);
  w->cursor_y = std::clamp(w->cursor_y, 1, height);
  const int origin_x = w->def.X1 + Inset(*w) - 1, origin_y = w->def.Y1 + Inset(*w) - 1;
  // Only carriage return and line feed are acted on; every other byte fills a cell.
  for (char c : text) {
    if (c == '\r') {
      w->cursor_x = 1;
      continue;
    }
    if (c == '\n') {
      // A line feed alone moves down and keeps the column, but NewLine sets it to 1, hence the
      // save: "ab\ncd" puts "cd" at column 3.
      int x = w->cursor_x;
      NewLine();
      w->cursor_x = x;
      continue;
    }
    // The owed scroll is done only now that a character really needs the row.
    if (w->pending_scroll) {
      ScrollTop();
      w->pending_scroll = false;
    }
    // Wrapping waits for the character after a full row, so text that just fills the last row does
    // not scroll. At width 5 "abcdefg" gives "abcde" and "fg"; without wrap "fg" is skipped, yet
    // the loop goes on, since a later line end still counts.
    if (w->cursor_x > width) {
      if (!w->def.WrapOn) continue;  // without wrap the rest of the row is cut
      w->cursor_x = 1;
      if (w->cursor_y < height)
        ++w->cursor_y;
      else
        ScrollTop();
    }
    PutTop(origin_x + w->cursor_x, origin_y + w->cursor_y, static_cast<uint8_t>(c),
           pc::Attribute(w->def.Foreground, w->def.Background));
    ++w->cursor_x;
  }
  PlaceCursor();
}

void WindowService::NewLine() {
  Window* w = Top();
  if (!w) {
    // No endless recursion: without a window WriteText hands the text to the screen and does not
    // come back here.
    WriteText("\r\n");
    return;
  }
  const int height = InnerHeight(*w);
  w->cursor_x = 1;
  w->cursor_y = std::clamp(w->cursor_y, 1, height);
  // The scroll on the last row waits for the next character, so that the
  // last line written stays visible (a one-row window would lose it).
  if (w->pending_scroll) ScrollTop();
  // In a window of 3 rows with the cursor on row 3, a first call only notes the scroll; a second
  // one carries it out and notes the next. The cursor stays on row 3 throughout.
  if (w->cursor_y < height)
    ++w->cursor_y;
  else
    w->pending_scroll = true;
  PlaceCursor();
}

pc::Adapter WindowService::GetDisplayAdapter() const { return screen_.GetAdapter(); }

// Splits one attribute into both colours for the top window, or for the desktop when none is open.
void SetColours(WindowService& windows, uint16_t attribute) {
  windows.SetForeground(pc::Foreground(attribute));
  windows.SetBackground(pc::Background(attribute));
}

}  // namespace korrekt3
