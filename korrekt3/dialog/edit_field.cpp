#include "korrekt3/dialog/edit_field.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace korrekt3 {

namespace {

// What one entry works on. Outside the calls below, 0 <= cursor <= length
// <= width, positions length..width-1 are blanks and position width is 0.
struct Entry {
  std::span<char> buffer;
  uint16_t width = 0;
  uint16_t length = 0;
  uint16_t cursor = 0;
  int start_column = 0;
  int start_row = 0;
  int shown = 0;                    // cells drawn, from the start
  std::string starting_text;        // at most 80 characters
  std::string_view starting_field;  // the starting text as the field took it
  const std::function<void()>* refuse = nullptr;
  bool done = false;
};

constexpr size_t kStartingTextLimit = 80;

size_t TextLength(std::span<const char> text) {
  const void* nul = std::memchr(text.data(), 0, text.size());
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
}

void Reset(Entry& e) {
  e.cursor = 0;
  e.length = static_cast<uint16_t>(std::min<size_t>(TextLength(e.buffer), e.width));
  std::fill(e.buffer.begin() + e.length, e.buffer.begin() + e.width, ' ');
  e.buffer[e.width] = 0;
  e.done = false;
}

// Where the window cuts the field, nothing is drawn past the cut and the
// cursor shows only over a drawn cell.
void Draw(WindowService& windows, const Entry& e) {
  const bool whole = e.shown >= e.width;
  if (whole || e.cursor < e.shown) {
    windows.GotoXY(e.start_column + e.cursor, e.start_row);
    windows.ShowCursor();
  } else {
    windows.HideCursor();
  }
  if (e.shown > 0)
    windows.WriteAt(e.start_column, e.start_row, std::string_view(e.buffer.data(), e.width),
                    e.shown);
}

bool IsControl(uint8_t c) { return c < 32 || c == 127; }

// The blank at width - 1 drops off.
void InsertAt(Entry& e, uint16_t p, char ch) {
  std::copy_backward(e.buffer.begin() + p, e.buffer.begin() + e.width - 1,
                     e.buffer.begin() + e.width);
  e.buffer[p] = ch;
  ++e.length;
}

void DeleteAt(Entry& e, uint16_t p) {
  std::copy(e.buffer.begin() + p + 1, e.buffer.begin() + e.width, e.buffer.begin() + p);
  e.buffer[e.width - 1] = ' ';
  --e.length;
}

// The end of the text counts as a blank, so that a full field behaves as
// any other.
bool IsBlank(const Entry& e, uint16_t i) { return i >= e.length || e.buffer[i] == ' '; }

uint16_t WordRight(const Entry& e) {
  uint16_t i = e.cursor;
  while (i < e.length && !IsBlank(e, i)) ++i;
  while (i < e.length && IsBlank(e, i)) ++i;
  return i;
}

uint16_t WordLeft(const Entry& e) {
  uint16_t i = e.cursor;
  while (i > 0 && !IsBlank(e, i)) --i;
  while (i > 0 && IsBlank(e, i)) --i;
  while (i > 0 && !IsBlank(e, i)) --i;
  return i == 0 ? 0 : static_cast<uint16_t>(i + 1);
}

bool Unchanged(const Entry& e) {
  return std::string_view(e.buffer.data(), e.length) == e.starting_field;
}

void RestoreStartingText(Entry& e) {
  size_t n = std::min(e.starting_text.size(), e.buffer.size());
  std::copy_n(e.starting_text.begin(), n, e.buffer.begin());
  if (n < e.buffer.size()) e.buffer[n] = 0;
  Reset(e);
}

void Act(Entry& e, pc::Key key) {
  using pc::KeyName;
  switch (pc::NameOf(key)) {
    case KeyName::Esc:
      if (Unchanged(e)) {
        e.buffer[e.length] = 0;
        e.done = true;
      } else {
        RestoreStartingText(e);
      }
      break;
    case KeyName::Enter:
      e.buffer[e.length] = 0;
      e.done = true;
      break;
    case KeyName::Backspace:
      if (e.cursor > 0) {
        --e.cursor;
        DeleteAt(e, e.cursor);
      }
      break;
    case KeyName::Home: e.cursor = 0; break;
    case KeyName::Left:
      if (e.cursor > 0) --e.cursor;
      break;
    case KeyName::Right:
      if (e.cursor < e.length) ++e.cursor;
      break;
    case KeyName::End: e.cursor = e.length; break;
    case KeyName::Del:
      if (e.cursor < e.length) DeleteAt(e, e.cursor);
      break;
    case KeyName::CtrlHome:
      std::fill(e.buffer.begin(), e.buffer.begin() + e.width, ' ');
      e.length = 0;
      e.cursor = 0;
      break;
    case KeyName::CtrlLeft: e.cursor = WordLeft(e); break;
    case KeyName::CtrlRight: e.cursor = WordRight(e); break;
    case KeyName::CtrlEnd:
      std::fill(e.buffer.begin() + e.cursor, e.buffer.begin() + e.width, ' ');
      e.length = e.cursor;
      break;
    default:
      // The other extended keys are no keys here.
      if (key.Extended()) break;
      if (IsControl(key.ascii)) {
        // It would go into the letter as a byte that means something else.
        if (e.refuse && *e.refuse) (*e.refuse)();
      } else if (e.length < e.width) {
        InsertAt(e, e.cursor, static_cast<char>(key.ascii));
        ++e.cursor;
      }
      break;
  }
}

}  // namespace

bool EditField(WindowService& windows, pc::Keyboard& keyboard, std::span<char> buffer,
               uint16_t width, const FieldOptions& options) {
  if (buffer.empty()) return true;
  Entry e;
  e.buffer = buffer;
  e.width = static_cast<uint16_t>(std::min<size_t>(width, buffer.size() - 1));
  e.start_column = options.column >= 0 ? options.column : windows.WhereX();
  e.start_row = options.row >= 0 ? options.row : windows.WhereY();
  e.shown = options.shown >= 0 ? std::min<int>(options.shown, e.width) : e.width;
  e.refuse = &options.refuse;
  e.starting_text.assign(buffer.data(), std::min(TextLength(buffer), kStartingTextLimit));
  e.starting_field = std::string_view(e.starting_text).substr(0, e.width);
  Reset(e);
  Draw(windows, e);
  bool stopped = false;
  while (!e.done) {
    if (options.stop && options.stop()) {
      e.buffer[e.length] = 0;
      stopped = true;
      break;
    }
    Act(e, keyboard.ReadKey());
    Draw(windows, e);
  }
  Draw(windows, e);
  windows.HideCursor();
  return !stopped;
}

}  // namespace korrekt3
