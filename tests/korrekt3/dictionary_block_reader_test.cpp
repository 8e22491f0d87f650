#include "korrekt3/dictionary/block_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korrekt3 {
namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<std::string>;

// The cell of s and t.
constexpr int kRowS = 18;
constexpr int kColumnT = 20;

const Bytes kStarBlock{0xFF, 0x01, 0x2E, 0xFE, 0x3D, 0xFE, 0x4C, 0xFE, 0x35};

Words ReadRange(const Bytes& block, size_t begin, size_t end, const Bytes* key = nullptr) {
  BlockReader reader(block.data(), block.size(), begin, end);
  if (key) reader.SetKey(key->data(), key->size());
  Words words;
  while (reader.Next()) words.push_back(DecodeWord('s', 't', reader.Codes(), reader.Length()));
  return words;
}

TEST(DictionaryBlockReader, DecodesTheStarBlock) {
  EXPECT_EQ(DecodeBlockWords(kStarBlock.data(), kStarBlock.size(), kRowS, kColumnT),
            (Words{"star", "stare", "start", "stay"}));
}

TEST(DictionaryBlockReader, Ranges) {
  struct Case {
    const char* name;
    Bytes block;
    size_t begin, end;
    Words words;
  };
  const Case cases[] = {
      {"the first byte is never examined", {0x01, 0x02, 0xFE}, 0, 3, {"stb", "stb"}},
      {"a last word end yields the word twice", {0xFF, 0x01, 0xFE}, 0, 3, {"sta", "sta"}},
      {"a final letter ends a word", {0xFF, 0x01, 0xE2, 0x03, 0xE4}, 0, 5,
       {"stab", "stcd", "stcd"}},
      {"a group start empties the buffer", {0xFF, 0x01, 0xFF, 0x02, 0xFE}, 0, 5, {"stb", "stb"}},
      {"an unfinished word is completed at the end", {0xFF, 0x01, 0x02}, 0, 3, {"stab"}},
      {"second half starts after the break byte", {0xFF, 0x01, 0xFE, 0xFF, 0x0E, 0xFE}, 3, 6,
       {"stn", "stn"}},
      {"first half stops before the break byte", {0xFF, 0x01, 0xFE, 0xFF, 0x0E, 0xFE}, 0, 3,
       {"sta", "sta"}},
      {"empty range", {0xFF, 0x01}, 1, 1, {}},
      {"reversed range", {0xFF, 0x01}, 2, 1, {}},
      {"end past the block is cut", {0xFF, 0x01, 0xFE}, 0, 99, {"sta", "sta"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRange(c.block, c.begin, c.end), c.words) << c.name;
  }
}

// Nothing checks a block when it is made: whatever its bytes, the reader
// stays inside its buffers and yields only letters.
TEST(DictionaryBlockReader, MalformedBlocksStayInBounds) {
  struct Case {
    const char* name;
    Bytes block;
    Words words;
  };
  Bytes longRun{0xFF};
  longRun.insert(longRun.end(), 130, 0x01);
  longRun.push_back(0xFE);
  const Case cases[] = {
      {"plain code 0 is skipped", {0xFF, 0x00, 0x01, 0xFE}, {"sta", "sta"}},
      {"plain code 28 is skipped", {0xFF, 0x1C, 0x01, 0xFE}, {"sta", "sta"}},
      {"final code 28 only ends the word", {0xFF, 0x01, 0xFC}, {"sta", "sta"}},
      {"branch code 28 is skipped", {0xFF, 0x01, 0x38, 0xFE}, {"sta", "sta"}},
      {"a level returned to before it was recorded goes to 0",
       {0xFF, 0x01, 0x8D, 0xFE, 0x57, 0xFE}, {"staa", "stc", "stc"}},
      {"codes past the hundredth are dropped", longRun,
       {"st" + std::string(25, 'a'), "st" + std::string(25, 'a')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeBlockWords(c.block.data(), c.block.size(), kRowS, kColumnT), c.words)
        << c.name;
  }
  for (size_t b = 0; b < 256; ++b) {
    const Bytes block{0xFF, static_cast<uint8_t>(b), 0xE0, static_cast<uint8_t>(b), 0x1D};
    for (const std::string& w : DecodeBlockWords(block.data(), block.size(), kRowS, kColumnT))
      EXPECT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz'"), std::string::npos) << b;
  }
}

TEST(DictionaryBlockReader, KeySkipsRuledOutGroups) {
  // Two groups: "stab..." and "stcd"; the key "cd" rules the first one out at
  // its first plain letter, and a branched group is never skipped.
  const Bytes block{0xFF, 0x01, 0x02, 0xFE, 0xFF, 0x03, 0x04, 0xFE, 0xFF, 0x3D, 0x04, 0xFE};
  const Bytes cd{3, 4};
  EXPECT_EQ(ReadRange(block, 0, block.size(), &cd), (Words{"stcd", "sted", "sted"}))
      << "the branched third group is read whole";
  const Bytes zz{26, 26};
  EXPECT_EQ(ReadRange(block, 0, block.size(), &zz), (Words{"sted", "sted"}));
  const Bytes shorter{1};  // positions past the key compare as 0
  EXPECT_EQ(ReadRange(block, 0, 8, &shorter), Words{});
}

TEST(DictionaryBlockReader, LetterCodes) {
  EXPECT_EQ(LetterCode('a'), 1);
  EXPECT_EQ(LetterCode('z'), 26);
  EXPECT_EQ(LetterCode('\''), 27);
  EXPECT_EQ(LetterCode('A'), 0);
  EXPECT_EQ(LetterOfCode(27), '\'');
  EXPECT_EQ(LetterOfCode(28), 0);
  char f = 0, s = 0;
  EXPECT_TRUE(CellCharacters(26, 27, f, s));
  EXPECT_EQ(f, '\'');
  EXPECT_EQ(s, '\'');
  EXPECT_FALSE(CellCharacters(27, 1, f, s));
  EXPECT_FALSE(CellCharacters(0, 0, f, s));
}

}  // namespace
}  // namespace korrekt3
