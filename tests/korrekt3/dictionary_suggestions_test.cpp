#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/suggestions.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using Words = std::vector<std::string>;

// Copies the slots in rank order into strings of their own, so a result stays valid while more
// candidates are offered to the list.
Words Slots(const SuggestionList& list) {
  Words words;
  for (int i = 0; i < list.count; ++i) words.emplace_back(SlotText(list, i));
  return words;
}

// The rows fix relations the ranking rests on: "stabcd" scores 12 against itself, 11 with one
// letter appended and 10 with two, while the swapped "stbacd" still gets 12.
TEST(DictionarySuggestions, Scores) {
  const struct {
    const char* lookup;
    const char* candidate;
    int score;
  } cases[] = {
      {"stat", "star", 6},        {"stat", "stare", 5},     {"stat", "start", 6},
      {"stat", "stay", 6},        {"strat", "star", 8},     {"strat", "stare", 8},
      {"strat", "start", 10},     {"strat", "stay", 5},     {"stayr", "stay", 8},
      {"stayr", "star", 7},       {"stabcd", "stabcd", 12}, {"stabcd", "stabcdx", 11},
      {"stabcd", "stabcdxy", 10}, {"ab", "abcdefghij", 0},  {"stabcd", "stbacd", 12},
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
  testing::TestDictionary d = testing::DictionaryOf({"dog", "dogs", "dogabcdefghijklmnopqrstuvwx"});
  d.blocks["st"] = {{0xFF, 0x01, 0x2E, 0xFE, 0x3D, 0xFE, 0x4C, 0xFE, 0x35}, 9};
  testing::WriteDictionary(folder.Full("dict"), d);
  DictionaryEngine engine;
  engine.FileService = &folder.files();
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "", 1 << 20));
  const struct {
    const char* lookup;
    Words slots;
  } cases[] = {
      // Best first, equal scores in block order.
      {"stat", {"star", "start", "stay", "stare"}},
      {"strat", {"start", "star", "stare", "stay"}},
      {"stayr", {"stay", "star", "stare", "start"}},
      {"dogz",
       {"dog", "dogs", "dogs"}},  // a block ending in a final letter offers its last word twice
      {"stzzzzzzzz", {}},         // nothing reaches the threshold of 6
      // A word of 27 letters is not offered cut to 26: a cut word is no word.
      {"dogabcdefghijklmnopqrstuv", {}},
  };
  for (const auto& c : cases) {
    SuggestionList list;
    EXPECT_FALSE(LookupWord(engine, list, c.lookup, LookupMode::Suggesting)) << c.lookup;
    EXPECT_EQ(Slots(list), c.slots) << c.lookup;
  }
}

TEST(DictionarySuggestions, TheTwelveBest) {
  // Against "stabcd" (threshold 3) each of these scores 8, "stabd" 9 and
  // "stabce" 10.
  const Words eights{"staac", "staba", "stabb", "stabx", "staby", "stadc", "staxc",
                     "stayc", "stbaa", "stbab", "stbax", "stbay", "stcbc", "stccb"};
  SuggestionList list;
  SuggestionSearch search;
  for (const std::string& w : eights) OfferSuggestion(list, search, "stabcd", w);
  OfferSuggestion(list, search, "stabcd", "stabd");
  OfferSuggestion(list, search, "stabcd", "st");      // shorter than the threshold
  OfferSuggestion(list, search, "stabcd", "sxxxxx");  // scores 2
  FinishSuggestions(list, search);
  // The thirteenth and fourteenth eight found twelve as good before them;
  // the 9 went in front and pushed the last eight out.
  EXPECT_EQ(Slots(list), (Words{"stabd", "staac", "staba", "stabb", "stabx", "staby", "stadc",
                                "staxc", "stayc", "stbaa", "stbab", "stbax"}));
  // However late a stronger candidate comes, it takes its place by score.
  OfferSuggestion(list, search, "stabcd", "stabce");
  // This candidate came after FinishSuggestions and is read without a second call. Its 10 goes
  // ahead of the 9, and "stbax" drops off the end because the list stays at twelve.
  EXPECT_EQ(Slots(list)[0], "stabce");
  EXPECT_EQ(Slots(list)[1], "stabd");
  EXPECT_EQ(Slots(list)[11], "stbab");
  EXPECT_EQ(list.count, 12);
}

TEST(DictionarySuggestions, WeakerCandidatesNeverPushOutStronger) {
  SuggestionList list;
  SuggestionSearch search;
  OfferSuggestion(list, search, "stabcd", "stabd");  // 9
  const Words eights{"staac", "staba", "stabb", "stabx", "staby", "stadc",
                     "staxc", "stayc", "stbaa", "stbab", "stbax"};
  for (const std::string& w : eights) OfferSuggestion(list, search, "stabcd", w);
  // The list is full here, with one 9 and eleven 8s. A late 8 that displaced an entry would show
  // up as "stccb"; offering it eleven times would also catch a loss that creeps up the list.
  for (int i = 0; i < 11; ++i) OfferSuggestion(list, search, "stabcd", "stccb");
  FinishSuggestions(list, search);
  Words expected{"stabd"};
  expected.insert(expected.end(), eights.begin(), eights.end());
  EXPECT_EQ(Slots(list), expected);
}

}  // namespace
}  // namespace korrekt3
