#include "tools/block_encoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "korrekt3/dictionary/block_reader.h"
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "tests/tools/kdict_scratch.h"
#include "tools/dictionary_set.h"
#include "tools/word_lists.h"

namespace kdict {
namespace {

std::vector<uint8_t> Codes(const std::string& word) {
  std::vector<uint8_t> codes;
  for (size_t i = 2; i < word.size(); ++i) codes.push_back(korrekt3::LetterCode(word[i]));
  return codes;
}

TEST(BlockEncoder, WritesTheSmallestBlockOfTheExampleCell) {
  const EncodedBlock block =
      EncodeBlock({Codes("star"), Codes("stare"), Codes("start"), Codes("stay")});
  EXPECT_EQ(block.bytes,
            (std::vector<uint8_t>{0xFF, 0x01, 0x2E, 0xFE, 0x3D, 0xFE, 0x4C, 0xFE, 0x35}));
  EXPECT_EQ(block.break_offset, block.bytes.size());  // no word after m
  EXPECT_EQ(block.words, 4u);
}

// Every word over the letters a and b with the prefix "ab", 3 to 11
// letters: each node branches, nine levels deep.
std::vector<std::string> BinaryWords() {
  std::vector<std::string> words;
  std::vector<std::string> layer{"ab"};
  for (int length = 3; length <= 11; ++length) {
    std::vector<std::string> next;
    for (const std::string& w : layer) {
      next.push_back(w + "a");
      next.push_back(w + "b");
    }
    words.insert(words.end(), next.begin(), next.end());
    layer = next;
  }
  return words;
}

struct Cell {
  const char* name;
  std::vector<std::string> words;
};

const std::vector<Cell>& Cells() {
  static const std::vector<Cell> cells = {
      {"example", {"star", "stare", "start", "stay"}},
      {"apostrophe_third",
       {"we'd", "we'll", "we're", "we've", "wed", "wee", "weed", "went", "west", "wept", "o'clock",
        "o'er", "o'ne"}},
      {"one_word", {"zzz"}},
      {"long_words",
       // 26 letters, the most kdict build takes
       {"abcdefghijklmnopqrstuvwxza", "abcdefghijklmnopqrstuvwxzb", "abcdefghijklmnopqrstuvwxy",
        "abcdefghijklmnopqrstuvwxyz", "abzzzzzzzzzzzzzzzzzzzzzzz'", "abz"}},
      {"words_that_go_on",
       {"car", "care", "careful", "carefully", "cares", "caring", "cart", "carts", "carton",
        "cartons", "cat", "cats"}},
      {"chain_after_word", {"abcd", "abcdefgh", "abcdefghij", "abcx"}},
      {"both_halves",
       {"abacus", "abbey", "abide", "abnormal", "about", "above", "abrupt", "absent", "abyss",
        "ab'x", "abm", "abn"}},
      {"second_half_only", {"zoo", "zoom", "zone", "zonal", "zones"}},
      {"deep_nesting", BinaryWords()},
  };
  return cells;
}

struct Case {
  Cell cell;
  size_t group_words;
  bool common_first;
};

// Without it the test's listed name carries the record's raw bytes, heap
// addresses among them, and changes from one build to the next.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.cell.name << ", " << c.cell.words.size() << " words, groups of " << c.group_words
       << (c.common_first ? ", commonest first" : ", letter order");
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Cell& cell : Cells()) {
    for (size_t g : {size_t{1}, size_t{3}, size_t{16}, size_t{1000000}}) {
      cases.push_back({cell, g, true});
    }
    cases.push_back({cell, 16, false});
  }
  return cases;
}

class EncodedCell : public ::testing::TestWithParam<Case> {};

// The words a lookup never finds: one letter more or less than a word.
std::vector<std::string> NearMisses(const std::set<std::string>& words) {
  std::vector<std::string> misses;
  for (const std::string& w : words) {
    for (const std::string& miss :
         {w + "q", w.substr(0, w.size() - 1), w.substr(0, 2) + "q" + w.substr(2)}) {
      if (miss.size() >= 3 && miss.size() <= 25 && !words.count(miss)) misses.push_back(miss);
    }
  }
  return misses;
}

// Written as files and loaded by the spell checker's own loader: every
// word comes back once and nothing else, each block has the shape the
// lookups rely on, and every word is found by the exact search.
TEST_P(EncodedCell, RoundTripsAndIsFoundByTheExactSearch) {
  const Case& c = GetParam();
  testing::Scratch scratch;
  CollectedWords collected;
  // Later letters first, so that the commonest-first order differs from
  // letter order.
  for (auto w = c.cell.words.rbegin(); w != c.cell.words.rend(); ++w) AddWord(collected, *w);
  BuildOptions options;
  options.encoder.group_words = c.group_words;
  options.encoder.common_first = c.common_first;
  DictionarySet set;
  std::string error;
  ASSERT_TRUE(MakeDictionarySet(collected, options, set, error)) << error;
  ASSERT_TRUE(WriteDictionarySet(set, "t", error, scratch.files())) << error;

  korrekt3::DictionaryEngine engine;
  engine.FileService = &scratch.files();
  ASSERT_TRUE(korrekt3::LoadDictionaryFiles(engine, "t", "", 1 << 30)) << engine.ErrorText;
  std::multiset<std::string> decoded;
  for (int r = 0; r < 27; ++r) {
    for (int col = 1; col < 28; ++col) {
      const uint16_t size = engine.IndexSize[r][col];
      if (size == 0) continue;
      const uint8_t* block = engine.BlockAddress[r][col].get();
      const size_t split = engine.IndexBreak[r][col];
      EXPECT_EQ(block[0], korrekt3::kGroupStart);
      ASSERT_LE(split, size);
      if (split < size) {
        EXPECT_EQ(block[split], korrekt3::kGroupStart);
      }
      for (const std::string& w : korrekt3::DecodeBlockWords(block, size, r, col))
        decoded.insert(w);
      // The halves by the third character.
      korrekt3::BlockReader first(block, size, 0, split);
      while (first.Next()) EXPECT_TRUE(first.Codes()[0] <= 13 || first.Codes()[0] == 27);
      korrekt3::BlockReader second(block, size, split, size);
      while (second.Next()) EXPECT_TRUE(second.Codes()[0] >= 14);
    }
  }
  const std::set<std::string> expected(c.cell.words.begin(), c.cell.words.end());
  EXPECT_EQ(decoded, std::multiset<std::string>(expected.begin(), expected.end()));

  korrekt3::SuggestionList list;
  for (const std::string& w : expected) {
    if (w.size() > 25) continue;  // never found, whatever the block holds
    EXPECT_TRUE(korrekt3::LookupWord(engine, list, w, korrekt3::LookupMode::Exact)) << w;
  }
  for (const std::string& miss : NearMisses(expected)) {
    EXPECT_FALSE(korrekt3::LookupWord(engine, list, miss, korrekt3::LookupMode::Exact)) << miss;
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, EncodedCell, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.cell.name) + "_groups_of_" +
                                  std::to_string(param.param.group_words) +
                                  (param.param.common_first ? "" : "_letter_order");
                         });

}  // namespace
}  // namespace kdict
