/*
 * Prices the slips that could turn a meant word into the typed one, and reduces words to a key of
 * their sound. SlipMeasure works out the typed word's own costs once, and Distance then fills an
 * edit-distance table against each candidate, taking letter pairs from a shared cost table.
 * SoundKey stands apart from the distance: two words sound alike when their keys are equal. The
 * letter rules know lower case only, so words should be lowered first.
 */
#include "korrekt3/dictionary/slip_measure.h"

#include <algorithm>
#include <cstdlib>

namespace korrekt3 {

namespace {

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

char At(std::string_view w, size_t i) { return i < w.size() ? w[i] : '\0'; }

// Row and column of each letter on a QWERTY keyboard; each row is half a
// key to the right of the one above it, so columns count half keys.
struct KeyPlace {
  // A row of -1 marks a character that is on none of the three letter rows, such as the
  // apostrophe.
  int row = -1;
  int column = 0;
};

KeyPlace PlaceOf(char c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  for (int r = 0; r < 3; ++r) {
    const size_t at = kRows[r].find(c);
    // Each key is two half keys wide: q is at 0, a at 1, z at 2, and s at 3.
    if (at != std::string_view::npos) return {r, static_cast<int>(at) * 2 + r};
  }
  return {};
}

// The letters that SoundsAsTwo knows, for a quick test first.
bool SoundsOfTwo(char c) { return c == 'f' || c == 'k' || c == 'x'; }

bool SoundsAlike(char a, char b) {
  static constexpr std::string_view kPairs[] = {"ck", "cs", "sz", "kq", "gj", "iy", "fv", "sc"};
  for (std::string_view p : kPairs) {
    if ((p[0] == a && p[1] == b) || (p[0] == b && p[1] == a)) return true;
  }
  return false;
}

}  // namespace

// In each entry the first letter stands for the two after it. Distance asks SoundsOfTwo first, so
// a new first letter must be added there too.
bool SoundsAsTwo(char one, std::string_view two) {
  static constexpr std::string_view kPairs[] = {"fph", "kck", "xks", "fgh"};
  for (std::string_view p : kPairs) {
    if (p[0] == one && p.substr(1) == two) return true;
  }
  return false;
}

bool KeysSideBySide(char a, char b) {
  const KeyPlace p = PlaceOf(a);
  const KeyPlace q = PlaceOf(b);
  if (p.row < 0 || q.row < 0 || a == b) return false;
  // In one row neighbours are 2 apart; between adjacent rows the difference is odd, so only 1
  // passes. Thus s (3) touches e (4) but not r (6).
  return std::abs(p.row - q.row) <= 1 && std::abs(p.column - q.column) <= 2;
}

namespace {

// The first rule that fits sets the cost: i and o are neighbouring keys but cost 65 as vowels, not
// 75. The table keeps costs in a byte, so none may exceed 255.
int PlainSubstitutionCost(char typed, char meant) {
  if (typed == meant) return 0;
  if (IsVowel(typed) && IsVowel(meant)) return 65;
  if (SoundsAlike(typed, meant)) return 70;
  if (KeysSideBySide(typed, meant)) return 75;
  return kPlainEdit;
}

// The costs of every pair of letters and the apostrophe, by letter code.
struct SubstitutionTable {
  std::array<std::array<uint8_t, 32>, 32> cost{};
  SubstitutionTable() {
    for (int a = 0; a < 32; ++a) {
      for (int b = 0; b < 32; ++b)
        cost[a][b] = static_cast<uint8_t>(PlainSubstitutionCost(Letter(a), Letter(b)));
    }
  }
  static char Letter(int code) { return code == 27 ? '\'' : static_cast<char>('a' + code - 1); }
};

// Code 31 gathers all other characters, capitals included. It must not be looked up in the table,
// where two different digits would share one cell and cost 0.
int CodeOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  return c == '\'' ? 27 : 31;
}

const SubstitutionTable& Substitutions() {
  static const SubstitutionTable table;  // the same for every word: made once
  return table;
}

}  // namespace

int SubstitutionCost(char typed, char meant) {
  if (CodeOf(typed) == 31 || CodeOf(meant) == 31) return PlainSubstitutionCost(typed, meant);
  return Substitutions().cost[CodeOf(typed)][CodeOf(meant)];
}

// The doubled test comes before the vowel test, so an o typed twice costs 45, not 75. Either
// neighbour counts: the last l of "untill" costs 45.
int ExtraLetterCost(std::string_view typed, size_t i) {
  const char c = typed[i];
  if (c == '\'') return 40;
  if ((i > 0 && typed[i - 1] == c) || At(typed, i + 1) == c) return 45;  // doubled
  if (IsVowel(c)) return 75;
  return kPlainEdit;
}

// The mirror of ExtraLetterCost, judged by the neighbours in the meant word: the r left out in
// "tomorow" costs 45.
int MissingLetterCost(std::string_view meant, size_t j) {
  const char c = meant[j];
  if (c == '\'') return 40;
  if ((j > 0 && meant[j - 1] == c) || At(meant, j + 1) == c) return 45;  // written once
  if (IsVowel(c)) return 75;
  return kPlainEdit;
}

SlipMeasure::SlipMeasure(std::string_view typed) : typed_(typed) {
  // A longer word leaves extra_ unfilled; Distance returns kNoMatch before it would read it.
  if (typed_.size() > kLongest) return;
  for (size_t i = 0; i < typed_.size(); ++i) extra_[i] = ExtraLetterCost(typed_, i);
}

int SlipDistance(std::string_view typed, std::string_view meant, int cutoff) {
  return SlipMeasure(typed).Distance(meant, cutoff);
}

// Cell j of row i holds the least cost found between the first i typed and the first j meant
// letters. A total equal to cutoff still counts as a match.
int SlipMeasure::Distance(std::string_view meant, int cutoff) const {
  const std::string_view typed = typed_;
  const size_t n = typed.size();
  const size_t m = meant.size();
  if (n > kLongest || m > kLongest) return kNoMatch;
  const auto& table = Substitutions().cost;
  std::array<int, kLongest + 1> codes{};
  std::array<int, kLongest + 1> missing{};
  for (size_t j = 0; j < m; ++j) {
    codes[j] = CodeOf(meant[j]);
    missing[j] = MissingLetterCost(meant, j);
  }
  // Three rows of the table: two back (for transpositions), one back, this.
  std::array<int, kLongest + 1> back2{};
  std::array<int, kLongest + 1> back{};
  std::array<int, kLongest + 1> row{};
  back[0] = 0;
  // With nothing typed yet, every meant letter is missing; row[0] below is the opposite case,
  // every typed letter extra.
  for (size_t j = 1; j <= m; ++j) back[j] = back[j - 1] + missing[j - 1];
  for (size_t i = 1; i <= n; ++i) {
    const char a = typed[i - 1];
    const int code = CodeOf(a);
    const int extra = extra_[i - 1];
    row[0] = back[0] + extra;
    int least = row[0];
    for (size_t j = 1; j <= m; ++j) {
      const char b = meant[j - 1];
      const int sub =
          code == 31 || codes[j - 1] == 31 ? SubstitutionCost(a, b) : table[code][codes[j - 1]];
      // The three plain steps: a letter changed, a typed letter too many, a meant letter left out.
      int best = back[j - 1] + sub;
      best = std::min(best, back[j] + extra);
      best = std::min(best, row[j - 1] + missing[j - 1]);
      // For "teh" and "the" this applies at the last letters and adds one transposition to the
      // cost of "t" against "t". Equal letters are excluded, as swapping them changes nothing.
      if (i > 1 && j > 1 && a != b && a == meant[j - 2] && typed[i - 2] == b)
        best = std::min(best, back2[j - 2] + kTranspositionCost);
      // One letter for the two that sound as it (f for ph), or two for one.
      if (j > 1 && SoundsOfTwo(a) && SoundsAsTwo(a, meant.substr(j - 2, 2)))
        best = std::min(best, back[j - 2] + kSoundAsTwoCost);
      // Two typed letters are used up for one meant, hence two rows back and one column; the case
      // above takes one row and two columns.
      if (i > 1 && SoundsOfTwo(b) && SoundsAsTwo(b, typed.substr(i - 2, 2)))
        best = std::min(best, back2[j - 1] + kSoundAsTwoCost);
      row[j] = best;
      least = std::min(least, best);
    }
    // The candidate is given up once a whole row lies above cutoff, which spares most of the work
    // on distant words.
    if (least > cutoff) return kNoMatch;
    // back must be saved before it is overwritten; row can keep its old values, since the next
    // round rewrites cells 0 to m.
    back2 = back;
    back = row;
  }
  return back[m] > cutoff ? kNoMatch : back[m];
}

// Consonants become sound classes and vowels mostly vanish, so "phonetic" and "fonetic" both give
// "fntk". A word of h, w and y alone, such as "why", gives an empty key.
std::string SoundKey(std::string_view w) {
  std::string key;
  const auto next = [&](size_t i) { return At(w, i + 1); };
  const auto soft = [](char c) { return c == 'e' || c == 'i' || c == 'y'; };
  size_t i = 0;
  // Letters silent at the start.
  if (w.size() >= 2) {
    const std::string_view two = w.substr(0, 2);
    if (two == "kn" || two == "gn" || two == "pn" || two == "wr" || two == "ps") i = 1;
  }
  const auto put = [&key](char c) {
    // Repeats merge even across a vowel, because the vowel leaves nothing in the key: "paper"
    // gives "pr".
    if (key.empty() || key.back() != c) key.push_back(c);
  };
  for (; i < w.size(); ++i) {
    const char c = w[i];
    const char after = next(i);
    switch (c) {
      case 'a':
      case 'e':
      case 'i':
      case 'o':
      case 'u':
        // A vowel counts only while the key is empty, also after a silent letter: "hour" and "our"
        // both give "ar".
        if (key.empty()) put('a');
        break;
      case 'b':
        // A final b after m is silent, as in "thumb".
        if (!(i + 1 == w.size() && i > 0 && w[i - 1] == 'm')) put('p');
        break;
      case 'c':
        if (after == 'h') {
          put('x');
          ++i;
        } else if (soft(after)) {
          put('s');
        } else if (after != 'k') {
          put('k');
        }
        break;
      // In "badge" the d gives j, and the j of the g then merges with it.
      case 'd': put(after == 'g' && soft(At(w, i + 2)) ? 'j' : 't'); break;
      case 'g':
        if (after == 'h') {
          if (i == 0) put('k');  // ghost; elsewhere silent (night) or f (tough)
          ++i;
        } else if (after != 'n') {
          put(soft(after) ? 'j' : 'k');
        }
        break;
      case 'h': break;  // what it changes is read with the letter before it
      case 'k':
      case 'q': put('k'); break;
      case 'p':
        if (after == 'h') {
          put('f');
          ++i;
        } else {
          put('p');
        }
        break;
      case 's':
        // No letter is skipped here: the h or i that follows adds nothing on its own.
        if (after == 'h' || (after == 'i' && (At(w, i + 2) == 'o' || At(w, i + 2) == 'a'))) {
          put('x');
        } else {
          put('s');
        }
        break;
      case 't':
        if (after == 'i' && (At(w, i + 2) == 'o' || At(w, i + 2) == 'a')) {
          put('x');
        } else if (after == 'h') {
          // A digit keeps the sound of th apart from every letter class.
          put('0');
          ++i;
        } else {
          put('t');
        }
        break;
      case 'v': put('f'); break;
      case 'w':
      case 'y': break;
      case 'x':
        // Two sounds, so that "box" and "bocks" both give "pks".
        put('k');
        put('s');
        break;
      case 'z': put('s'); break;
      case '\'': break;
      default: put(c); break;
    }
  }
  return key;
}

}  // namespace korrekt3
