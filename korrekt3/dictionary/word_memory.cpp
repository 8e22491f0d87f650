#include "korrekt3/dictionary/word_memory.h"

#include <new>

namespace korrekt3 {

WordMemory::Key WordMemory::MakeKey(std::string_view word) {
  Key key;
  bool usable = !word.empty() && word.size() <= kLongest;
  for (size_t i = 0; usable && i < word.size(); ++i) {
    const uint64_t code = CodeOf(word[i]);
    usable = code != 0;
    Pack(key, i, code);
  }
  Finish(key, usable);
  return key;
}

bool WordMemory::Contains(const Key& key) {
  if (!sets_ || !key.Usable()) return false;
  if (!key.Short()) {
    for (const Place& p : long_sets_[LongSetOf(key)].places) {
      if (p.low == key.low && p.high == key.high) return true;
    }
    return false;
  }
  uint64_t& hot = hot_[HotOf(key)];
  if (hot == key.low) return true;
  const Set& set = sets_[SetOf(key)];
  // All eight compared without a branch each: which one holds the word is
  // as good as random.
  bool found = false;
  for (uint64_t place : set.places) found |= place == key.low;
  if (found) hot = key.low;
  return found;
}

void WordMemory::Add(const Key& key) {
  if (sets_count_ == 0 || !key.Usable()) return;
  if (!sets_) {
    // Short of memory the run goes on, searching every word every time.
    sets_.reset(new (std::nothrow) Set[sets_count_]());
    long_sets_.reset(new (std::nothrow) LongSet[long_sets_count_]());
    hot_.reset(new (std::nothrow) uint64_t[kHotPlaces]());
    if (!sets_ || !long_sets_ || !hot_) {
      Clear();
      sets_count_ = 0;
      return;
    }
  }
  if (Contains(key)) return;
  if (!key.Short()) {
    auto& places = long_sets_[LongSetOf(key)].places;
    for (size_t i = kLongWays - 1; i > 0; --i) places[i] = places[i - 1];
    places[0] = Place{key.low, key.high};
    return;
  }
  auto& places = sets_[SetOf(key)].places;
  for (size_t i = kWays - 1; i > 0; --i) places[i] = places[i - 1];
  places[0] = key.low;
}

}  // namespace korrekt3
