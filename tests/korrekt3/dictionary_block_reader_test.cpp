#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrekt3/dictionary/block_reader.h"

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
      {"a final letter ends a word",
       {0xFF, 0x01, 0xE2, 0x03, 0xE4},
       0,
       5,
       {"stab", "stcd", "stcd"}},
      {"a group start empties the buffer", {0xFF, 0x01, 0xFF, 0x02, 0xFE}, 0, 5, {"stb", "stb"}},
      {"an unfinished word is completed at the end", {0xFF, 0x01, 0x02}, 0, 3, {"stab"}},
      {"second half starts after the break byte",
       {0xFF, 0x01, 0xFE, 0xFF, 0x0E, 0xFE},
       3,
       6,
       {"stn", "stn"}},
      {"first half stops before the break byte",
       {0xFF, 0x01, 0xFE, 0xFF, 0x0E, 0xFE},
       0,
       3,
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
  Bytes long_run{0xFF};
  long_run.insert(long_run.end(), 130, 0x01);
  long_run.push_back(0xFE);
  const Case cases[] = {
      {"plain code 0 is skipped", {0xFF, 0x00, 0x01, 0xFE}, {"sta", "sta"}},
      {"plain code 28 is skipped", {0xFF, 0x1C, 0x01, 0xFE}, {"sta", "sta"}},
      {"final code 28 only ends the word", {0xFF, 0x01, 0xFC}, {"sta", "sta"}},
      {"final byte FD is an a, its code taken modulo 28", {0xFF, 0x01, 0xFD}, {"staa", "staa"}},
      {"branch code 28 is skipped", {0xFF, 0x01, 0x38, 0xFE}, {"sta", "sta"}},
      {"a level returned to before it was recorded goes to 0",
       {0xFF, 0x01, 0x8D, 0xFE, 0x57, 0xFE},
       {"staa", "stc", "stc"}},
      {"codes past the hundredth are dropped",
       long_run,
       {"st" + std::string(25, 'a'), "st" + std::string(25, 'a')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeBlockWords(c.block.data(), c.block.size(), kRowS, kColumnT), c.words) << c.name;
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

// The group index only saves reading: with it, an exact search yields the
// very words it yields without, whatever the bytes (groups left at the
// range's end, groups that open with a branch, a word end or a code that is
// no letter, ranges that start inside a group).
TEST(DictionaryBlockReader, GroupIndexChangesNoWord) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  const uint8_t kinds[] = {0xFF, 0xFF, 0xFE, 0x00, 0x1C, 0xE1, 0xFB};
  for (int round = 0; round < 3000; ++round) {
    Bytes block(1 + next(60));
    for (uint8_t& b : block) {
      const uint32_t pick = next(10);
      if (pick < 5) {
        b = static_cast<uint8_t>(1 + next(4));  // a plain letter, a to d
      } else if (pick < 7) {
        b = kinds[next(sizeof kinds)];
      } else {
        b = static_cast<uint8_t>(1 + 28 * (1 + next(3)) + next(4));  // a branch letter
      }
    }
    const size_t begin = next(static_cast<uint32_t>(block.size()));
    const size_t end = begin + next(static_cast<uint32_t>(block.size() - begin) + 1);
    Bytes key(next(4));
    for (uint8_t& c : key) c = static_cast<uint8_t>(1 + next(4));
    const Words plain = ReadRange(block, begin, end, &key);
    const GroupIndex groups = IndexGroups(block.data(), block.size());
    BlockReader reader(block.data(), block.size(), begin, end);
    reader.SetKey(key.data(), key.size());
    reader.SetGroups(&groups);
    Words indexed;
    while (reader.Next()) indexed.push_back(DecodeWord('s', 't', reader.Codes(), reader.Length()));
    ASSERT_EQ(indexed, plain) << "round " << round;
  }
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
