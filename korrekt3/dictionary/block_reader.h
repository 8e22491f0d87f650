// Reading the words of one main-dictionary block.
//
// A block holds the words of one cell (their first two characters); each
// word's remaining letters are stored as letter codes (a = 1 .. z = 26,
// apostrophe = 27), one byte a letter:
//
//   0x00..0x1C  plain letter   code = byte
//   0x1D..0xE0  branch letter  level (byte - 1) / 28 (1..7),
//                              code ((byte - 1) % 28) + 1
//   0xE1..0xFD  final letter   code ((byte - 1) % 28) + 1; ends a word
//   0xFE        word end       ends a word, adds nothing
//   0xFF        group start    begins a group of words
//
// A range [begin, end) is read as a stream; the byte at begin itself is
// never examined. The reader keeps up to 100 codes, a level, the length
// recorded for each level and a "word just ended" flag:
//   group start   k = 0, level = 0
//   plain letter  after a word ended, k = 0 and level = 0 first; append
//   branch (L)    deeper than the level: record k for L; else k = record[L];
//                 append; level = L
//   final letter  append; the word is complete
//   word end      the word is complete
//   range end     the buffer, when not empty, is complete once more (so a
//                 range whose last byte ends a word yields that word twice)
//
// Blocks are data from a file and nothing checks them when they are made,
// so the reader stays inside its buffers whatever the bytes are: a letter
// whose code is 0 or 28 is no letter and is skipped (a final one still ends
// the word), codes past the 100th are dropped, and a level returned to
// before it was recorded goes back to length 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korrekt3 {

inline constexpr uint8_t kGroupStart = 0xFF;
inline constexpr uint8_t kWordEnd = 0xFE;
inline constexpr uint16_t kMaxCodes = 100;
// DecodeWord turns at most this many codes into letters.
inline constexpr uint16_t kMaxDecodedCodes = 25;

// a = 1 .. z = 26, apostrophe = 27; 0 for anything else.
uint8_t LetterCode(char c);
// The character of a code 1..27; 0 for anything else.
char LetterOfCode(uint8_t code);

// Where the groups of a block begin, for exact searches to pass over the
// groups that a sought word's third letter rules out without reading them.
struct GroupIndex {
  bool made = false;
  bool usable = false;  // false: no memory was left for it
  size_t count = 0;
  std::unique_ptr<uint16_t[]> starts;  // the offset of every group start byte, in order
  // For each, the plain letter's code that follows it, or 0 when the byte
  // after it is anything else (or lies past the block): that group is read.
  std::unique_ptr<uint8_t[]> leads;
};
GroupIndex IndexGroups(const uint8_t* block, size_t length);

class BlockReader {
 public:
  // Reads block[begin + 1 .. end - 1]. end is cut to length; an empty or
  // reversed range yields nothing.
  BlockReader(const uint8_t* block, size_t length, size_t begin, size_t end);

  // Exact searches: the codes of the sought word from its third character
  // on. While no branch letter was read since the range's start or the last
  // group start, a plain letter that differs from the key at its position
  // rules out the rest of the group: reading goes on at the next group
  // start (or the range's end) with an empty buffer. Positions past the key
  // compare as 0. The key must outlive the reader.
  void SetKey(const uint8_t* key, size_t key_length);
  // With a key: the index of this block (it must outlive the reader), so
  // that the groups ruled out by their first letter are passed over at
  // once. The words read are the same as without it.
  void SetGroups(const GroupIndex* groups) {
    groups_ = groups && groups->usable ? groups : nullptr;
  }

  // Moves to the next complete word; false at the end of the range.
  bool Next();

  const uint8_t* Codes() const { return codes_.data(); }
  uint16_t Length() const { return k_; }

 private:
  void SkipGroup();

  const uint8_t* block_;
  size_t pos_;
  size_t end_;
  const uint8_t* key_ = nullptr;
  size_t key_length_ = 0;
  const GroupIndex* groups_ = nullptr;
  size_t group_ = 0;  // the first entry of groups_ not yet behind pos_
  std::array<uint8_t, kMaxCodes> codes_{};
  std::array<uint16_t, 8> recorded_{};
  uint16_t k_ = 0;
  uint8_t level_ = 0;
  bool word_ended_ = false;
  bool branched_ = false;
  bool finished_ = false;
};

// The two characters of the cell followed by the letters of the first 25
// codes.
std::string DecodeWord(char first, char second, const uint8_t* codes, uint16_t k);
// The same into a buffer of the caller's, without a string to build.
std::string_view DecodeWordInto(char first, char second, const uint8_t* codes, uint16_t k,
                                std::array<char, 2 + kMaxDecodedCodes>& out);

// The characters of a cell: row 0..26 is the first character's code - 1,
// column 1..27 the second's. False for a cell outside those.
bool CellCharacters(int row, int column, char& first, char& second);

// Every word the reader yields for the whole block, in block order and as
// the program sees them (a last word completed twice is there twice).
// Empty for a cell outside rows 0..26 and columns 1..27.
std::vector<std::string> DecodeBlockWords(const uint8_t* block, size_t length, int row, int column);

}  // namespace korrekt3
