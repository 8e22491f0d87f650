// How the bytes of a document are read as characters. A document that is
// valid UTF-8 (pure ASCII included) is read as UTF-8; any other as code page
// 437, one character a byte, as a DOS file always was. KORREKT3_ENCODING
// ("utf-8" or "cp437") overrides the choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korrekt3 {

enum class Encoding : uint8_t { Cp437, Utf8 };

// Reads up to count bytes into the buffer: the count read, 0 at the end,
// below 0 on an error.
using ByteSource = std::function<long(char*, size_t)>;

// The value of KORREKT3_ENCODING: "utf-8" (or "utf8"), "cp437", any case;
// nothing for no value or one it does not know (then the document decides).
std::optional<Encoding> ParseEncodingSetting(const char* value);

// Reads the whole source once: UTF-8 when every byte of it is valid UTF-8,
// else code page 437. Nothing when a read failed.
std::optional<Encoding> DecideEncoding(const ByteSource& read);
// The same for a text at hand (a word on a command line).
Encoding EncodingOf(std::string_view text);

// The screen cells of text: the bytes themselves in code page 437; in UTF-8
// one cell a character (its glyph, its plain form, or a stand-in), and one
// stand-in cell for every byte that is no valid character.
std::string DisplayCells(Encoding encoding, std::string_view text);
// Characters in text, as DisplayCells counts them.
uint16_t CountCharacters(Encoding encoding, std::string_view text);

// A replacement the user chose or typed (code page 437 cells, as the dialog
// holds it) in the document's bytes. In UTF-8 each cell becomes its
// character, and "'" becomes apostrophe when that is not 0, so a word written
// with U+2019 keeps it. In code page 437 the cells are the bytes.
std::string EncodeCells(Encoding encoding, std::string_view cells, char32_t apostrophe);

}  // namespace korrekt3
