#include "korrekt3/dictionary/word_memory.h"

#include <new>

namespace korrekt3 {

bool WordMemory::Contains(const Key& key) const {
  if (!sets_ || !key.Usable()) return false;
  if (!key.Short()) {
    for (const Place& p : long_sets_[LongSetOf(key)].places) {
      if (p.low == key.low && p.high == key.high) return true;
    }
    return false;
  }
  // All eight compared without a branch each: which one holds the word is
  // as good as random.
  const auto holds = [&key](const Set& set) {
    bool found = false;
    for (uint64_t place : set.places) found |= place == key.low;
    return found;
  };
  const Set& first = sets_[SetOf(key)];
  // A word goes to its second set only while its first one is full, and a
  // set never empties again.
  return holds(first) || (first.places[kWays - 1] != 0 && holds(sets_[SecondSetOf(key)]));
}

void WordMemory::Add(const Key& key) {
  if (sets_count_ == 0 || !key.Usable()) return;
  if (!sets_) {
    // Short of memory the run goes on, searching every word every time.
    sets_.reset(new (std::nothrow) Set[sets_count_]());
    long_sets_.reset(new (std::nothrow) LongSet[long_sets_count_]());
    if (!sets_ || !long_sets_) {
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
  // The first set with room, else the first set loses its oldest word: two
  // sets a word make a full set rare.
  Set* set = &sets_[SetOf(key)];
  if (set->places[kWays - 1] != 0 && sets_[SecondSetOf(key)].places[kWays - 1] == 0) {
    set = &sets_[SecondSetOf(key)];
  }
  auto& places = set->places;
  for (size_t i = kWays - 1; i > 0; --i) places[i] = places[i - 1];
  places[0] = key.low;
}

}  // namespace korrekt3
