// The one-line field in which a replacement word is typed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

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
};

// Edits the text in buffer (it ends at its first 0 or at the end of the
// array) in the current window at the cursor, width cells wide, in the
// current colours. Returns on Enter, or on Esc over an unchanged text
// (unchanged from what the field showed at its start, so a text cut to the
// width can be left too); the buffer then holds the text and a 0. The
// buffer must hold width + 1 characters; a smaller one narrows the field to
// fit. False when options.stop ended it.
bool EditField(WindowService& windows, pc::Keyboard& keyboard, std::span<char> buffer,
               uint16_t width, const FieldOptions& options = {});

}  // namespace korrekt3
