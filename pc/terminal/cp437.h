// Code page 437 as the PC's character generator draws it. The tables live in
// pc/text.h; these are the terminal back end's names for them.
#pragma once

#include <cstdint>
#include <string>

#include "pc/text.h"

namespace pc::term {

// The glyph of a byte: box drawing, blocks, the control-range pictures
// (01h is a smiling face); 00h and FFh show as blanks.
inline uint32_t Cp437ToUnicode(uint8_t ch) { return pc::Cp437ToUnicode(ch); }
// Appends the glyph of ch in UTF-8.
inline void AppendCp437Utf8(std::string& out, uint8_t ch) {
  pc::AppendUtf8(out, pc::Cp437ToUnicode(ch));
}
// The byte 80h-FFh that draws a Unicode character, 0 when none does (the
// control-range pictures are never typed as characters).
inline uint8_t Cp437FromUnicode(uint32_t code_point) {
  return code_point < 0x80 ? 0 : pc::Cp437FromUnicode(code_point);
}

}  // namespace pc::term
