// Small helpers the programs kept writing again: ASCII case (the suite's
// names and keys are ASCII; the C library's toupper follows the locale),
// a stored field's text up to its 0 byte, the attribute byte's two
// colours, and the PC's frame characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr uint8_t AsciiUpper(uint8_t c) {
  return static_cast<uint8_t>(AsciiUpper(static_cast<char>(c)));
}
constexpr uint8_t AsciiLower(uint8_t c) {
  return static_cast<uint8_t>(AsciiLower(static_cast<char>(c)));
}
inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// A fixed-size text field as stored: the text runs up to its first 0 byte.
constexpr std::string_view UpToNul(std::string_view field) {
  return field.substr(0, field.find('\0'));
}

// An attribute byte: the background in the high four bits (its top bit
// blinks or brightens, as the screen is set), the foreground in the low four.
// Taken from a wider word (korrekt3 keeps attributes in 16 bits), only its
// low byte counts.
constexpr uint8_t Foreground(unsigned attr) { return static_cast<uint8_t>(attr & 0x0F); }
constexpr uint8_t Background(unsigned attr) { return static_cast<uint8_t>((attr >> 4) & 0x0F); }
constexpr uint8_t Attribute(int fg, int bg) {
  return static_cast<uint8_t>((bg & 0x0F) << 4 | (fg & 0x0F));
}

// The code page 437 characters of a box's frame.
struct FrameChars {
  uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
inline constexpr FrameChars kSingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
inline constexpr FrameChars kDoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

}  // namespace pc
