/*
 * Copies text into a new string, one UTF-8 sequence at a time, spelling out what could steer a
 * terminal. ASCII controls are handled first, then Utf8At decodes the rest: a byte it rejects is
 * written in hex, a hidden control by its code point, and other sequences go over unchanged.
 */
#include "pc/escape.h"

#include <cstdint>
#include <cstdio>

namespace pc {

namespace {

// Length of the valid UTF-8 sequence at text[i] (its code point in code),
// or 0 when the byte there starts none.
size_t Utf8At(std::string_view text, size_t i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b = byte(i);
  size_t n;
  char32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    // min is the smallest code point that needs this length; the check at the end uses it to
    // reject overlong forms: C0 AF decodes to 0x2F, below 0x80, and gives 0.
    n = 2, code = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, code = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its absent bytes are read.
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// C1 controls, and the marks that reorder what follows them on the line.
bool IsHiddenControl(char32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void AppendHex(std::string& out, const char* form, unsigned value) {
  char buffer[12];
  std::snprintf(buffer, sizeof buffer, form, value);
  out += buffer;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      switch (b) {
        case 0x1B: out += "\\e"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default: AppendHex(out, "\\x%02x", b);
      }
      ++i;
      continue;
    }
    char32_t code = 0;
    const size_t n = Utf8At(text, i, code);
    if (n == 0) {
      AppendHex(out, "\\x%02x", b);
      ++i;
      continue;
    }
    if (IsHiddenControl(code)) {
      AppendHex(out, "\\u%04x", static_cast<unsigned>(code));
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace pc
