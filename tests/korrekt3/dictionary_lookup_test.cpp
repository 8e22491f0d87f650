#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "pc/text_util.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;
using testing::TestBlock;
using testing::TestDictionary;

constexpr int64_t kPlenty = 64 << 20;
constexpr int kRowS = 18, kColumnT = 20;

const TestBlock kStarBlock{{0xFF, 0x01, 0x2E, 0xFE, 0x3D, 0xFE, 0x4C, 0xFE, 0x35}, 9};

// "stmx" comes first in a branched group, so an exact search for "stax"
// gives up there; only the whole-block search finds it.
const TestBlock kBadlyOrdered{{0xFF, 0x29, 0xF8, 0xFF, 0x01, 0xF8}, 6};

// "mac" before the break, "man" and "ma'am" after it.
const TestBlock kApostrophe{{0xFF, 0xE3, 0xFF, 0xEE, 0xFF, 0x1B, 0x01, 0xED}, 2};

TestDictionary Dictionary() {
  TestDictionary d = testing::DictionaryOf({"dog", "dogs", "about", "abbey", "zany"});
  d.blocks["st"] = kStarBlock;
  d.blocks["ma"] = kApostrophe;
  d.blocks["sx"] = kBadlyOrdered;  // its words read as "sxmx" and "sxax"
  d.application = "Boston,\r\nMary,";
  d.small = ",an,be,";
  return d;
}

struct Loaded {
  ScratchFolder folder;
  DictionaryEngine engine;
  SuggestionList list;
  explicit Loaded(int64_t budget = kPlenty, const std::string& user = "") {
    engine.FileService = &folder.files();
    testing::WriteDictionary(folder.Full("dict"), Dictionary());
    if (!user.empty()) folder.Write("dict.u", user);
    EXPECT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", budget)) << engine.ErrorText;
  }
  bool Exact(const std::string& w) { return LookupWord(engine, list, w, LookupMode::Exact); }
  bool Suggesting(const std::string& w) {
    return LookupWord(engine, list, w, LookupMode::Suggesting);
  }
};

TEST(DictionaryLookup, LookupWordEndings) {
  const struct {
    const char* word;
    const char* lookup;
  } cases[] = {
      {"Dog's", "dog"}, {"dogs'", "dogs"},  {"A's", "a"}, {"I", "i"},
      {"x'", "x"},      {"DON'T", "don't"}, {"'s", ""},   {"ABC's's", "abc's"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeLookupWord(c.word), c.lookup) << c.word;
  EXPECT_EQ(MakeLookupWord(std::string(120, 'Q')), std::string(100, 'q'));
}

TEST(DictionaryLookup, ExactSearch) {
  Loaded d;
  const struct {
    const char* word;
    bool found;
  } cases[] = {
      {"star", true},   {"stare", true}, {"start", true}, {"stay", true}, {"stab", false},
      {"stays", false}, {"dog", true},   {"dogs", true},  {"zany", true}, {"zan", false},
      {"ma'am", true},  {"mac", true},   {"man", true},   {"ma'", false}, {"boston", true},
      {"mary", true},   {"ary", false},  {"an", true},    {"be", true},   {"bo", false},
      {"st", false},    {"", false},     {"s1x", false},  {"ab1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(d.Exact(c.word), c.found) << c.word;
}

TEST(DictionaryLookup, WordsOutsideTheSearch) {
  Loaded d;
  // 26 letters or more: never found and never given suggestions.
  const std::string long_word = "st" + std::string(24, 'a');
  EXPECT_FALSE(d.Suggesting(long_word));
  EXPECT_EQ(d.list.count, 0);
  // Two letters: only the three texts, no suggestions.
  EXPECT_FALSE(d.Suggesting("sq"));
  EXPECT_EQ(d.list.count, 0);
}

TEST(DictionaryLookup, FoundOnlyBySuggestingSearch) {
  Loaded d;
  EXPECT_FALSE(d.Exact("sxax"));
  EXPECT_TRUE(d.Suggesting("sxax"));
  EXPECT_EQ(JudgeWord(d.engine, d.list, "Sxax"), WordVerdict::Accepted);
  EXPECT_EQ(JudgeWord(d.engine, d.list, "Sxay"), WordVerdict::Unrecognised);
}

TEST(DictionaryLookup, UserEntriesMatchWhole) {
  Loaded d(kPlenty, "ROUGHLY,\r\nDOG'S,ZEBRA,");
  const struct {
    const char* word;
    bool found;
  } cases[] = {
      {"roughly", true}, {"ly", false},   {"ughly", false}, {"zebra", true},
      {"bra", false},    {"dog's", true}, {"rough", false},
  };
  for (const auto& c : cases) EXPECT_EQ(d.Exact(c.word), c.found) << c.word;
}

// The same lookups from blocks in memory, from the LocalBuffer after the
// budget ran out, and from the block of the last lookup.
TEST(DictionaryLookup, WhereTheBlockComesFrom) {
  for (const int64_t budget : {kPlenty, int64_t{0}}) {
    Loaded d(budget);
    EXPECT_EQ(d.engine.MemoryExhausted, budget == 0);
    for (const char* word : {"star", "dog", "stay", "zany", "ma'am"}) {
      EXPECT_TRUE(d.Exact(word)) << word << " budget " << budget;
    }
    EXPECT_EQ(d.engine.CurrentBlock.row, 12) << "ma";
  }
  Loaded d(0);
  ASSERT_TRUE(d.Exact("stare"));
  EXPECT_EQ(d.engine.CurrentBlock.row, kRowS);
  EXPECT_EQ(d.engine.CurrentBlock.column, kColumnT);
  d.folder.Write("dict.D", "");  // only the current block can still be read
  EXPECT_TRUE(d.Exact("start"));
  EXPECT_TRUE(d.Suggesting("stat") == false && d.list.count == 4);
  EXPECT_EQ(d.engine.ErrorText, "");
  EXPECT_FALSE(d.Exact("dog"));
  EXPECT_EQ(d.engine.ErrorText, "Error reading the main dictionary");
  EXPECT_EQ(d.engine.CurrentBlock.row, -1);
  EXPECT_FALSE(d.Exact("star")) << "the next lookup reads again";
  EXPECT_EQ(d.engine.ErrorText, "Error reading the main dictionary");
  EXPECT_TRUE(d.Exact("boston")) << "the texts need no file";
  EXPECT_EQ(d.engine.ErrorText, "");
  EXPECT_EQ(JudgeWord(d.engine, d.list, "dog"), WordVerdict::Failed);
}

// A word found in the main dictionary or the texts that never change is
// found again without a search, so a data file that fails later only shows
// for words not found yet. The user dictionary only grows during a run, so
// its words are kept as well.
TEST(DictionaryLookup, WordMemoryStayFound) {
  Loaded d(0, "ZEBRA,");
  for (const char* word : {"star", "dog", "boston", "an", "zebra"})
    ASSERT_TRUE(d.Exact(word)) << word;
  EXPECT_TRUE(d.Suggesting("sxax"));
  d.folder.Write("dict.D", "");
  for (const char* word : {"dog", "star", "sxax", "boston", "an"}) {
    EXPECT_TRUE(d.Exact(word)) << word;
    EXPECT_EQ(d.engine.ErrorText, "") << word;
  }
  EXPECT_EQ(JudgeWord(d.engine, d.list, "Dog's"), WordVerdict::Accepted);
  EXPECT_FALSE(d.Exact("stare"));
  EXPECT_EQ(d.engine.ErrorText, "Error reading the main dictionary");
  EXPECT_EQ(JudgeWord(d.engine, d.list, "dogs"), WordVerdict::Failed);
  EXPECT_TRUE(d.engine.Found.Contains("zebra"));
  EXPECT_TRUE(d.Exact("zebra"));
}

// More words than places: the words kept are exactly words that were
// added, and the newest always is; a word too long is never kept.
TEST(DictionaryLookup, WordMemoryTable) {
  constexpr size_t kSets = 64;
  WordMemory found(kSets);
  EXPECT_FALSE(found.Contains("star"));
  std::vector<std::string> words;
  for (size_t i = 0; i < 3 * WordMemory::kWays * kSets; ++i) {
    std::string w;
    for (size_t v = i; w.size() < 3 || v > 0; v /= 26) w.push_back(static_cast<char>('a' + v % 26));
    words.push_back(w);
    found.Add(w);
    ASSERT_TRUE(found.Contains(w)) << w;
  }
  size_t kept = 0;
  for (const std::string& w : words) kept += found.Contains(w);
  EXPECT_LE(kept, WordMemory::kWays * kSets);
  EXPECT_GT(kept, kSets);
  for (const char* never : {"stars", "zzzzzzzzzzzz", ""}) EXPECT_FALSE(found.Contains(never));
  const std::string longest(WordMemory::kLongest, 'q');
  found.Add(longest);
  found.Add(longest + "q");
  EXPECT_TRUE(found.Contains(longest));
  EXPECT_FALSE(found.Contains(longest + "q"));
  // Words one letter apart, the letters' codes one bit apart (k is 01011),
  // at every place of a short and a long word, in a memory of one set.
  const char near_k[] = {'j', 'i', 'o', 'c', '\''};
  for (const size_t length : {size_t{1}, size_t{12}, size_t{13}, size_t{24}, size_t{25}}) {
    WordMemory one(1);
    const std::string word(length, 'k');
    one.Add(word);
    for (size_t at = 0; at < length; ++at) {
      for (const char other : near_k) {
        std::string w = word;
        w[at] = other;
        EXPECT_FALSE(one.Contains(w)) << w;
      }
    }
    EXPECT_FALSE(one.Contains(word + "k"));
    EXPECT_FALSE(one.Contains(word.substr(1)));
    EXPECT_FALSE(one.Contains("K" + word.substr(1))) << "capitals are not held";
    EXPECT_TRUE(one.Contains(word));
  }
}

// Random words, many of them again and again, get the same verdicts with
// the memories of found and unrecognised words (of every size, the
// smallest losing words all the time) as from the searches alone, and a
// word accepted at once is one the searches accept; a memory answers only
// for words it was given, the last one always.
TEST(DictionaryLookup, MemoriesGiveTheSearchesAnswers) {
  const std::vector<std::string> words{"dog",
                                       "dogs",
                                       "about",
                                       "abbey",
                                       "zany",
                                       "don't",
                                       "extraordinarily",
                                       "internationalization",
                                       "abcdefghijkl",
                                       "abcdefghijklm",
                                       "counterrevolutionaries",
                                       "abcdefghijklmnopqrstuvwxy"};
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(words));
  std::mt19937 random(32);
  const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string letters = "abcdefghijklmnopqrstuvwxyz'";
  std::vector<std::string> pool;
  for (int i = 0; i < 400; ++i) {
    std::string w = words[pick(words.size())];
    switch (pick(6)) {
      case 0: w[pick(w.size())] = letters[pick(letters.size())]; break;
      case 1: w += w.substr(0, pick(w.size())); break;
      case 2: w.erase(pick(w.size()), 1); break;
      case 3: w = std::string(1 + pick(30), letters[pick(26)]); break;
      default: break;
    }
    for (char& c : w) {
      if (pick(5) == 0) c = pc::AsciiUpper(c);
    }
    const char* endings[] = {"", "", "'s", "'S", "'", "s"};
    pool.push_back(w + endings[pick(6)]);
  }
  struct Run {
    DictionaryEngine engine;
    SuggestionList list;
    WordMemory unrecognised{WordMemory::kDefaultSets};
  };
  std::vector<std::unique_ptr<Run>> runs;
  for (const size_t sets : {size_t{0}, size_t{1}, size_t{8}, WordMemory::kDefaultSets}) {
    runs.push_back(std::make_unique<Run>());
    Run& r = *runs.back();
    r.engine.FileService = &folder.files();
    ASSERT_TRUE(LoadDictionaryFiles(r.engine, "dict", "dict.u", kPlenty)) << r.engine.ErrorText;
    r.engine.Found = WordMemory(sets);
    r.unrecognised = WordMemory(sets);
  }
  for (int i = 0; i < 20000; ++i) {
    const std::string& w = pool[pick(pool.size())];
    const WordVerdict plain = JudgeWord(runs[0]->engine, runs[0]->list, w);
    for (size_t r = 1; r < runs.size(); ++r) {
      Run& run = *runs[r];
      ASSERT_TRUE(!AcceptedAtOnce(run.engine, w) || plain == WordVerdict::Accepted) << w;
      ASSERT_EQ(JudgeWord(run.engine, run.list, w, {}, &run.unrecognised), plain) << w;
    }
  }

  for (const size_t sets : {size_t{1}, size_t{8}, size_t{64}}) {
    WordMemory memory(sets);
    std::set<std::string> given;
    for (int i = 0; i < 5000; ++i) {
      std::string w = pool[pick(pool.size())];
      if (pick(3) == 0) w = MakeLookupWord(w);
      if (pick(2) == 0) {
        memory.Add(w);
        given.insert(w);
        const bool holdable = w.size() <= WordMemory::kLongest &&
                              w.find_first_not_of(letters) == std::string::npos && !w.empty();
        ASSERT_EQ(memory.Contains(w), holdable) << w;
      } else if (memory.Contains(w)) {
        ASSERT_TRUE(given.count(w)) << w;
      }
    }
  }
}

TEST(DictionaryLookup, EmptyCellsFindNothing) {
  for (const int64_t budget : {kPlenty, int64_t{0}}) {
    Loaded d(budget);
    EXPECT_FALSE(d.Suggesting("qqqq")) << budget;
    EXPECT_EQ(d.list.count, 0);
    EXPECT_EQ(d.engine.ErrorText, "");
  }
}

TEST(DictionaryLookup, FitReplacement) {
  const struct {
    const char* text;
    const char* model;
    const char* fitted;
  } cases[] = {
      {"receive", "Recieve", "Receive"},
      {"receive", "RECIEVE'S", "RECEIVE'S"},
      {"receive", "rEcieve", "rEceive"},
      {"receive", "recieve", "receive"},
      {"dog", "Dog's", "Dog's"},
      {"dog", "DOG'S", "DOG'S"},
      {"dog", "dog's", "dog's"},
      {"dogs", "Dogs'", "Dogs'"},
      {"dogs", "DOGS'", "DOGS'"},
      {"don't", "DONT", "DON'T"},
      {"receiver", "Recieve", "Receiver"},
      {"at", "A", "AT"},
      {"at", "I'", "AT'"},
      {"", "Dog's", ""},
      // Never cut: the ending goes on past 26 letters, a typed text keeps
      // every character.
      {"abcdefghijklmnopqrstuvwxy", "X'S", "ABCDEFGHIJKLMNOPQRSTUVWXY'S"},
      {"\u0141\u00F3d\u017A \u0141\u00F3d\u017A \u0141\u00F3d\u017A", "x",
       "\u0141\u00F3d\u017A \u0141\u00F3d\u017A \u0141\u00F3d\u017A"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    FitReplacement(text, c.model);
    EXPECT_EQ(text, c.fitted) << c.text << " / " << c.model;
  }
}

}  // namespace
}  // namespace korrekt3
