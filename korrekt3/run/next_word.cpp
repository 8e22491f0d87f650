#include "korrekt3/run/next_word.h"

namespace korrekt3 {

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

uint16_t NextWord(const char* line, uint16_t lineLength, uint16_t& scanPosition,
                  uint16_t& wordStart, char* currentWord) {
  currentWord[0] = 0;
  while (scanPosition < lineLength) {
    if (!IsLetter(line[scanPosition])) {
      ++scanPosition;
      continue;
    }
    uint16_t start = scanPosition;
    while (scanPosition < lineLength &&
           (IsLetter(line[scanPosition]) || line[scanPosition] == '\'')) {
      ++scanPosition;
    }
    uint16_t length = static_cast<uint16_t>(scanPosition - start);
    if (length > kWordCapacity) continue;  // too long to be a word: passed over
    for (uint16_t i = 0; i < length; ++i) currentWord[i] = line[start + i];
    currentWord[length] = 0;
    wordStart = start;
    return length;
  }
  return 0;
}

}  // namespace korrekt3
