// How likely a slip turned a dictionary word into the word typed: a cost,
// lower for likelier slips, in hundredths of a plain edit.
//
// The distance is Damerau-Levenshtein's in its optimal string alignment
// form (each letter edited once: a transposition of neighbours, or one
// letter put in, left out or changed), with the edits that writers make
// most priced below a plain one:
//   - a letter doubled or a double letter written once (untill, ocurred);
//   - a vowel for another vowel (seperate), or left out or put in;
//   - a letter for one that sounds alike (c/k/s, s/z, i/y, g/j, f/v), or
//     for two that sound as it (f for ph, k for ck, x for ks), and back;
//   - a key for the key beside it on a QWERTY keyboard (wprd);
//   - two neighbours swapped (teh, recieve).
// On top of the distance, a word that sounds like the typed one (the same
// sound key, SoundKey) costs less, and a common word less than a rare one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korrekt3 {

inline constexpr int kPlainEdit = 100;
inline constexpr int kNoMatch = 1 << 20;

// Costs of single edits, for the tests and the search.
int SubstitutionCost(char typed, char meant);
// The letter at typed[i] is one too many; the letter at meant[j] is one
// left out.
int ExtraLetterCost(std::string_view typed, size_t i);
int MissingLetterCost(std::string_view meant, size_t j);
inline constexpr int kTranspositionCost = 70;

bool KeysSideBySide(char a, char b);
// One letter that sounds as two (f as ph, k as ck, x as ks, f as gh).
bool SoundsAsTwo(char one, std::string_view two);
inline constexpr int kSoundAsTwoCost = 60;

// The weighted distance from meant to typed (both lower case, at most 31
// letters), or kNoMatch when it is more than cutoff.
int SlipDistance(std::string_view typed, std::string_view meant, int cutoff);

// The same for many words meant against one typed word, with what depends
// on the typed word alone worked out once.
class SlipMeasure {
 public:
  static constexpr size_t kLongest = 31;
  explicit SlipMeasure(std::string_view typed);
  int Distance(std::string_view meant, int cutoff) const;

 private:
  std::string_view typed_;
  std::array<int, kLongest + 1> extra_{};  // the cost of each typed letter being one too many
};

// A key of how the word sounds, in the manner of the Metaphone family:
// silent letters dropped, letters that sound alike written alike, vowels
// kept only at the start, repeats once.
std::string SoundKey(std::string_view word);

// The cost of offering meant for typed: the distance, less a bonus when
// they sound alike, plus the word's frequency class (0 the commonest to 15)
// and a little for a changed first letter, the rarest slip.
struct SlipCost {
  int distance = kNoMatch;
  int total = kNoMatch;
};
inline constexpr int kSoundAlikeBonus = 30;
// Shorter words share their sound keys too often for the key to tell.
inline constexpr size_t kSoundKeyShortest = 4;
inline constexpr int kClassCost = 8;
inline constexpr int kFirstLetterCost = 25;

}  // namespace korrekt3
