// A memory of words for the rest of a run, in memory of a fixed size.
//
// The engine keeps in one the words it found in the dictionaries: none of
// them loses a word during a run (the user dictionary only grows), so a word
// found once is found every time after, and the next occurrence needs no
// search. (The remembered decisions change during the run and keep their
// own rules.) kdict list keeps the words it could not find in another.
//
// Each word has a set of four places chosen by its hash, all in one cache
// line; a new word takes the first place and moves the others one on. A
// word that lost its place, or one longer than kLongest, is not held: its
// caller searches it again and gets the same answer. Memory stays the same
// however long the document is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace korrekt3 {

class WordMemory {
 public:
  static constexpr size_t kWays = 4;
  // 64 bytes a set: 1 MB, 65,536 places for the 30,000 different words
  // of a long document (the Brown corpus has 33,000).
  static constexpr size_t kDefaultSets = 16384;

  static constexpr size_t kLongest = 15;  // the common words are short
  // Besides the sets, the words met last, one place each, in few enough
  // bytes to stay in the processor's nearest caches: most words of a text
  // are a few thousand common ones.
  static constexpr size_t kHotPlaces = 4096;

  // sets: a power of two, or 0 for a memory that keeps nothing (to time
  // the searches themselves).
  explicit WordMemory(size_t sets = kDefaultSets) : sets_count_(sets) {}

  // Not const: a word found in the table also takes its place among the
  // words met last.
  bool Contains(std::string_view word);
  // The table is made at the first word, so an engine that finds nothing
  // costs nothing; when there is no memory for it, nothing is kept.
  void Add(std::string_view word);
  void Clear() {
    sets_.reset();
    hot_.reset();
  }

 private:
  // The length and the word packed into two numbers, zeros after it, so
  // two places compare whole; 0 is an empty place.
  struct Place {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const Place&) const = default;
  };
  struct alignas(64) Set {
    std::array<Place, kWays> places;
  };
  struct Key {
    Place place;
    size_t set = 0;
    size_t hot = 0;
  };

  // False for a word that is empty or too long.
  bool MakeKey(std::string_view word, Key& key) const;
  // The place of the word in the set; -1 when it is not there.
  static int Find(const Set& set, const Place& place);

  size_t sets_count_;
  std::unique_ptr<Set[]> sets_;
  std::unique_ptr<Place[]> hot_;
};

}  // namespace korrekt3
