#include "korrekt3/dictionary/suggestions.h"

#include <algorithm>
#include <cstring>

#include "pc/text_util.h"

namespace korrekt3 {

namespace {

// A character past the end of a word counts as a 0 byte.
char At(std::string_view word, size_t i) { return i < word.size() ? word[i] : '\0'; }

}  // namespace

std::string_view SlotText(const SuggestionList& list, int slot) {
  if (slot < 0 || slot >= static_cast<int>(list.slots.size())) return {};
  const auto& text = list.slots[static_cast<size_t>(slot)];
  return pc::UpToNul(std::string_view(text.data(), text.size()));
}

int16_t SuggestionThreshold(size_t n) {
  return static_cast<int16_t>(std::min<size_t>(n, 1000) * 6 / 10);
}

int16_t SuggestionScore(std::string_view u, std::string_view v) {
  const size_t n = u.size();
  const size_t m = v.size();
  int score = 0;
  size_t p = 0;
  size_t q = 0;
  while (p < n && q < m) {
    if (At(u, p) == At(v, q)) {
      score += 2;
      p += 1;
      q += 1;
    } else if (At(u, p) == At(v, q + 1) && At(u, p + 1) == At(v, q)) {
      score += 4;
      p += 2;
      q += 2;
    } else {
      if (At(u, p) == At(v, q + 1)) q += 1;  // v has a letter too many
      if (At(v, q) == At(u, p + 1)) p += 1;  // u has a letter too many
      if (At(u, p) == At(v, q)) score += 1;
      p += 1;
      q += 1;
    }
  }
  if (m > n) score = std::max(0, score - static_cast<int>(m - n));
  return static_cast<int16_t>(std::min(score, 0x7FFF));
}

void OfferSuggestion(SuggestionList& list, SuggestionSearch& search, std::string_view lookup_word,
                     std::string_view candidate) {
  // A word longer than a slot holds is left out rather than cut: the cut
  // form is no word, and Enter would write it.
  if (candidate.size() > kSuggestionLength) return;
  const int16_t threshold = SuggestionThreshold(lookup_word.size());
  if (std::min(candidate.size(), lookup_word.size()) < static_cast<size_t>(threshold)) return;
  const int16_t score = SuggestionScore(lookup_word, candidate);
  if (score < threshold) return;

  // The list stays in order of score, equal scores in block order: the
  // candidate goes behind every one that scores as much, and a full list
  // loses its last, weakest one to it. A candidate no better than all
  // twelve is left out.
  size_t count = list.count;
  size_t at = count;
  while (at > 0 && search.scores[at - 1] < score) --at;
  if (at >= kSuggestionSlots) return;
  if (count == kSuggestionSlots) --count;
  for (size_t i = count; i > at; --i) {
    list.slots[i] = list.slots[i - 1];
    search.scores[i] = search.scores[i - 1];
  }
  auto& text = list.slots[at];
  const size_t length = candidate.size();
  std::memcpy(text.data(), candidate.data(), length);
  text[length] = '\0';
  search.scores[at] = score;
  list.count = static_cast<uint16_t>(count + 1);
}

void FinishSuggestions(SuggestionList&, const SuggestionSearch&) {
  // Nothing left to do: the list is kept best first as it grows.
}

}  // namespace korrekt3
