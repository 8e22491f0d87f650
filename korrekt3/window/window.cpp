#include "korrekt3/window/window.h"

#include <algorithm>

#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr int kLastCol = pc::kColumns - 1;
constexpr int kLastRow = pc::kRows - 1;

uint16_t ToCorner(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }


}  // namespace

WindowService::WindowService(pc::Screen& screen) : screen_(screen) {
  // The screen as found, each cell with its owner, so that closing the last
  // window over it gives the terminal's own text back.
  desktop_.cells.reserve(static_cast<size_t>(pc::kColumns * pc::kRows));
  for (int row = 0; row < pc::kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) desktop_.cells.push_back(screen_.At(col, row));
  desktop_.cursorOn = screen_.CursorVisible();
}

// ---- bookkeeping ----

WindowService::Window* WindowService::Find(WindowHandle handle) {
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

std::vector<WindowHandle> WindowService::OpenWindows() const {
  std::vector<WindowHandle> handles;
  for (const Window& w : stack_) handles.push_back(w.handle);
  return handles;
}

void WindowService::Clamp(WindowDef& def) {
  def.X2 = static_cast<uint16_t>(std::min<int>(def.X2, kLastCol));
  def.Y2 = static_cast<uint16_t>(std::min<int>(def.Y2, kLastRow));
  def.X1 = std::min(def.X1, def.X2);
  def.Y1 = std::min(def.Y1, def.Y2);
  if (def.FrameOn) {
    // A frame needs a row and a column of interior: grow to 3 by 3, towards
    // the left or top when the window already touches the edge.
    if (def.X2 - def.X1 < 2) {
      if (def.X1 + 2 <= kLastCol) def.X2 = static_cast<uint16_t>(def.X1 + 2);
      else def.X1 = static_cast<uint16_t>(def.X2 - 2);
    }
    if (def.Y2 - def.Y1 < 2) {
      if (def.Y1 + 2 <= kLastRow) def.Y2 = static_cast<uint16_t>(def.Y1 + 2);
      else def.Y1 = static_cast<uint16_t>(def.Y2 - 2);
    }
  }
}

pc::Cell& WindowService::CellOf(Window& w, int col, int row) {
  int width = w.def.X2 - w.def.X1 + 1;
  return w.cells[static_cast<size_t>((row - w.def.Y1) * width + (col - w.def.X1))];
}

int WindowService::InnerWidth(const Window& w) { return w.def.X2 - w.def.X1 + 1 - 2 * Inset(w); }
int WindowService::InnerHeight(const Window& w) { return w.def.Y2 - w.def.Y1 + 1 - 2 * Inset(w); }

void WindowService::Fill(Window& w) {
  const WindowDef& d = w.def;
  size_t count = static_cast<size_t>((d.X2 - d.X1 + 1) * (d.Y2 - d.Y1 + 1));
  w.cells.assign(count, pc::Cell{' ', pc::Attribute(d.Foreground, d.Background)});
  DrawFrame(w);
}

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
  if (w.titlePlacement < 1 || w.titlePlacement > 6 || w.title.empty()) return;
  const int width = InnerWidth(w);
  const int length = std::min<int>(static_cast<int>(w.title.size()), width);
  int start = 1;  // left
  switch ((w.titlePlacement - 1) % 3) {
    case 1: start = (width - length) / 2 + 1; break;
    case 2: start = width - length + 1; break;
    default: break;
  }
  const int row = w.titlePlacement <= 3 ? d.Y1 : d.Y2;
  for (int i = 0; i < length; ++i)
    CellOf(w, d.X1 + start + i, row) = {static_cast<uint8_t>(w.title[static_cast<size_t>(i)]), attr};
}

void WindowService::Absorb() {
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kColumns; ++col) {
      pc::Cell* owner = &desktop_.cells[static_cast<size_t>(row * pc::kColumns + col)];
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

void WindowService::Compose() {
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kColumns; ++col) {
      pc::Cell cell = desktop_.cells[static_cast<size_t>(row * pc::kColumns + col)];
      for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const WindowDef& d = it->def;
        if (d.Hidden || col < d.X1 || col > d.X2 || row < d.Y1 || row > d.Y2) continue;
        cell = CellOf(*it, col, row);
        break;
      }
      if (!(screen_.At(col, row) == cell)) screen_.Put(col, row, cell);
    }
  }
}

void WindowService::PutTop(int col, int row, uint8_t ch, uint8_t attr) {
  Window* w = Top();
  if (!w) {
    screen_.Put(col, row, ch, attr);
    return;
  }
  CellOf(*w, col, row) = {ch, attr};
  if (!w->def.Hidden) screen_.Put(col, row, ch, attr);
}

void WindowService::PlaceCursor() {
  const Window* w = Top();
  if (!w) {
    screen_.SetCursor(desktop_.cursorCol, desktop_.cursorRow);
    screen_.SetCursorVisible(desktop_.cursorOn);
    return;
  }
  if (!w->def.CursorOn || w->def.Hidden) {
    screen_.SetCursorVisible(false);
    return;
  }
  int x = std::min(w->cursorX, InnerWidth(*w) + Inset(*w));
  screen_.SetCursor(w->def.X1 + Inset(*w) + x - 1, w->def.Y1 + Inset(*w) + w->cursorY - 1);
  screen_.SetCursorVisible(true);
}

// ---- windows ----

WindowHandle WindowService::OpenWindow(const WindowDef& def) {
  Absorb();
  if (stack_.empty()) {
    desktop_.cursorCol = screen_.CursorCol();
    desktop_.cursorRow = screen_.CursorRow();
  }
  Window w;
  w.handle = nextHandle_++;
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
  handle = kNoWindow;
  if (it == stack_.end()) return;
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
  w->titlePlacement = placement >= 0 && placement <= 6 ? placement : 0;
  const WindowDef& d = w->def;
  if (!d.FrameOn) {
    if (d.X2 - d.X1 < 2 || d.Y2 - d.Y1 < 2) return;
    w->def.FrameOn = true;  // the interior keeps its cells; the border becomes frame
  }
  DrawFrame(*w);
  Compose();
  PlaceCursor();
}

void WindowService::ChangeWindow(WindowHandle handle, int X1, int Y1, int X2, int Y2) {
  Window* w = Find(handle);
  if (!w) return;
  Absorb();
  Window moved = *w;
  moved.def.X1 = ToCorner(X1);
  moved.def.Y1 = ToCorner(Y1);
  moved.def.X2 = ToCorner(X2);
  moved.def.Y2 = ToCorner(Y2);
  Clamp(moved.def);
  const int oldW = w->def.X2 - w->def.X1 + 1, oldH = w->def.Y2 - w->def.Y1 + 1;
  const int newW = moved.def.X2 - moved.def.X1 + 1, newH = moved.def.Y2 - moved.def.Y1 + 1;
  if (oldW != newW || oldH != newH) {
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
    const int lo = FrameAddressable(moved) ? 0 : 1;
    moved.cursorX = std::clamp(moved.cursorX, lo, InnerWidth(moved) + (lo == 0 ? 1 : 0));
    moved.cursorY = std::clamp(moved.cursorY, lo, InnerHeight(moved) + (lo == 0 ? 1 : 0));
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
  if (const Window* w = Find(handle)) return w->def;
  WindowDef desktop;
  desktop.Foreground = pc::Foreground(desktop_.attr);
  desktop.Background = pc::Background(desktop_.attr);
  desktop.CursorOn = handle == kNoWindow ? desktop_.cursorOn : false;
  return desktop;
}

// ---- writing into the current window ----

void WindowService::WriteAt(int column, int row, std::string_view text, int length) {
  const Window* w = Top();
  int lo = 1, maxX = pc::kColumns, maxY = pc::kRows, originX = -1, originY = -1;
  uint8_t attr = desktop_.attr;
  if (w) {
    lo = FrameAddressable(*w) ? 0 : 1;
    maxX = InnerWidth(*w) + (lo == 0 ? 1 : 0);
    maxY = InnerHeight(*w) + (lo == 0 ? 1 : 0);
    originX = w->def.X1 + Inset(*w) - 1;
    originY = w->def.Y1 + Inset(*w) - 1;
    attr = pc::Attribute(w->def.Foreground, w->def.Background);
  }
  column = std::max(column, lo);
  row = std::max(row, lo);
  // Beyond the right or bottom edge nothing shows: a window cut at the
  // screen edge hides what its layout puts past the cut.
  if (row > maxY || column > maxX) return;
  // Text that starts inside stops at the interior's edge and spares the
  // frame; only a write that starts on the frame may draw on it.
  const bool onFrame = lo == 0 && (column == 0 || column == maxX || row == 0 || row == maxY);
  const int lastX = onFrame ? maxX : maxX - (lo == 0 ? 1 : 0);
  text = pc::UpToNul(text);
  for (int i = 0; i < length && column + i <= lastX; ++i) {
    uint8_t ch = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(i)]) : ' ';
    PutTop(originX + column + i, originY + row, ch, attr);
  }
}

void WindowService::GotoXY(int column, int row) {
  Window* w = Top();
  if (!w) {
    desktop_.cursorCol = std::clamp(column, 1, pc::kColumns) - 1;
    desktop_.cursorRow = std::clamp(row, 1, pc::kRows) - 1;
    screen_.SetCursor(desktop_.cursorCol, desktop_.cursorRow);
    return;
  }
  const int lo = FrameAddressable(*w) ? 0 : 1;
  w->cursorX = std::clamp(column, lo, InnerWidth(*w) + (lo == 0 ? 1 : 0));
  w->cursorY = std::clamp(row, lo, InnerHeight(*w) + (lo == 0 ? 1 : 0));
  w->pendingScroll = false;
  PlaceCursor();
}

int WindowService::WhereX() const {
  const Window* w = Top();
  if (!w) return screen_.CursorCol() + 1;
  return std::min(w->cursorX, InnerWidth(*w) + (FrameAddressable(*w) ? 1 : 0));
}

int WindowService::WhereY() const {
  const Window* w = Top();
  return w ? w->cursorY : screen_.CursorRow() + 1;
}

void WindowService::SetForeground(uint8_t colour) {
  if (Window* w = Top()) w->def.Foreground = static_cast<uint8_t>(colour & 0x0F);
  else
    desktop_.attr = pc::Attribute(colour, pc::Background(desktop_.attr));
}

void WindowService::SetBackground(uint8_t colour) {
  if (Window* w = Top()) w->def.Background = static_cast<uint8_t>(colour & 0x0F);
  else
    desktop_.attr = pc::Attribute(pc::Foreground(desktop_.attr), colour);
}

void WindowService::ShowCursor() {
  if (Window* w = Top()) w->def.CursorOn = true;
  else desktop_.cursorOn = true;
  if (!Top()) {
    screen_.SetCursorVisible(true);
    return;
  }
  PlaceCursor();
}

void WindowService::HideCursor() {
  if (Window* w = Top()) w->def.CursorOn = false;
  else desktop_.cursorOn = false;
  screen_.SetCursorVisible(false);
}

void WindowService::ClearToEndOfRow() {
  const Window* w = Top();
  if (!w) {
    const int row = screen_.CursorRow();
    for (int col = screen_.CursorCol(); col < pc::kColumns; ++col) PutTop(col, row, ' ', desktop_.attr);
    return;
  }
  const int x = std::max(w->cursorX, 0), y = w->cursorY;
  const int originX = w->def.X1 + Inset(*w) - 1, originY = w->def.Y1 + Inset(*w) - 1;
  const uint8_t attr = pc::Attribute(w->def.Foreground, w->def.Background);
  for (int col = x; col <= InnerWidth(*w); ++col) PutTop(originX + col, originY + y, ' ', attr);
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
             r + 1 < height ? CellOf(w, left + c, top + r + 1).attr : attr);
}

void WindowService::WriteText(std::string_view text) {
  Window* w = Top();
  if (!w) {
    screen_.TeletypeText(text);
    desktop_.cursorCol = screen_.CursorCol();
    desktop_.cursorRow = screen_.CursorRow();
    return;
  }
  const int width = InnerWidth(*w), height = InnerHeight(*w);
  // Text goes to the interior, even when the cursor was put on the frame.
  w->cursorX = std::clamp(w->cursorX, 1, width + 1);
  w->cursorY = std::clamp(w->cursorY, 1, height);
  const int originX = w->def.X1 + Inset(*w) - 1, originY = w->def.Y1 + Inset(*w) - 1;
  for (char c : text) {
    if (c == '\r') {
      w->cursorX = 1;
      continue;
    }
    if (c == '\n') {
      int x = w->cursorX;
      NewLine();
      w->cursorX = x;
      continue;
    }
    if (w->pendingScroll) {
      ScrollTop();
      w->pendingScroll = false;
    }
    if (w->cursorX > width) {
      if (!w->def.WrapOn) continue;  // without wrap the rest of the row is cut
      w->cursorX = 1;
      if (w->cursorY < height) ++w->cursorY;
      else ScrollTop();
    }
    PutTop(originX + w->cursorX, originY + w->cursorY, static_cast<uint8_t>(c),
           pc::Attribute(w->def.Foreground, w->def.Background));
    ++w->cursorX;
  }
  PlaceCursor();
}

void WindowService::NewLine() {
  Window* w = Top();
  if (!w) {
    WriteText("\r\n");
    return;
  }
  const int height = InnerHeight(*w);
  w->cursorX = 1;
  w->cursorY = std::clamp(w->cursorY, 1, height);
  // The scroll on the last row waits for the next character, so that the
  // last line written stays visible (a one-row window would lose it).
  if (w->pendingScroll) ScrollTop();
  if (w->cursorY < height) ++w->cursorY;
  else w->pendingScroll = true;
  PlaceCursor();
}

pc::Adapter WindowService::GetDisplayAdapter() const { return screen_.GetAdapter(); }

void SetColours(WindowService& windows, uint16_t attribute) {
  windows.SetForeground(pc::Foreground(attribute));
  windows.SetBackground(pc::Background(attribute));
}

}  // namespace korrekt3
