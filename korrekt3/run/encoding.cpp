/*
 * Decides how a document's bytes are read, and turns them into screen cells and back. Code page
 * 437 text passes through byte for byte; the UTF-8 work goes to the pc text functions. Deciding
 * reads the source to its end, so whoever wants the text afterwards must start it again.
 */
#include "korrekt3/run/encoding.h"

#include <strings.h>

#include <array>

#include "pc/text.h"

namespace korrekt3 {

namespace {

// One character of a UTF-8 text: a byte that starts no valid character
// counts as one character of its own.
struct Step {
  char32_t code = 0;
  uint8_t bytes = 1;
  bool valid = false;
};

// Needs at < text.size(). A byte that decodes to nothing still gives a step of 1, so a loop that
// adds up the bytes also gets to the end of broken text.
Step Utf8Step(std::string_view text, size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return {b, 1, true};
  const pc::Utf8Char c = pc::DecodeUtf8(text.data() + at, text.size() - at);
  if (c.length == 0) return {b, 1, false};
  return {c.code, c.length, true};
}

}  // namespace

std::optional<Encoding> ParseEncodingSetting(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (strcasecmp(value, "utf-8") == 0 || strcasecmp(value, "utf8") == 0) return Encoding::Utf8;
  if (strcasecmp(value, "cp437") == 0) return Encoding::Cp437;
  return std::nullopt;
}

std::optional<Encoding> DecideEncoding(const ByteSource& read) {
  pc::Utf8Validator validator;
  std::array<char, 16384> buffer{};
  for (;;) {
    const long n = read(buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    // The rest must still be read: a failed read is a failure either way.
    if (validator.Valid()) validator.Feed(buffer.data(), static_cast<size_t>(n));
  }
  return validator.Finish() ? Encoding::Utf8 : Encoding::Cp437;
}

Encoding EncodingOf(std::string_view text) {
  return pc::IsValidUtf8(text) ? Encoding::Utf8 : Encoding::Cp437;
}

std::string DisplayCells(Encoding encoding, std::string_view text) {
  return encoding == Encoding::Cp437 ? std::string(text) : pc::Utf8ToCells(text);
}

uint16_t CountCharacters(Encoding encoding, std::string_view text) {
  if (encoding == Encoding::Cp437) return static_cast<uint16_t>(text.size());
  // For the bytes C3 A9 FF the steps are 2 and 1, so the count is 2.
  uint16_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) at += Utf8Step(text, at).bytes;
  return count;
}

std::string EncodeCells(Encoding encoding, std::string_view cells, char32_t apostrophe) {
  if (encoding == Encoding::Cp437) return std::string(cells);
  std::string out;
  out.reserve(cells.size() * 2);
  for (char cell : cells) {
    const auto c = static_cast<unsigned char>(cell);
    // Tested before the plain range, which holds "'" (0x27) too and would copy it unchanged. Every
    // "'" of the replacement gets the same character.
    if (c == '\'' && apostrophe != 0) {
      pc::AppendUtf8(out, apostrophe);
    } else if (c < 0x80) {
      out += cell;
    } else {
      pc::AppendUtf8(out, pc::Cp437TextToUnicode(c));
    }
  }
  return out;
}

}  // namespace korrekt3
