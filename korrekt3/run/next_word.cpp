#include "korrekt3/run/next_word.h"

namespace korrekt3 {

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What one character is to the cutter.
enum class Kind : uint8_t { Separator, Letter, Apostrophe };

struct Character {
  Kind kind = Kind::Separator;
  uint8_t bytes = 1;
};

Character Look(Encoding, const char* text, uint16_t at, uint16_t) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (IsAsciiLetter(c)) return {Kind::Letter, 1};
  if (c == '\'') return {Kind::Apostrophe, 1};
  return {Kind::Separator, 1};
}

}  // namespace

bool NextWord(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
              FoundWord& word) {
  while (scan.byte < length) {
    const Character first = Look(encoding, text, scan.byte, length);
    if (first.kind != Kind::Letter && !scan.insideRun) {
      scan.byte = static_cast<uint16_t>(scan.byte + first.bytes);
      ++scan.column;
      continue;
    }
    const uint16_t start = scan.byte;
    const uint16_t column = scan.column;
    uint16_t characters = 0;
    uint16_t keyLength = 0;
    while (scan.byte < length) {
      const Character c = Look(encoding, text, scan.byte, length);
      if (c.kind == Kind::Separator) break;
      if (characters < kWordCapacity) {
        word.key[keyLength++] = text[scan.byte];
        word.shown[characters] = text[scan.byte];
      }
      ++characters;
      scan.byte = static_cast<uint16_t>(scan.byte + c.bytes);
    }
    scan.column = static_cast<uint16_t>(scan.column + characters);
    const bool passOver = scan.insideRun || characters > kWordCapacity;
    scan.insideRun = false;
    if (passOver) continue;
    word.start = start;
    word.length = static_cast<uint16_t>(scan.byte - start);
    word.column = column;
    word.characters = characters;
    word.keyLength = keyLength;
    word.key[keyLength] = 0;
    word.shown[characters] = 0;
    word.apostrophe = 0;
    return true;
  }
  scan.insideRun = false;
  return false;
}

uint16_t NextWord(const char* line, uint16_t lineLength, uint16_t& scanPosition,
                  uint16_t& wordStart, char* currentWord) {
  ScanPosition scan;
  scan.byte = scanPosition;
  scan.column = scanPosition;
  FoundWord word;
  const bool found = NextWord(Encoding::Cp437, line, lineLength, scan, word);
  scanPosition = scan.byte;
  if (!found) {
    currentWord[0] = 0;
    return 0;
  }
  for (uint16_t i = 0; i <= word.length; ++i) currentWord[i] = word.shown[i];
  wordStart = word.start;
  return word.length;
}

uint16_t LastWordBoundary(Encoding encoding, const char* text, uint16_t length, bool& insideRun) {
  uint16_t boundary = 0;
  uint16_t lastCharacter = 0;
  for (uint16_t at = 0; at < length;) {
    const Character c = Look(encoding, text, at, length);
    if (at + c.bytes > length) break;  // a character the piece holds only the start of
    at = static_cast<uint16_t>(at + c.bytes);
    if (c.kind == Kind::Separator) boundary = at;
    lastCharacter = at;
  }
  insideRun = boundary == 0;
  if (boundary > 0) return boundary;
  return lastCharacter > 0 ? lastCharacter : length;
}

bool SeparatesWords(Encoding, unsigned char b) { return !IsAsciiLetter(b) && b != '\''; }

}  // namespace korrekt3
