// The one-line field in which a replacement word is typed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "korrekt3/window/window.h"
#include "pc/keys.h"

namespace korrekt3 {

// Key codes of ReadKey: 1-255 a character, 0 a key without meaning, 256 and
// up the editing keys.
inline constexpr uint16_t kKeyNone = 0;
inline constexpr uint16_t kKeyEsc = 256;
inline constexpr uint16_t kKeyEnter = 257;
inline constexpr uint16_t kKeyBackspace = 258;
inline constexpr uint16_t kKeyHome = 261;
inline constexpr uint16_t kKeyUp = 262;
inline constexpr uint16_t kKeyPgUp = 263;
inline constexpr uint16_t kKeyLeft = 265;
inline constexpr uint16_t kKeyRight = 266;
inline constexpr uint16_t kKeyEnd = 268;
inline constexpr uint16_t kKeyDown = 269;
inline constexpr uint16_t kKeyPgDn = 270;
inline constexpr uint16_t kKeyDel = 272;
inline constexpr uint16_t kKeyCtrlHome = 283;
inline constexpr uint16_t kKeyCtrlPgUp = 284;
inline constexpr uint16_t kKeyCtrlLeft = 285;
inline constexpr uint16_t kKeyCtrlRight = 286;
inline constexpr uint16_t kKeyCtrlEnd = 287;
inline constexpr uint16_t kKeyCtrlPgDn = 288;
inline constexpr uint16_t kKeyF1 = 0x801;  // F1..F4 are 0x801..0x804

// The key code of one BIOS key.
uint16_t KeyCode(pc::Key key);
// Waits for a key and gives its code.
uint16_t ReadKey(pc::Keyboard& keyboard);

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
