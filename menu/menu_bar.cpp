// The menu bar of the start menu: its item table, the layout in one row,
// drawing, the moves by key and pointer, and the choice.
#include "menu/menu_bar.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "menu/services.h"
#include "pc/text_util.h"

namespace menu {

// An empty text is stored too and keeps its place in the numbering. A text over the length limit
// is cut, and the result is still true.
bool Services::AddItem(std::string_view text) {
  if (texts_.size() >= kMaxMenuItems) return false;
  texts_.emplace_back(text.substr(0, kMaxItemText));
  return true;
}

void Services::DrawItem(const MenuItem& item, bool highlighted) {
  pc::Screen& s = screen();
  if (highlighted) {
    s.PutText(item.column - 1, item.row - 1, item.text, Attr(scheme_.highlight));
    return;
  }
  // Items count cells from 1 and the screen from 0, hence the - 1; the rest of the text then
  // starts at item.column, one cell on. text[0] exists because RunMenu leaves empty texts out.
  s.Put(item.column - 1, item.row - 1, static_cast<uint8_t>(item.text[0]), Attr(scheme_.hot));
  s.PutText(item.column, item.row - 1, std::string_view(item.text).substr(1), Attr(scheme_.text));
}

// The nearest item strictly in the direction (dx, dy); when there is none,
// the search starts again from the far edge, which wraps around.
size_t Services::Nearest(size_t from, int dx, int dy) const {
  const MenuItem& cur = items_[from];
  auto search = [&](int col, int row) -> std::optional<size_t> {
    std::optional<size_t> best;
    int best_score = 0;
    for (size_t j = 0; j < items_.size(); ++j) {
      const MenuItem& it = items_[j];
      if ((dx > 0 && it.column <= col) || (dx < 0 && it.column >= col) ||
          (dy > 0 && it.row <= row) || (dy < 0 && it.row >= row))
        continue;
      int dc = std::abs(it.column - col), dr = std::abs(it.row - row);
      // The weight of 128 puts the offset across the move before the distance along it. Going
      // right from column 4 in one row, items at 14 and 24 score 10 and 20, so 14 wins; a tie
      // keeps the earlier item.
      int score = dx != 0 ? dr * 128 + dc : dc * 128 + dr;
      if (!best || score < best_score) {
        best = j;
        best_score = score;
      }
    }
    return best;
  };
  std::optional<size_t> found = search(cur.column, cur.row);
  if (!found) {
    // In a one-row bar, Right from the last item searches from column 0 and finds the first. Up or
    // Down finds the current item itself, which has no column offset, so the highlight stays.
    int col = dx > 0 ? 0 : dx < 0 ? 100 : cur.column;
    int row = dy > 0 ? 0 : dy < 0 ? 100 : cur.row;
    found = search(col, row);
  }
  return found.value_or(from);
}

size_t Services::MoveByKey(size_t current, pc::Key key) const {
  using pc::KeyName;
  const size_t n = items_.size();
  // n must not be 0, which RunMenu ensures. Adding n before the - 1 keeps the unsigned sum from
  // wrapping: from 0 of 7 items, previous is 6.
  const size_t next = (current + 1) % n, previous = (current + n - 1) % n;
  switch (pc::NameOf(key)) {
    case KeyName::Tab: return next;
    case KeyName::ShiftTab: return previous;
    case KeyName::Home: return 0;
    case KeyName::End: return n - 1;
    case KeyName::Right: return Nearest(current, 1, 0);
    case KeyName::Left: return Nearest(current, -1, 0);
    case KeyName::Up: return Nearest(current, 0, -1);
    case KeyName::Down: return Nearest(current, 0, 1);
    default: break;
  }
  if (key.Extended()) return current;
  const uint8_t c = key.ascii;
  bool all_blank = std::all_of(items_.begin(), items_.end(),
                               [](const MenuItem& it) { return it.text[0] == ' '; });
  if (all_blank) return c == ' ' ? next : current;
  // Starts after the current item and ends on it, so pressing a letter again goes round the items
  // that share it.
  for (size_t k = 1; k <= n; ++k) {
    size_t j = (current + k) % n;
    if (pc::AsciiLower(items_[j].text[0]) == pc::AsciiLower(static_cast<char>(c))) return j;
  }
  return current;
}

int Services::ItemUnder(int column, int row) const {
  for (size_t j = 0; j < items_.size(); ++j) {
    const MenuItem& it = items_[j];
    // The last <= takes in the gap after the item: column 4 with width 9 covers 4 to 13, and the
    // next item starts at 14.
    if (it.row == row && column >= it.column && column <= it.column + it.width)
      return static_cast<int>(j);
  }
  return -1;
}

int Services::RunMenu(int left_column, int row) {
  items_.clear();
  int column = left_column;
  for (size_t i = 0; i < texts_.size(); ++i) {
    if (texts_[i].empty()) continue;
    MenuItem item;
    item.text = texts_[i];
    item.column = column;
    item.row = row;
    item.width = static_cast<int>(item.text.size());
    // Skipped empty texts still count: "A", "" and "B" give numbers 1 and 3.
    item.number = static_cast<int>(i + 1);
    column += item.width + 1;
    items_.push_back(item);
  }
  if (items_.empty()) return 0;

  pc::Screen& s = screen();
  pc::Keyboard& kb = input_;  // keys, pointer and waits through one input
  const uint8_t shape_start = s.CursorStart(), shape_end = s.CursorEnd();
  const bool cursor_visible = s.CursorVisible();
  s.SetCursorShape(0x20, shape_end);
  s.SetCursorVisible(false);
  for (const MenuItem& item : items_) DrawItem(item, false);
  size_t current = 0;
  DrawItem(items_[current], true);

  auto move_to = [&](size_t to) {
    if (to == current) return;
    current = to;
    for (const MenuItem& item : items_) DrawItem(item, false);
    DrawItem(items_[current], true);
  };

  kb.EnableMouse(true);
  input_.Reset();
  std::optional<size_t> last_over;  // under the pointer while the button was down
  int chosen = -1;
  while (chosen < 0) {
    // Keys go first: the pointer is polled only when no key waits.
    if (input_.CharWaiting()) {
      const pc::Key key = input_.ReadCharKey();
      if (pc::NameOf(key) == pc::KeyName::Enter) {
        chosen = items_[current].number;
      } else if (pc::NameOf(key) == pc::KeyName::Esc) {
        chosen = 0;
      } else {
        move_to(MoveByKey(current, key));
      }
    } else if (std::optional<pc::MouseEvent> m = kb.PollMouse()) {
      if (m->left_down) {
        int j = ItemUnder(m->col + 1, m->row + 1);
        if (j >= 0) {
          last_over = static_cast<size_t>(j);
          move_to(*last_over);
        }
      } else if (m->kind == pc::MouseEvent::Kind::Release) {
        // Chooses the last item touched, even if the pointer has since left it; with none touched,
        // the release does nothing.
        if (last_over) chosen = items_[*last_over].number;
        last_over.reset();
      }
    } else {
      kb.Idle();
    }
  }
  kb.EnableMouse(false);
  s.SetCursorShape(shape_start, shape_end);
  s.SetCursorVisible(cursor_visible);
  // Set after each choice, so picking an item also clears an earlier Esc.
  escape_ = chosen == 0;
  return chosen;
}

}  // namespace menu
