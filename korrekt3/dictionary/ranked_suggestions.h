// The suggestions for an unrecognised word: the one entry point the
// correction dialog, kdict suggest and kdict's pipe mode share.
//
// Ranked (the default): the words that one slip in the first letters could
// have turned into the typed one are searched as well as the word's own
// block: the blocks of the first two letters swapped, of the second and
// third swapped, of a letter too many at the start, and the words that a
// first or second letter left out or changed would give; the names (the
// application text and the names file) among them, with their capitals.
// Each candidate is ranked by SlipDistance, its sound and its frequency
// class (slip_measure.h); the twelve cheapest are kept, best first.
//
// Classic (KORREKT3_SUGGEST=classic): the word's own block, scored letter by
// letter as suggestions.h describes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/suggestions.h"

namespace korrekt3 {

// Fills list with up to twelve suggestions for the document's word, best
// first, each as stored (main words in lower case, names with their
// capitals): fit each to the word with FitReplacement before it is shown
// or written. Accepted: the search found the word itself (a block the exact
// search could not read to its end), and the list is empty. Failed: a read
// of the data file failed; the message is in engine.ErrorText.
WordVerdict SuggestWords(DictionaryEngine& engine, std::string_view word, SuggestionList& list);

// Every word the ranked search looks at, by its first three letters, made
// once from the engine's files at the first ranked suggestion.
class SuggestIndex {
 public:
  struct Entry {
    uint32_t lower = 0;   // the lower-case form in the pool
    uint32_t stored = 0;  // the form to offer (a name's capitals)
    uint8_t length = 0;
    uint8_t frequency_class = 0;
    bool name = false;
    uint8_t third = 0;  // the third letter's code, 0 for a two-letter word
  };

  // False after a failed read (message in engine.ErrorText).
  bool Build(DictionaryEngine& engine);

  // The entries of the bucket of three letter codes (1..27; the third 0
  // for two-letter words).
  const Entry* begin(int first, int second, int third) const;
  const Entry* end(int first, int second, int third) const;
  std::string_view Lower(const Entry& e) const { return {pool_.data() + e.lower, e.length}; }
  std::string_view Stored(const Entry& e) const { return {pool_.data() + e.stored, e.length}; }
  size_t size() const { return entries_.size(); }

  static constexpr int kCodes = 28;
  static size_t Bucket(int first, int second, int third) {
    return (static_cast<size_t>(first) * kCodes + static_cast<size_t>(second)) * kCodes +
           static_cast<size_t>(third);
  }

 private:
  static size_t Cell(int first, int second) {
    return static_cast<size_t>(first) * kCodes + static_cast<size_t>(second);
  }
  // In order of the first two letters, then of the third, each bucket in
  // the order read.
  std::vector<Entry> entries_;
  // For each pair of first letters with words, kCodes + 1 offsets into
  // entries_, one a third letter and the pair's end; the pair's place in
  // cell_slots_ (kNoWords: none). A build costs its words and a few
  // kilobytes, however few the words are.
  static constexpr uint16_t kNoWords = 0xFFFF;
  std::vector<uint16_t> cell_slots_;
  std::vector<uint32_t> third_starts_;
  std::string pool_;
};

}  // namespace korrekt3
