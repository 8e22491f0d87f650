#include "korrekt3/dictionary/suggestions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using Words = std::vector<std::string>;

Words Slots(const SuggestionList& list) {
  Words words;
  for (int i = 0; i < list.count; ++i) words.emplace_back(SlotText(list, i));
  return words;
}

TEST(DictionarySuggestions, Scores) {
  const struct {
    const char* lookup;
    const char* candidate;
    int score;
  } cases[] = {
      {"stat", "star", 6},      {"stat", "stare", 5},      {"stat", "start", 6},
      {"stat", "stay", 6},      {"strat", "star", 8},      {"strat", "stare", 8},
      {"strat", "start", 10},   {"strat", "stay", 5},      {"stayr", "stay", 8},
      {"stayr", "star", 7},     {"stabcd", "stabcd", 12},  {"stabcd", "stabcdx", 11},
      {"stabcd", "stabcdxy", 10}, {"ab", "abcdefghij", 0}, {"stabcd", "stbacd", 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SuggestionScore(c.lookup, c.candidate), c.score) << c.lookup << " " << c.candidate;
  }
  EXPECT_EQ(SuggestionThreshold(3), 1);
  EXPECT_EQ(SuggestionThreshold(10), 6);
  EXPECT_EQ(SuggestionThreshold(25), 15);
}

TEST(DictionarySuggestions, FromABlock) {
  testing::ScratchFolder folder;
  testing::TestDictionary d = testing::DictionaryOf({"dog", "dogs"});
  d.blocks["st"] = {{0xFF, 0x01, 0x2E, 0xFE, 0x3D, 0xFE, 0x4C, 0xFE, 0x35}, 9};
  testing::WriteDictionary("dict", d);
  DictionaryEngine engine;
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "", 1 << 20));
  const struct {
    const char* lookup;
    Words slots;
  } cases[] = {
      {"stat", {"star", "stare", "start", "stay"}},
      {"strat", {"start", "stare", "star", "stay"}},
      {"stayr", {"stay", "stare", "start", "star"}},
      {"dogz", {"dog", "dogs", "dogs"}},  // a block ending in a final letter offers its last word twice
      {"stzzzzzzzz", {}},                 // nothing reaches the threshold of 6
  };
  for (const auto& c : cases) {
    SuggestionList list;
    EXPECT_FALSE(LookupWord(engine, list, c.lookup, LookupMode::Suggesting)) << c.lookup;
    EXPECT_EQ(Slots(list), c.slots) << c.lookup;
  }
}

TEST(DictionarySuggestions, TwelveSlots) {
  // Against "stabcd" (threshold 3) each of these scores 8, and "stabd" 9.
  const Words eights{"staac", "staba", "stabb", "stabx", "staby", "stadc", "staxc",
                     "stayc", "stbaa", "stbab", "stbax", "stbay", "stcbc", "stccb"};
  SuggestionList list;
  SuggestionSearch search;
  for (const std::string& w : eights) OfferSuggestion(list, search, "stabcd", w);
  OfferSuggestion(list, search, "stabcd", "stabd");
  OfferSuggestion(list, search, "stabcd", "st");  // shorter than the threshold
  OfferSuggestion(list, search, "stabcd", "sxxxxx");  // scores 2
  FinishSuggestions(list, search);
  // The thirteenth went into slot 10 and the fourteenth into slot 9 (each
  // the slot before the one written last), the 9 into slot 11 (the
  // highest-numbered lower score); being the best, it changes places with
  // slot 0.
  EXPECT_EQ(Slots(list), (Words{"stabd", "staba", "stabb", "stabx", "staby", "stadc", "staxc",
                                "stayc", "stbaa", "stccb", "stcbc", "staac"}));
}

TEST(DictionarySuggestions, TakingTurnsNeverOverwritesTheBest) {
  // The best word comes first; the eights that follow take turns in the
  // slots before the one written last, down to slot 0, which holds it.
  SuggestionList list;
  SuggestionSearch search;
  OfferSuggestion(list, search, "stabcd", "stabd");  // 9, slot 0
  const Words eights{"staac", "staba", "stabb", "stabx", "staby", "stadc",
                     "staxc", "stayc", "stbaa", "stbab", "stbax"};
  for (const std::string& w : eights) OfferSuggestion(list, search, "stabcd", w);
  for (int i = 0; i < 11; ++i) OfferSuggestion(list, search, "stabcd", "stccb");
  FinishSuggestions(list, search);
  EXPECT_EQ(Slots(list)[0], "stabd");
}

}  // namespace
}  // namespace korrekt3
