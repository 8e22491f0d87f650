// How the bytes of a document are read as characters.
//
// A document is read as UTF-8 when it is pure ASCII, or when its valid
// UTF-8 sequences of two bytes or more are at least as many as the bytes
// that start none: a letter saved by today's editors with a stray byte or two
// from an older program stays UTF-8, and each stray byte is a character of
// its own, read as Windows-1252 (0x92 as ’) and written back as the same
// byte. Any other document is read as code page 437, one character a byte,
// as a DOS file always was. KORREKT3_ENCODING ("utf-8", "cp437", "cp1252",
// with "latin1" and "iso-8859-1" read as "cp1252") overrides the choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korrekt3 {

enum class Encoding : uint8_t { Cp437, Utf8, Cp1252 };

// Reads up to count bytes into the buffer: the count read, 0 at the end,
// below 0 on an error.
using ByteSource = std::function<long(char*, size_t)>;

// The value of KORREKT3_ENCODING: "utf-8" (or "utf8"), "cp437", "cp1252"
// (or "windows-1252", "latin1", "iso-8859-1"), any case; nothing for no
// value or one it does not know (then the document decides).
std::optional<Encoding> ParseEncodingSetting(const char* value);
// The warning line for a value ParseEncodingSetting does not know; nothing
// for no value or a known one.
std::optional<std::string> EncodingSettingWarning(const char* value);

// Reads the whole source once and decides as above. Nothing when a read
// failed.
std::optional<Encoding> DecideEncoding(const ByteSource& read);
// The same for a text at hand (a word on a command line).
Encoding EncodingOf(std::string_view text);

// One character of a document's text.
struct DocumentChar {
  char32_t code = 0;
  uint8_t bytes = 1;
  bool stray = false;  // in UTF-8: a byte that starts no valid sequence
};
// The character at text[0..available); available >= 1.
DocumentChar CharAt(Encoding encoding, const char* text, size_t available);

// A text of the document in UTF-8, each character as CharAt reads it.
std::string ToUtf8(Encoding encoding, std::string_view text);
// The screen cells of text: one a character (pc::TextCells), as CP437 cells.
std::string DisplayCells(Encoding encoding, std::string_view text);
// Characters in text, each as CharAt counts it.
uint16_t CountCharacters(Encoding encoding, std::string_view text);

// True when the encoding can hold the character.
bool CanHold(Encoding encoding, char32_t code);
// A replacement (UTF-8, as the dialog holds it) in the document's bytes;
// "'" becomes apostrophe when that is not 0 and the encoding holds it, so a
// word written with U+2019 keeps it. Nothing when a character of it is one
// the encoding cannot hold, or the text is no valid UTF-8.
std::optional<std::string> EncodeText(Encoding encoding, std::string_view utf8,
                                      char32_t apostrophe);

}  // namespace korrekt3
