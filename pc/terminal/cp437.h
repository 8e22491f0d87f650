// Code page 437 as the PC's character generator draws it.
#pragma once

#include <cstdint>
#include <string>

namespace pc::term {

// The glyph of a byte: box drawing, blocks, the control-range pictures
// (01h is a smiling face); 00h and FFh show as blanks.
uint32_t Cp437ToUnicode(uint8_t ch);
// Appends the glyph of ch in UTF-8.
void AppendCp437Utf8(std::string& out, uint8_t ch);
// The byte 80h-FFh that draws a Unicode character, 0 when none does (the
// control-range pictures are never typed as characters).
uint8_t Cp437FromUnicode(uint32_t code_point);

}  // namespace pc::term
