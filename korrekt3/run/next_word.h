// Cutting a line into words.
//
// A word is a run of letters A-Z and a-z, with apostrophes inside it or at
// its end (an apostrophe never starts a word). Every other byte, digits,
// hyphens and bytes above 127 included, separates words: "re-enter" gives
// "re" and "enter", "A4" gives "A", "'tis" gives "tis".
//
// A run longer than 32 letters and apostrophes is no word anybody can check
// (the lookup works on at most 32 characters): it is passed over whole and
// unchecked, so it is neither cut into pieces nor offered for replacement,
// and a replacement can never leave part of it behind.
#pragma once

#include <cstdint>

namespace korrekt3 {

inline constexpr uint16_t kWordCapacity = 32;    // characters of one word
inline constexpr uint16_t kWordBufferSize = 33;  // with its terminator

// Finds the next word from scanPosition on. Returns its length (0 when the
// line holds no further word); then wordStart is its index in the line,
// currentWord (kWordBufferSize bytes) holds it with a terminator, and
// scanPosition stands on the character after it. Case is kept.
uint16_t NextWord(const char* line, uint16_t lineLength, uint16_t& scanPosition,
                  uint16_t& wordStart, char* currentWord);

}  // namespace korrekt3
