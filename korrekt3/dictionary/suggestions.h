// The list of up to twelve suggested words for an unrecognised word, and
// the scoring that fills it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace korrekt3 {

inline constexpr uint16_t kSuggestionSlots = 12;
inline constexpr size_t kSuggestionLength = 26;

struct SuggestionList {
  std::array<std::array<char, 27>, 13> slots{};  // 26 characters + terminator
  uint16_t count = 0;
};

// The text of a slot, up to its terminator.
std::string_view SlotText(const SuggestionList& list, int slot);

// The working data of one suggesting search; a fresh one for every search.
struct SuggestionSearch {
  std::array<int16_t, kSuggestionSlots> scores{};  // of the slots in use
};

// The least score a candidate for a word of n characters needs: 6n / 10.
int16_t SuggestionThreshold(size_t n);

// How much the candidate looks like the lookup word: 2 for each matching
// letter, 4 for two letters swapped, 1 for a letter that matches after one
// letter too many on either side; the candidate's surplus length is taken
// off, down to 0 at the least.
int16_t SuggestionScore(std::string_view u, std::string_view v);  // u: the lookup word

// Keeps the candidate when it scores at least the threshold and the list
// has room for it (a candidate longer than a slot never): the list holds the twelve best candidates
// so far, best first, equal scores in the order they were offered.
void OfferSuggestion(SuggestionList& list, SuggestionSearch& search, std::string_view lookup_word,
                     std::string_view candidate);

// The end of a suggesting search (the list is in order already).
void FinishSuggestions(SuggestionList& list, const SuggestionSearch& search);

}  // namespace korrekt3
