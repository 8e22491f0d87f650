/*
 * Decides how a document's bytes are encoded and converts between them and the UTF-8 the dialog
 * works in. The choice comes from a setting's text or from counting UTF-8 sequences against bytes
 * that fit none; the count yields only UTF-8 or Cp437, so Cp1252 has to be named in the setting.
 * CharAt is the common reader: ToUtf8 and, for UTF-8, CountCharacters step through a text by the
 * bytes it reports. EncodeText goes the other way and asks CanHold before each character is
 * written.
 */
#include "korrekt3/run/encoding.h"

#include <strings.h>

#include <array>
#include <cstring>

#include "pc/settings.h"
#include "pc/text.h"

namespace korrekt3 {

namespace {

// Counts, over a text read in pieces, the valid UTF-8 sequences of two
// bytes or more and the bytes that start none.
struct Utf8Census {
  uint64_t sequences = 0;
  uint64_t stray = 0;

  // Counts data[0..count) and returns how many bytes at its end begin a
  // sequence that may go on in the next piece (0 when last is set).
  size_t Feed(const char* data, size_t count, bool last) {
    size_t i = 0;
    while (i < count) {
      i += pc::AsciiWords(data + i, count - i);
      if (i == count) break;
      const auto b = static_cast<unsigned char>(data[i]);
      if (b < 0x80) {
        ++i;
        continue;
      }
      const uint8_t length = pc::Utf8Length(b);
      const size_t valid = pc::Utf8ValidPrefix(data + i, count - i);
      if (length != 0 && valid == length) {
        ++sequences;
        i += length;
      } else if (length != 0 && valid == count - i && !last) {
        // A sequence cut by the end of the piece is not judged yet: its one to three bytes go back
        // to the caller, who must put them in front of the next piece.
        return count - i;
      } else {
        // Only one byte is passed over, so a broken sequence can count several times: E2 82
        // followed by a letter gives two strays.
        ++stray;
        ++i;
      }
    }
    return 0;
  }
  // Pure ASCII counts as UTF-8, and so does a tie. Three sequences with two strays are still
  // UTF-8; one sequence with two strays is not.
  bool Utf8() const { return stray == 0 || sequences >= stray; }
};

}  // namespace

std::optional<Encoding> ParseEncodingSetting(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (strcasecmp(value, "utf-8") == 0 || strcasecmp(value, "utf8") == 0) return Encoding::Utf8;
  if (strcasecmp(value, "cp437") == 0) return Encoding::Cp437;
  for (const char* name : {"cp1252", "windows-1252", "latin1", "latin-1", "iso-8859-1"}) {
    if (strcasecmp(value, name) == 0) return Encoding::Cp1252;
  }
  return std::nullopt;
}

std::optional<std::string> EncodingSettingWarning(const char* value) {
  if (value == nullptr || ParseEncodingSetting(value)) return std::nullopt;
  return pc::SettingWarning("KORREKT3_ENCODING", value, "is not utf-8, cp437 or cp1252",
                            "the encoding the document's bytes show");
}

std::optional<Encoding> DecideEncoding(const ByteSource& read) {
  Utf8Census census;
  // Room before the piece for the start of a sequence the last one cut.
  constexpr size_t kCarry = 4;
  std::array<char, kCarry + 16384> buffer{};
  size_t kept = 0;
  for (;;) {
    const long n = read(buffer.data() + kCarry, buffer.size() - kCarry);
    if (n < 0) return std::nullopt;
    char* from = buffer.data() + kCarry - kept;
    const size_t count = kept + static_cast<size_t>(n);
    // The read that returns 0 still feeds the kept bytes, now with last set, so a sequence cut off
    // by the end of the file counts as stray.
    kept = census.Feed(from, count, n == 0);
    if (n == 0) break;
    // The tail moves to just before kCarry, where the next read lands. With E2 82 kept, they go to
    // offsets 2 and 3, and an AC read to offset 4 completes the sequence.
    std::memmove(buffer.data() + kCarry - kept, from + count - kept, kept);
  }
  return census.Utf8() ? Encoding::Utf8 : Encoding::Cp437;
}

Encoding EncodingOf(std::string_view text) {
  Utf8Census census;
  census.Feed(text.data(), text.size(), true);
  return census.Utf8() ? Encoding::Utf8 : Encoding::Cp437;
}

// Needs at least one byte at text. The length returned is never 0, so callers' loops always move
// on; a byte that starts no valid UTF-8 is read as Cp1252 and marked stray.
DocumentChar CharAt(Encoding encoding, const char* text, size_t available) {
  const auto b = static_cast<unsigned char>(text[0]);
  if (b < 0x80) return {b, 1, false};
  switch (encoding) {
    case Encoding::Cp437: return {pc::Cp437TextToUnicode(b), 1, false};
    case Encoding::Cp1252: return {pc::Cp1252ToUnicode(b), 1, false};
    case Encoding::Utf8: break;
  }
  const pc::Utf8Char c = pc::DecodeUtf8(text, available);
  if (c.length == 0) return {pc::Cp1252ToUnicode(b), 1, true};
  return {c.code, c.length, false};
}

std::string ToUtf8(Encoding encoding, std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t at = 0; at < text.size();) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++at;
      continue;
    }
    const DocumentChar c = CharAt(encoding, text.data() + at, text.size() - at);
    // Valid sequences are copied unchanged; a stray byte has to be encoded anew, E9 becoming C3
    // A9, or the result would not be UTF-8.
    if (encoding == Encoding::Utf8 && !c.stray) {
      out.append(text.data() + at, c.bytes);
    } else {
      pc::AppendUtf8(out, c.code);
    }
    at += c.bytes;
  }
  return out;
}

std::string DisplayCells(Encoding encoding, std::string_view text) {
  std::string cells;
  for (const pc::CellChar& c : pc::TextCells(ToUtf8(encoding, text))) {
    cells += static_cast<char>(c.cell);
  }
  return cells;
}

// The count is 16 bits wide, so a text must stay below 65536 characters.
uint16_t CountCharacters(Encoding encoding, std::string_view text) {
  if (encoding != Encoding::Utf8) return static_cast<uint16_t>(text.size());
  uint16_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    at += CharAt(encoding, text.data() + at, text.size() - at).bytes;
  }
  return count;
}

bool CanHold(Encoding encoding, char32_t code) {
  if (code < 0x80) return true;
  switch (encoding) {
    // Surrogates are refused because UTF-8 has no valid form for them.
    case Encoding::Utf8: return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    case Encoding::Cp437: return pc::Cp437FromUnicode(code) != 0;
    case Encoding::Cp1252: return pc::Cp1252FromUnicode(code) != 0;
  }
  return false;
}

std::optional<std::string> EncodeText(Encoding encoding, std::string_view utf8,
                                      char32_t apostrophe) {
  // With 0 the plain apostrophe is kept, so a mark the encoding lacks does not make the whole
  // replacement fail.
  if (!CanHold(encoding, apostrophe)) apostrophe = 0;
  std::string out;
  out.reserve(utf8.size() + 8);
  for (size_t at = 0; at < utf8.size();) {
    const pc::Utf8Char c = pc::DecodeUtf8(utf8.data() + at, utf8.size() - at);
    if (c.length == 0) return std::nullopt;
    at += c.length;
    char32_t code = c.code;
    if (code == '\'' && apostrophe != 0) code = apostrophe;
    // One character without a place gives up the whole text, which ReplaceWord reports as NotHeld,
    // so no half-converted word reaches the line.
    if (!CanHold(encoding, code)) return std::nullopt;
    switch (encoding) {
      case Encoding::Utf8: pc::AppendUtf8(out, code); break;
      case Encoding::Cp437:
        out += static_cast<char>(code < 0x80 ? static_cast<uint8_t>(code)
                                             : pc::Cp437FromUnicode(code));
        break;
      case Encoding::Cp1252: out += static_cast<char>(pc::Cp1252FromUnicode(code)); break;
    }
  }
  return out;
}

}  // namespace korrekt3
