#include "korrekt3/dictionary/word_memory.h"

#include <new>

namespace korrekt3 {

bool WordMemory::MakeKey(std::string_view word, Key& key) const {
  const size_t n = word.size();
  if (n == 0 || n > kLongest) return false;
  // Built in registers: a word copied to memory and read back as numbers
  // would wait for the copy.
  uint64_t low = n;
  uint64_t high = 0;
  const size_t in_low = n < 7 ? n : 7;
  for (size_t i = 0; i < in_low; ++i) {
    low |= static_cast<uint64_t>(static_cast<uint8_t>(word[i])) << (8 * (i + 1));
  }
  for (size_t i = 7; i < n; ++i) {
    high |= static_cast<uint64_t>(static_cast<uint8_t>(word[i])) << (8 * (i - 7));
  }
  key.place = Place{low, high};
  // The hash of the two numbers, mixed so that its high bits depend on
  // every letter.
  uint64_t h = low * 0x9E3779B97F4A7C15ull ^ high * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  key.set = static_cast<size_t>(h) & (sets_count_ - 1);
  key.hot = static_cast<size_t>(h >> 40) & (kHotPlaces - 1);
  return true;
}

int WordMemory::Find(const Set& set, const Place& place) {
  for (size_t i = 0; i < kWays; ++i) {
    if (set.places[i] == place) return static_cast<int>(i);
  }
  return -1;
}

bool WordMemory::Contains(std::string_view word) {
  Key key;
  if (!sets_ || !MakeKey(word, key)) return false;
  Place& hot = hot_[key.hot];
  if (hot == key.place) return true;
  if (Find(sets_[key.set], key.place) < 0) return false;
  hot = key.place;
  return true;
}

void WordMemory::Add(std::string_view word) {
  Key key;
  if (sets_count_ == 0 || !MakeKey(word, key)) return;
  if (!sets_) {
    // Short of memory the run goes on, searching every word every time.
    sets_.reset(new (std::nothrow) Set[sets_count_]);
    hot_.reset(new (std::nothrow) Place[kHotPlaces]);
    if (!sets_ || !hot_) {
      Clear();
      sets_count_ = 0;
      return;
    }
  }
  Set& set = sets_[key.set];
  if (Find(set, key.place) >= 0) return;
  for (size_t i = kWays - 1; i > 0; --i) set.places[i] = set.places[i - 1];
  set.places[0] = key.place;
}

}  // namespace korrekt3
