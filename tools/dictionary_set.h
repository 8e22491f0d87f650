// The four files of a dictionary made from collected word lists, and
// writing them as one set.
//
// File formats, as the loader reads them:
//   .D  the blocks of the cells, one after the other in row order
//   .I  6272 bytes, little-endian: the 28 x 28 block offsets (32 bits),
//       the 28 x 28 block lengths (16 bits), the 28 x 28 break offsets
//       (16 bits); entry (row, column) at table + (28 * row + column) * size,
//       row = first character's code - 1, column = second character's code
//   .A  "Word," entries, in alphabetical order, lines wrapped between entries
//   .s  ",aa,ab,...," on one line
//   .N  every name, with its capitals and frequency class, those the .A
//       cannot hold among them (korrekt3/dictionary/name_store.h)
//   .F  the main words' frequency classes (korrekt3/dictionary/frequency.h)
// A word's frequency class is the bit width of its rank among the words of
// its kind (main words, or names) divided by 32: 0 for the 32 commonest,
// 1 for the next 32, 2 for the next 64, and so on, at most 15.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/files.h"
#include "tools/block_encoder.h"
#include "tools/word_lists.h"

namespace kdict {

inline constexpr size_t kCells = 28;
inline constexpr size_t kIndexSize = 6272;
inline constexpr size_t kBlockLimit = 21000;  // what the loader reads
inline constexpr size_t kTextLimit = 32000;   // the .A and .s texts

struct BuildOptions {
  bool fit = false;  // drop the rarest words where a limit is passed
  EncoderOptions encoder;
};

struct CellEntry {
  uint32_t offset = 0;
  uint16_t size = 0;
  uint16_t break_offset = 0;
  size_t words = 0;
  size_t groups = 0;
};

struct DictionarySet {
  std::vector<uint8_t> data;
  std::array<std::array<CellEntry, kCells>, kCells> cells{};
  std::string application;
  std::string small;
  std::string names;                 // the .N text
  std::vector<uint8_t> frequencies;  // the .F bytes
  size_t names_words = 0;
  size_t main_words = 0;
  size_t application_words = 0;
  size_t small_words = 0;
  size_t dropped_main = 0;
  size_t dropped_application = 0;
  size_t dropped_small = 0;
  size_t dropped_names = 0;
};

// The frequency class of the word of the given rank among its kind.
uint8_t FrequencyClass(size_t rank);

// False with a message when a block or text passes its limit (and fitting
// was not asked for).
bool MakeDictionarySet(const CollectedWords& words, const BuildOptions& options, DictionarySet& set,
                       std::string& error);

std::vector<uint8_t> IndexBytes(const DictionarySet& set);
std::string ApplicationText(std::vector<std::string> words);
std::string SmallWordText(std::vector<std::string> words);

// Writes base + ".D", ".I", ".A", ".s", ".N" and ".F": each to a temporary
// file first, all six put in place together or none (the old set stays whole); false
// with a message otherwise, the temporary files removed. A second build
// into the same base waits for the first (base + ".kdict-lock"), then fails.
bool WriteDictionarySet(const DictionarySet& set, const std::string& base, std::string& error,
                        pc::Files& files);

}  // namespace kdict
