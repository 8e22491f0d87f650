// Reading plain word lists and sorting each word into the dictionary file
// that can hold it.
//
// A list holds one word a line, in UTF-8 (ASCII is UTF-8 too); blanks and
// tabs round a word, a CR before the line end and a byte order mark at the
// start are dropped, empty lines are skipped. A word's letters with
// diacritics are folded to their base letters as the lookup folds them
// (café is cafe, Müller Muller) and ’ is its apostrophe; then it goes to
//   the main dictionary   lower case, 3 to 26 characters of a-z and the
//                         apostrophe, the first a letter (a lookup word
//                         always starts with one)
//   the application list  a capital A-Z, then at least one of a-z and the
//                         apostrophe (no other capitals: the lookup finds
//                         only this form); what the text cannot hold goes
//                         to the names file
//   the names file        a capital A-Z, then letters of either case and
//                         apostrophes, with another capital (McConnell,
//                         USAID, ND)
//   the small-word list   two letters a-z
// A word of more than 26 letters is left out and counted (a suggestion
// holds 26, and a cut word is no word); anything else (other bytes, single
// letters) is counted as ignored. A word seen before counts as a duplicate.
// Lists are taken to run from common to rare: a word's rank is its place
// over all lists, and fitting drops the highest ranks first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "pc/files.h"

namespace kdict {

enum class WordKind { Main, Application, Name, Small, TooLong, Ignored };

// The longest word a dictionary file takes.
inline constexpr size_t kLongestWord = 26;

// The word as the lookup sees it: letters folded, ’ and ʼ turned into '.
// False for a word that is not valid UTF-8 or holds a letter with no
// plain form (Cyrillic, Greek ...).
bool FoldWord(std::string_view word, std::string& folded);
// The file a folded word goes to.
WordKind ClassifyWord(std::string_view word);

struct RankedWord {
  std::string text;
  size_t rank = 0;
};

struct CollectedWords {
  std::vector<RankedWord> main;
  std::vector<RankedWord> application;
  std::vector<RankedWord> names;
  std::vector<RankedWord> small;
  size_t too_long = 0;
  std::vector<std::string> too_long_samples;
  size_t ignored = 0;
  size_t duplicates = 0;
  std::vector<std::string> ignored_samples;  // the first few, for the report

  size_t next_rank = 0;
  std::unordered_set<std::string> seen;
};

// Adds one line's word (trimmed here).
void AddWord(CollectedWords& words, std::string_view line);
// Adds every line of a text.
void AddWordText(CollectedWords& words, std::string_view text);
// Reads a list file; false with a message when it cannot be read.
bool ReadWordList(const std::string& path, CollectedWords& words, std::string& error,
                  pc::Files& files);

}  // namespace kdict
