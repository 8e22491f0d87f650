// The one-line field in which a replacement word is typed.
#pragma once

#include <cstdint>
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

// Edits the text in buffer (it ends at its first 0 or at the end of the
// array) in the current window at the cursor, width cells wide, in the
// current colours. Returns on Enter, or on Esc over an unchanged text; the
// buffer then holds the text and a 0. The buffer must hold width + 1
// characters; a smaller one narrows the field to fit.
void EditField(WindowService& windows, pc::Keyboard& keyboard, std::span<char> buffer,
               uint16_t width);

}  // namespace korrekt3
