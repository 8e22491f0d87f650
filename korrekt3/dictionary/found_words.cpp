/*
 * Remembers words in a hashed table of two-place sets; Add and Contains must share SetOf and the
 * same length limits.
 */
#include "korrekt3/dictionary/found_words.h"

#include <cstring>

namespace korrekt3 {

bool FoundWords::Place::Holds(std::string_view word) const {
  return length == word.size() && std::memcmp(text.data(), word.data(), word.size()) == 0;
}

size_t FoundWords::SetOf(std::string_view word) {
  uint32_t h = 2166136261u;
  for (char c : word) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // The mask needs kSets to be a power of two.
  return (h ^ (h >> 15)) & (kSets - 1);
}

bool FoundWords::Contains(std::string_view word) const {
  if (!places_ || word.empty() || word.size() > kLongest) return false;
  const Place* set = &places_[SetOf(word) * 2];
  return set[0].Holds(word) || set[1].Holds(word);
}

void FoundWords::Add(std::string_view word) {
  if (word.empty() || word.size() > kLongest) return;
  if (!places_) places_ = std::make_unique<Place[]>(kSets * 2);
  Place* set = &places_[SetOf(word) * 2];
  if (set[0].Holds(word) || set[1].Holds(word)) return;
  // The older word moves before its place is overwritten: with A, B held, adding C leaves C, A and
  // drops B.
  set[1] = set[0];
  set[0].length = static_cast<uint8_t>(word.size());
  std::memcpy(set[0].text.data(), word.data(), word.size());
}

}  // namespace korrekt3
