// The one-line field in which a replacement word is typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "korrekt3/window/window.h"
#include "pc/keys.h"

namespace korrekt3 {

// What an entry may be told besides its text and width.
struct FieldOptions {
  // The field's place in the current window; -1: where the cursor stands.
  int column = -1;
  int row = -1;
  // How many of the field's cells are drawn, from its start, where the
  // window is cut before its end; -1: all of them.
  int shown = -1;
  // Called for a control character (below 32, and 127), which the text
  // does not take.
  std::function<void()> refuse;
  // Asked before every key: true ends the entry at once, the text as it stands.
  std::function<bool()> stop;
  // The characters the text may take; refused (as control characters are)
  // when false. Unset: every character.
  std::function<bool(char32_t)> can_hold;
  // The most bytes of the text in UTF-8; a character past them is refused.
  size_t byte_limit = SIZE_MAX;
};

// Edits text (UTF-8) in the current window at the cursor, width characters
// wide, in the current colours: each character takes one cell, and a letter
// with its combining marks is one character, moved over and deleted whole
// (a mark typed joins the letter before the cursor). Otherwise as
// EditField below, the text given back in text.
bool EditText(WindowService& windows, pc::Keyboard& keyboard, std::string& text, uint16_t width,
              const FieldOptions& options = {});

// Edits the text in buffer (code page 437 bytes; it ends at its first 0 or
// at the end of the array) in the current window at the cursor, width cells
// wide, in the current colours; a character code page 437 has no byte for
// is refused. Returns on Enter, or on Esc over an unchanged text
// (unchanged from what the field showed at its start, so a text cut to the
// width can be left too); the buffer then holds the text and a 0. The
// buffer must hold width + 1 characters; a smaller one narrows the field to
// fit. False when options.stop ended it.
bool EditField(WindowService& windows, pc::Keyboard& keyboard, std::span<char> buffer,
               uint16_t width, const FieldOptions& options = {});

}  // namespace korrekt3
