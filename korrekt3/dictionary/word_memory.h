// A memory of words for the rest of a run, in memory of a fixed size.
//
// The engine keeps in one the words it found in the main, small-word or
// application dictionary: those three never change during a run, so a word
// found once is found every time after, and the next occurrence needs no
// search. (The user dictionary and the remembered decisions change during
// the run and keep their own rules.) kdict list keeps the words it could not
// find in another.
//
// A word is held as its letters five bits each (a-z and the apostrophe are
// 27 codes), so the whole word is its own fingerprint: a word of up to 12
// letters in one number, a longer one of up to kLongest in two. Two words
// compare equal only when they are the same word, so the memory never
// answers for a word it was not given. Each word has a set of places chosen
// by its hash, all in one cache line; a new word takes the first place and
// moves the others one on. The tables of a memory with the default size fit
// in the processor's second-level cache beside the text and the blocks.
//
// A word that lost its place, one longer than kLongest, or one with another
// character (capitals included) is not held: its caller searches it again
// and gets the same answer. Memory stays the same however long the
// document is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace korrekt3 {

class WordMemory {
 public:
  // The longest word a dictionary can hold.
  static constexpr size_t kLongest = 25;
  // Letters held in one number: a word of no more is a short word.
  static constexpr size_t kShortLetters = 12;

  // A word's letters packed, and the hash that picks its places; low 0
  // means no word (empty, too long, or a character that has no code).
  struct Key {
    uint64_t low = 0;   // letters 1 to 12 (and the top bits of letter 25)
    uint64_t high = 0;  // letters 13 to 24
    uint64_t hash = 0;
    bool Usable() const { return low != 0; }
    bool Short() const { return high == 0; }
  };

  // The code of a letter a-z (1-26) or the apostrophe (27); 0 for any
  // other byte.
  static uint64_t CodeOf(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (static_cast<unsigned char>(u - 'a') < 26) return u & 31u;
    return u == '\'' ? 27 : 0;
  }
  // Puts the code of the letter at index i (below kLongest) into the key's
  // numbers; for callers that make the key while they go over the word.
  static void Pack(Key& key, size_t i, uint64_t code) {
    if (i < kShortLetters) {
      key.low |= code << (5 * i);
    } else if (i < 2 * kShortLetters) {
      key.high |= code << (5 * (i - kShortLetters));
    } else {
      key.low |= (code & 15u) << 60;
      key.high |= (code >> 4) << 60;
    }
  }
  // Sets the hash of the packed letters, or empties a key that is no word.
  static void Finish(Key& key, bool usable) {
    if (!usable) key.low = key.high = 0;
    key.hash = (key.low ^ (key.high * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
  }
  static Key MakeKey(std::string_view word);

  static constexpr size_t kWays = 8;      // short words a set
  static constexpr size_t kLongWays = 4;  // long words a set
  // 64 bytes a set: 512 kB, 65,536 places for the 30,000 different words
  // of a long document found in the dictionaries (the Brown corpus has
  // 32,000); the long words' sets take an eighth of that.
  static constexpr size_t kDefaultSets = 8192;
  // Besides the sets, the short words met last, one place each, in few
  // enough bytes to stay in the processor's nearest cache: most words of a
  // text are a few thousand common ones.
  static constexpr size_t kHotPlaces = 2048;

  // sets: sets of short words, a power of two, or 0 for a memory that keeps
  // nothing (to time the searches themselves).
  explicit WordMemory(size_t sets = kDefaultSets)
      : sets_count_(sets),
        long_sets_count_(sets < 8 ? sets : sets / 8),
        shift_(ShiftFor(sets_count_)),
        long_shift_(ShiftFor(long_sets_count_)) {}

  // Not const: a word found in the table also takes its place among the
  // words met last.
  bool Contains(std::string_view word) { return Contains(MakeKey(word)); }
  bool Contains(const Key& key);
  // The tables are made at the first word, so an engine that finds nothing
  // costs nothing; when there is no memory for them, nothing is kept.
  void Add(std::string_view word) { Add(MakeKey(word)); }
  void Add(const Key& key);
  void Clear() {
    sets_.reset();
    long_sets_.reset();
    hot_.reset();
  }

 private:
  struct alignas(64) Set {
    std::array<uint64_t, kWays> places;  // 0: an empty place
  };
  struct Place {
    uint64_t low = 0;
    uint64_t high = 0;
  };
  struct alignas(64) LongSet {
    std::array<Place, kLongWays> places;
  };

  // A set is picked by the hash's top bits, which depend on every letter.
  static unsigned ShiftFor(size_t sets) {
    unsigned bits = 0;
    while ((size_t{1} << bits) < sets) ++bits;
    return (64 - bits) & 63;
  }
  size_t SetOf(const Key& key) const {
    return static_cast<size_t>(key.hash >> shift_) & (sets_count_ - 1);
  }
  size_t LongSetOf(const Key& key) const {
    return static_cast<size_t>(key.hash >> long_shift_) & (long_sets_count_ - 1);
  }
  static size_t HotOf(const Key& key) {
    return static_cast<size_t>(key.hash >> 32) & (kHotPlaces - 1);
  }

  size_t sets_count_;
  size_t long_sets_count_;
  unsigned shift_;
  unsigned long_shift_;
  std::unique_ptr<Set[]> sets_;
  std::unique_ptr<LongSet[]> long_sets_;
  std::unique_ptr<uint64_t[]> hot_;
};

}  // namespace korrekt3
