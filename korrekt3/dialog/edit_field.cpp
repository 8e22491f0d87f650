#include "korrekt3/dialog/edit_field.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pc/text.h"

namespace korrekt3 {

namespace {

// One character of the text: a letter with the marks that go with it, in
// UTF-8.
using Character = std::string;

// What one entry works on. Outside the calls below, 0 <= cursor <=
// text.size() <= width; the cells after the text show blanks.
struct Entry {
  std::vector<Character> text;
  uint16_t width = 0;
  uint16_t cursor = 0;
  int start_column = 0;
  int start_row = 0;
  int shown = 0;                          // cells drawn, from the start
  std::vector<Character> starting_text;   // at most 80 characters
  std::vector<Character> starting_field;  // the starting text as the field took it
  const FieldOptions* options = nullptr;
  bool done = false;
};

constexpr size_t kStartingTextLimit = 80;

std::vector<Character> Split(std::string_view utf8) {
  std::vector<Character> characters;
  while (!utf8.empty()) {
    const size_t n = pc::CellBytes(utf8);
    characters.emplace_back(utf8.substr(0, n));
    utf8.remove_prefix(n);
  }
  return characters;
}

std::string Join(const std::vector<Character>& characters) {
  std::string out;
  for (const Character& c : characters) out += c;
  return out;
}

size_t Bytes(const std::vector<Character>& characters) {
  size_t n = 0;
  for (const Character& c : characters) n += c.size();
  return n;
}

void Reset(Entry& e) {
  e.cursor = 0;
  e.text = e.starting_field;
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
  if (e.shown > 0) windows.WriteCharsAt(e.start_column, e.start_row, Join(e.text), e.shown);
}

bool IsControl(char32_t c) { return c < 32 || c == 127; }

bool IsBlank(const Entry& e, uint16_t i) { return i >= e.text.size() || e.text[i] == " "; }

uint16_t Length(const Entry& e) { return static_cast<uint16_t>(e.text.size()); }

uint16_t WordRight(const Entry& e) {
  uint16_t i = e.cursor;
  while (i < Length(e) && !IsBlank(e, i)) ++i;
  while (i < Length(e) && IsBlank(e, i)) ++i;
  return i;
}

uint16_t WordLeft(const Entry& e) {
  uint16_t i = e.cursor;
  while (i > 0 && !IsBlank(e, i)) --i;
  while (i > 0 && IsBlank(e, i)) --i;
  while (i > 0 && !IsBlank(e, i)) --i;
  return i == 0 ? 0 : static_cast<uint16_t>(i + 1);
}

void Refuse(const Entry& e) {
  if (e.options->refuse) e.options->refuse();
}

// A character typed: taken at the cursor, joined to the letter before it
// when it is a mark, or refused.
void Type(Entry& e, char32_t code) {
  const FieldOptions& o = *e.options;
  std::string bytes;
  pc::AppendUtf8(bytes, code);
  // It would go into the letter as a byte that means something else, or
  // the document cannot hold it: never dropped without a sound.
  if (IsControl(code) || (o.can_hold && !o.can_hold(code))) {
    Refuse(e);
    return;
  }
  if (pc::JoinsPrevious(code)) {
    if (e.cursor == 0 || Bytes(e.text) + bytes.size() > o.byte_limit) {
      Refuse(e);
      return;
    }
    e.text[e.cursor - 1u] += bytes;
    return;
  }
  // A full field takes nothing, as it always did.
  if (Length(e) >= e.width) return;
  if (Bytes(e.text) + bytes.size() > o.byte_limit) {
    Refuse(e);
    return;
  }
  e.text.insert(e.text.begin() + e.cursor, bytes);
  ++e.cursor;
}

void Act(Entry& e, pc::Key key) {
  using pc::KeyName;
  switch (pc::NameOf(key)) {
    case KeyName::Esc:
      if (e.text == e.starting_field) {
        e.done = true;
      } else {
        Reset(e);
      }
      break;
    case KeyName::Enter: e.done = true; break;
    case KeyName::Backspace:
      if (e.cursor > 0) {
        --e.cursor;
        e.text.erase(e.text.begin() + e.cursor);
      }
      break;
    case KeyName::Home: e.cursor = 0; break;
    case KeyName::Left:
      if (e.cursor > 0) --e.cursor;
      break;
    case KeyName::Right:
      if (e.cursor < Length(e)) ++e.cursor;
      break;
    case KeyName::End: e.cursor = Length(e); break;
    case KeyName::Del:
      if (e.cursor < Length(e)) e.text.erase(e.text.begin() + e.cursor);
      break;
    case KeyName::CtrlHome:
      e.text.clear();
      e.cursor = 0;
      break;
    case KeyName::CtrlLeft: e.cursor = WordLeft(e); break;
    case KeyName::CtrlRight: e.cursor = WordRight(e); break;
    case KeyName::CtrlEnd: e.text.resize(e.cursor); break;
    default:
      // The other extended keys are no keys here.
      if (key.Extended()) break;
      Type(e, pc::KeyCharacter(key));
      break;
  }
}

// The code page 437 bytes of a text, and back.
std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) pc::AppendUtf8(out, pc::Cp437TextToUnicode(static_cast<uint8_t>(b)));
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    const pc::Utf8Char c = pc::DecodeUtf8(utf8.data() + at, utf8.size() - at);
    at += c.length == 0 ? 1 : c.length;
    out += static_cast<char>(c.code < 0x80 ? static_cast<uint8_t>(c.code)
                                           : pc::Cp437FromUnicode(c.code));
  }
  return out;
}

}  // namespace

bool EditText(WindowService& windows, pc::Keyboard& keyboard, std::string& text, uint16_t width,
              const FieldOptions& options) {
  Entry e;
  e.width = width;
  e.start_column = options.column >= 0 ? options.column : windows.WhereX();
  e.start_row = options.row >= 0 ? options.row : windows.WhereY();
  e.shown = options.shown >= 0 ? std::min<int>(options.shown, e.width) : e.width;
  e.options = &options;
  e.starting_text = Split(text);
  if (e.starting_text.size() > kStartingTextLimit) e.starting_text.resize(kStartingTextLimit);
  e.starting_field = e.starting_text;
  if (e.starting_field.size() > e.width) e.starting_field.resize(e.width);
  Reset(e);
  Draw(windows, e);
  bool stopped = false;
  while (!e.done) {
    if (options.stop && options.stop()) {
      stopped = true;
      break;
    }
    Act(e, keyboard.ReadKey());
    Draw(windows, e);
  }
  Draw(windows, e);
  windows.HideCursor();
  text = Join(e.text);
  return !stopped;
}

bool EditField(WindowService& windows, pc::Keyboard& keyboard, std::span<char> buffer,
               uint16_t width, const FieldOptions& options) {
  if (buffer.empty()) return true;
  const auto field = static_cast<uint16_t>(std::min<size_t>(width, buffer.size() - 1));
  const void* nul = std::memchr(buffer.data(), 0, buffer.size());
  const size_t length =
      nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer.data()) : buffer.size();
  std::string text = Cp437ToUtf8(std::string_view(buffer.data(), length));
  FieldOptions cp437 = options;
  cp437.can_hold = [&options](char32_t code) {
    return (code < 0x80 || pc::Cp437FromUnicode(code) != 0) &&
           (!options.can_hold || options.can_hold(code));
  };
  const bool finished = EditText(windows, keyboard, text, field, cp437);
  const std::string bytes = Utf8ToCp437(text);
  const size_t n = std::min(bytes.size(), static_cast<size_t>(field));
  std::copy_n(bytes.begin(), n, buffer.begin());
  buffer[n] = 0;
  return finished;
}

}  // namespace korrekt3
