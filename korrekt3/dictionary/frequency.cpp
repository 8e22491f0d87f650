/*
 * Takes a word frequency file apart and answers for the class of one word at a time. A successful
 * parse keeps the file's bytes whole, header included, and notes for each cell where its classes
 * start and how many it has. A refused file leaves the table cleared, so that lookups give
 * kUnknownClass.
 */
#include "korrekt3/dictionary/frequency.h"

#include <cstring>

namespace korrekt3 {

void FrequencyTable::Clear() {
  present_ = false;
  start_.fill(0);
  count_.fill(0);
  classes_.clear();
}

bool FrequencyTable::Parse(std::vector<uint8_t> bytes, uint32_t data_size, std::string& error) {
  Clear();
  const auto damaged = [&error, this] {
    error = "Error in the word frequency file.";
    Clear();
    return false;
  };
  if (bytes.size() < kFrequencyHeader ||
      std::memcmp(bytes.data(), kFrequencyMagic.data(), kFrequencyMagic.size()) != 0)
    return damaged();
  const uint8_t* p = bytes.data() + 8;
  const uint32_t made_for = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  if (made_for != data_size) {
    error = "The word frequency file does not belong to the dictionary data file.";
    return false;
  }
  size_t total = 0;
  // Each start is the sum of the counts before it: counts 3, 0, 5 give starts 0, 3, 3.
  for (size_t cell = 0; cell < count_.size(); ++cell) {
    const uint8_t* c = bytes.data() + 12 + cell * 2;
    count_[cell] = static_cast<uint16_t>(c[0] | c[1] << 8);
    start_[cell] = static_cast<uint32_t>(total);
    total += count_[cell];
  }
  if (bytes.size() - kFrequencyHeader != total) return damaged();
  for (size_t i = kFrequencyHeader; i < bytes.size(); ++i) {
    if (bytes[i] > 15) return damaged();
  }
  classes_ = std::move(bytes);
  present_ = true;
  return true;
}

uint8_t FrequencyTable::Class(int row, int column, size_t index) const {
  if (!present_ || row < 0 || row >= 28 || column < 0 || column >= 28) return kUnknownClass;
  const size_t cell = static_cast<size_t>(row) * 28 + static_cast<size_t>(column);
  // Past the cell's own count the index would reach into the next cell's classes.
  if (index >= count_[cell]) return kUnknownClass;
  return classes_[kFrequencyHeader + start_[cell] + index];
}

}  // namespace korrekt3
