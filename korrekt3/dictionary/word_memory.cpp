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
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(word[i]);
    if (i < 7) {
      low |= static_cast<uint64_t>(c) << (8 * (i + 1));
    } else {
      high |= static_cast<uint64_t>(c) << (8 * (i - 7));
    }
    h = (h ^ c) * 16777619u;
  }
  key.place = Place{low, high};
  key.set = (h ^ (h >> 15)) & (sets_count_ - 1);
  key.hot = (h >> 17) & (kHotPlaces - 1);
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
