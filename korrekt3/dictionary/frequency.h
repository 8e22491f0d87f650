// The frequency file of a dictionary set: how common each word of the main
// dictionary is, for ranking suggestions.
//
// base.F, optional, binary, numbers little-endian:
//   0     8 bytes  "K3FREQ1\n"
//   8     4 bytes  the size of the base.D it was made for
//   12    1568     28 x 28 16-bit counts, row by row as the index's tables:
//                  how many words the cell's block yields
//   1580  ...      the cells' classes one after the other in row order, one
//                  byte a word in the order the block yields its words (a
//                  last word yielded twice counts once): 0 the commonest
//                  to 15 the rarest
// A missing file means every word is taken as equally common. A file that
// breaks this layout, or was made for another data file, fails the load.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korrekt3 {

inline constexpr std::string_view kFrequencyMagic = "K3FREQ1\n";
inline constexpr size_t kFrequencyCells = size_t{28} * 28;  // the index's cells
inline constexpr size_t kFrequencyHeader = 8 + 4 + kFrequencyCells * 2;
inline constexpr uint8_t kUnknownClass = 8;  // a word of a set without the file

class FrequencyTable {
 public:
  // False with the message in error when the bytes are not a frequency
  // file for a data file of data_size bytes.
  bool Parse(std::vector<uint8_t> bytes, uint32_t data_size, std::string& error);
  void Clear();
  bool present() const { return present_; }
  // The class of the cell's word yielded as the index-th (from 0).
  uint8_t Class(int row, int column, size_t index) const;

 private:
  bool present_ = false;
  std::array<uint32_t, kFrequencyCells> start_{};
  std::array<uint16_t, kFrequencyCells> count_{};
  std::vector<uint8_t> classes_;
};

}  // namespace korrekt3
