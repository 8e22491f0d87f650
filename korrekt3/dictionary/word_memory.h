// A memory of words for the rest of a run, in memory of a fixed size.
//
// The engine keeps in one the words it found in the dictionaries: none of
// them loses a word during a run (the user dictionary only grows), so a word
// found once is found every time after, and the next occurrence needs no
// search. (The remembered decisions change during the run and keep their
// own rules.) kdict list keeps the words it could not find in another.
//
// A word is held as its letters five bits each (a-z and the apostrophe are
// 27 codes, none 0), so the whole word is its own fingerprint: a word of up
// to 12 letters in one number, a longer one of up to kLongest in two. Two words
// compare equal only when they are the same word, so the memory never
// answers for a word it was not given. Each word has a set of places chosen
// by its hash, all in one cache line, and a second set for when the first
// is full; a new word takes the first place of the first set with room, or
// else of its first set, and moves the others one on. The tables of a
// memory of the default size fit in the processor's second-level cache
// beside the text and the blocks.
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

namespace word_codes {

// The code of each byte in a word's key: a-z 1-26, the apostrophe 27, the
// capitals as their small letters when lowering; kNone for any other byte.
inline constexpr uint8_t kNone = 0x80;
struct Tables {
  std::array<uint8_t, 256> exact{};
  std::array<uint8_t, 256> lowering{};
};
constexpr Tables MakeTables() {
  Tables t;
  for (int b = 0; b < 256; ++b) {
    const auto i = static_cast<size_t>(b);
    t.exact[i] = t.lowering[i] = kNone;
    if (b >= 'a' && b <= 'z') t.exact[i] = t.lowering[i] = static_cast<uint8_t>(b - 'a' + 1);
    if (b >= 'A' && b <= 'Z') t.lowering[i] = static_cast<uint8_t>(b - 'A' + 1);
    if (b == '\'') t.exact[i] = t.lowering[i] = 27;
  }
  return t;
}
inline constexpr Tables kTables = MakeTables();

}  // namespace word_codes

class WordMemory {
 public:
  // The longest word a dictionary can hold.
  static constexpr size_t kLongest = 25;

  // A word's letters packed, and the hash that picks its places; low 0
  // means no word (empty, too long, or a character that has no code).
  struct Key {
    uint64_t low = 0;   // the last twelve letters and the low bits of the one before
    uint64_t high = 0;  // the rest
    uint64_t hash = 0;
    bool Usable() const { return low != 0; }
    bool Short() const { return high == 0; }  // up to 12 letters, some of 13
    bool Single() const { return low != 0 && low < 32 && high == 0; }  // one letter
  };

  // The key of a lookup word: small letters and apostrophes only.
  static Key MakeKey(std::string_view word) { return Pack<false>(word); }
  // The key of word with its capitals as small letters: the key of its
  // lookup form without making that form.
  static Key MakeLoweredKey(std::string_view word) { return Pack<true>(word); }
  // The key of letters packed as Pack does it, by a caller that packed
  // them while it went over the word for its own ends (the word cutter).
  static Key FromPacked(uint64_t low, uint64_t high) {
    Key key{low, high, 0};
    key.hash = (low ^ (high * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    return key;
  }
  // The key of the lookup form of a word of n letters and apostrophes
  // packed as Pack does it: a final "'s" or "'" shifted off, as the lookup
  // word drops them. Not usable beyond the kLongest letters packing holds.
  static Key LookupKeyOfPacked(uint64_t low, uint64_t high, size_t n) {
    if (n > kLongest) return Key{};
    constexpr uint64_t kApostrophe = 27;
    constexpr uint64_t kS = 19;
    unsigned shift = 0;
    if (n >= 2 && (low & 0x3FF) == (kApostrophe << 5 | kS)) {
      shift = 10;
    } else if (n > 1 && (low & 31) == kApostrophe) {
      shift = 5;
    }
    if (shift != 0) {
      low = low >> shift | high << (64 - shift);
      high >>= shift;
    }
    return FromPacked(low, high);
  }
  // The code of a letter, capitals as small letters, or of the apostrophe;
  // word_codes::kNone for any other byte.
  static constexpr uint8_t LoweredCode(unsigned char b) { return word_codes::kTables.lowering[b]; }

  static constexpr size_t kWays = 8;      // short words a set
  static constexpr size_t kLongWays = 4;  // long words a set
  // 64 bytes a set: 512 kB, 65,536 places for the 30,000 different words
  // of a long document found in the dictionaries (the Brown corpus has
  // 32,000); the long words' sets take an eighth of that.
  static constexpr size_t kDefaultSets = 8192;

  // sets: sets of short words, a power of two, or 0 for a memory that keeps
  // nothing (to time the searches themselves).
  explicit WordMemory(size_t sets = kDefaultSets)
      : sets_count_(sets),
        long_sets_count_(sets < 8 ? sets : sets / 8),
        shift_(ShiftFor(sets_count_)),
        long_shift_(ShiftFor(long_sets_count_)) {}

  bool Contains(std::string_view word) const { return Contains(MakeKey(word)); }
  bool Contains(const Key& key) const;
  // The tables are made at the first word, so an engine that finds nothing
  // costs nothing; when there is no memory for them, nothing is kept.
  void Add(std::string_view word) { Add(MakeKey(word)); }
  void Add(const Key& key);
  void Clear() {
    sets_.reset();
    long_sets_.reset();
  }

 private:
  // Twelve letters a number, each shifted in after the one before, so a
  // letter costs a load, a shift and an or; the 25th letter goes to the
  // numbers' four spare bits each.
  // The letters as the digits of one number in base 32, each shifted in
  // after the one before (the top bits of low carried into high), so a
  // letter costs a load, two shifts and two ors, and no branch.
  template <bool kLowering>
  static Key Pack(std::string_view word) {
    const std::array<uint8_t, 256>& codes =
        kLowering ? word_codes::kTables.lowering : word_codes::kTables.exact;
    Key key;
    const size_t n = word.size();
    if (n == 0 || n > kLongest) return key;
    uint32_t all = 0;  // every code or'ed: kNone when one was none
    for (size_t i = 0; i < n; ++i) {
      const uint8_t code = codes[static_cast<unsigned char>(word[i])];
      all |= code;
      key.high = key.high << 5 | key.low >> 59;
      key.low = key.low << 5 | code;
    }
    if (all & word_codes::kNone) return Key{};
    return FromPacked(key.low, key.high);
  }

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
  // Another hash of the letters, for a word whose first set is full.
  size_t SecondSetOf(const Key& key) const {
    const uint64_t h = (key.low ^ 0xD6E8FEB86659FD93ull) * 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h >> shift_) & (sets_count_ - 1);
  }
  size_t LongSetOf(const Key& key) const {
    return static_cast<size_t>(key.hash >> long_shift_) & (long_sets_count_ - 1);
  }

  size_t sets_count_;
  size_t long_sets_count_;
  unsigned shift_;
  unsigned long_shift_;
  std::unique_ptr<Set[]> sets_;
  std::unique_ptr<LongSet[]> long_sets_;
};

}  // namespace korrekt3
