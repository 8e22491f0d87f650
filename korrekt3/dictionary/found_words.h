// The words a run has found in the main, small-word or application
// dictionary. Those three never change during a run, so a word found once
// is found every time after, and the next occurrence needs no search.
//
// A fixed table, so memory stays the same however long the document is:
// each word has a set of two places chosen by its hash; a new word takes the
// first and moves the word there to the second, so the words met most keep
// their place. A word that lost its place is searched again, and found
// again. The user dictionary and the remembered decisions are not kept here:
// they change during the run and keep their own rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace korrekt3 {

class FoundWords {
 public:
  static constexpr size_t kSets = 32768;  // two places a set: about 1.7 MB
  static constexpr size_t kLongest = 25;  // no longer word is ever found

  bool Contains(std::string_view word) const;
  // Words longer than kLongest are not kept. The table is made at the
  // first word, so an engine that finds nothing costs nothing.
  void Add(std::string_view word);
  void Clear() { places_.reset(); }

 private:
  struct Place {
    uint8_t length = 0;  // 0: empty
    std::array<char, kLongest> text{};
    bool Holds(std::string_view word) const;
  };

  static size_t SetOf(std::string_view word);

  std::unique_ptr<Place[]> places_;  // kSets * 2
};

}  // namespace korrekt3
