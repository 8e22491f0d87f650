/*
 * Writes small dictionaries to a scratch folder, loads them into a DictionaryEngine and checks its
 * flags, error text and budget. The fixture writes a complete set of files, a test may then damage
 * or replace some of them, and LoadDictionaryFiles fills the engine that LookupWord later
 * searches. The engine needs its FileService before loading, since without one the load is
 * refused. The memory budget decides whether a block is held in memory at load time or left to be
 * read at lookup. The last test covers the search for the folder that holds the dictionary.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "pc/folder_files.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;
using testing::TestBlock;
using testing::TestDictionary;

// 64 MiB, far more than the test dictionaries need, so the budget decides nothing where this is
// passed.
constexpr int64_t kPlenty = 64 << 20;

// The words fall into three cells, "ab", "st" and "zz", which lie near the start, in the middle
// and near the end of the loading order. The budget tests depend on that spread.
TestDictionary SmallDictionary() {
  return testing::DictionaryOf({"abbey", "able", "about", "star", "stare", "start", "stay", "zzz"});
}

// A block of the given length holding one word of the cell, "..ab".
TestBlock LongBlock(size_t length) {
  TestBlock block{{0xFF, 0x01, 0xE2}, 3};
  // The padding bytes are group starts, which empty the reader's word buffer, so a longer block
  // still holds just the one word. A length under 3 would cut the word itself.
  block.bytes.resize(length, 0xFF);
  return block;
}

// A length beyond the text returns it whole, so a case must cut below the real file size to damage
// anything.
std::string Truncated(const std::string& text, size_t n) { return text.substr(0, n); }

TEST(DictionaryLoader, Failures) {
  struct Case {
    const char* name;
    std::function<void(ScratchFolder&)> spoil;
    const char* message;  // empty: loads
  };
  // The index is 3136 bytes of pointers, 1568 of sizes and 1568 of break data, 6272 in all. The
  // lengths 3135, 4703 and 6271 therefore each stop one byte short of a section's end, and the
  // message names that section. The application file at its limit is 31994 filler bytes plus the 6
  // of "Mary,\n", which makes 32000.
  const Case cases[] = {
      {"no data file", [](ScratchFolder& f) { std::remove((f.Path() + "/dict.D").c_str()); },
       "Can not open the dictionary data file."},
      {"no index file", [](ScratchFolder& f) { std::remove((f.Path() + "/dict.I").c_str()); },
       "Can not open the dictionary index file."},
      {"pointers short",
       [](ScratchFolder& f) { f.Write("dict.I", Truncated(f.Read("dict.I"), 3135)); },
       "Error reading the index pointers from the dictionary file"},
      {"sizes short",
       [](ScratchFolder& f) { f.Write("dict.I", Truncated(f.Read("dict.I"), 4703)); },
       "Error reading the index sizes from the dictionary file"},
      {"6271-byte index",
       [](ScratchFolder& f) { f.Write("dict.I", Truncated(f.Read("dict.I"), 6271)); },
       "Error reading the index break data from the dictionary file"},
      {"bytes behind the index are ignored",
       [](ScratchFolder& f) { f.Write("dict.I", f.Read("dict.I") + "junk"); }, ""},
      {"no application file", [](ScratchFolder& f) { std::remove((f.Path() + "/dict.A").c_str()); },
       "Can not open the application dictionary file."},
      {"application of 32000 bytes",
       [](ScratchFolder& f) { f.Write("dict.A", std::string(31994, 'x') + "Mary,\n"); }, ""},
      {"application of 32001 bytes",
       [](ScratchFolder& f) { f.Write("dict.A", std::string(32001, 'x')); },
       "Application dictionary too large."},
      {"no small word file", [](ScratchFolder& f) { std::remove((f.Path() + "/dict.s").c_str()); },
       "Can not open the small word dictionary file."},
      {"small words of 32000 bytes",
       [](ScratchFolder& f) { f.Write("dict.s", std::string(32000, ',')); }, ""},
      {"small words of 32001 bytes",
       [](ScratchFolder& f) { f.Write("dict.s", std::string(32001, ',')); },
       "Small word dictionary too large."},
      {"user dictionary past the old 29952 bytes",
       [](ScratchFolder& f) { f.Write("dict.u", std::string(29953, 'A')); }, ""},
      {"user dictionary at its limit",
       [](ScratchFolder& f) { f.Write("dict.u", std::string(kUserFileLimit, 'A')); }, ""},
      {"user dictionary past its limit",
       [](ScratchFolder& f) { f.Write("dict.u", std::string(kUserFileLimit + 1, 'A')); },
       "User dictionary too large."},
      {"block past the data file's end",
       [](ScratchFolder& f) { f.Write("dict.D", Truncated(f.Read("dict.D"), 5)); },
       "Error reading the main dictionary"},
  };
  for (const Case& c : cases) {
    // A new folder and engine for each case keep one case's damage out of the next.
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), SmallDictionary());
    c.spoil(folder);
    DictionaryEngine engine;
    engine.FileService = &folder.files();
    const bool loaded = LoadDictionaryFiles(engine, "dict", "dict.u", kPlenty);
    EXPECT_EQ(loaded, *c.message == '\0') << c.name;
    EXPECT_EQ(engine.ErrorText, c.message) << c.name;
  }
}

TEST(DictionaryLoader, NamesIgnoreCase) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("DICT"), SmallDictionary());
  folder.Write("DICT.U", "ROUGHLY,\r\n");
  DictionaryEngine engine;
  engine.FileService = &folder.files();
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", kPlenty)) << engine.ErrorText;
  EXPECT_TRUE(engine.user.words.Holds("roughly"));
  EXPECT_EQ(engine.user.words.Count(), 1u);
  // Seven letters, the comma and the two line-end bytes make 10: the size counts the file's bytes,
  // not just the word's.
  EXPECT_EQ(engine.user.bytes, 10u);
  EXPECT_EQ(engine.ApplicationList.View(), "Boston,\r\nMary,");
}

TEST(DictionaryLoader, MissingOrUnnamedUserDictionary) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), SmallDictionary());
  DictionaryEngine engine;
  engine.FileService = &folder.files();
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", kPlenty));
  EXPECT_TRUE(engine.user.exists);
  EXPECT_EQ(engine.user.words.Count(), 0u);
  // Loading again into the same engine shows that an empty name also clears the flag the first
  // load set.
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "", kPlenty));
  EXPECT_FALSE(engine.user.exists);
}

// An engine nobody gave a place for its files refuses, and reads no disk.
TEST(DictionaryLoader, NoFileServiceIsAFailure) {
  DictionaryEngine engine;
  EXPECT_FALSE(LoadDictionaryFiles(engine, "dict", "dict.u", kPlenty));
  EXPECT_EQ(engine.ErrorText, "No file service for the dictionary.");
}

TEST(DictionaryLoader, EveryBlockInMemoryWhenTheBudgetAllows) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), SmallDictionary());
  DictionaryEngine engine;
  engine.FileService = &folder.files();
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", kPlenty));
  EXPECT_FALSE(engine.MemoryExhausted);
  EXPECT_EQ(engine.LocalBuffer, nullptr);
  // Rows are first letters from 0 and columns second-letter codes from 1, with the apostrophe last
  // in both. Column 0 stands for no letter, yet it must be marked loaded too, like the many cells
  // without a block.
  for (int r = 0; r < 27; ++r) {
    for (int c = 0; c < 28; ++c) EXPECT_TRUE(engine.BlockLoaded[r][c]) << r << "," << c;
  }
  EXPECT_EQ(engine.AuxiliaryList.capacity, 4096u);
}

TEST(DictionaryLoader, BudgetRunningOut) {
  ScratchFolder folder;
  TestDictionary dictionary = SmallDictionary();
  // Taken from the block itself, so the budget below still fits if the encoding of these words
  // changes length.
  const auto ab = static_cast<int64_t>(dictionary.blocks["ab"].bytes.size());
  testing::WriteDictionary(folder.Full("dict"), dictionary);
  DictionaryEngine engine;
  engine.FileService = &folder.files();
  // Enough for the "ab" block and the 100 bytes kept back, not for "st".
  ASSERT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", ab + 100 + 1));
  EXPECT_TRUE(engine.MemoryExhausted);
  EXPECT_NE(engine.LocalBuffer, nullptr);
  // The budget was ab + 101 and only the "ab" block was charged, which leaves 101. Taking "st" as
  // well would have eaten into the 100 bytes kept back.
  EXPECT_EQ(engine.MemoryBudget, 101);
  EXPECT_TRUE(engine.BlockLoaded[0][2]) << "ab";
  EXPECT_TRUE(engine.BlockLoaded[0][3]) << "an empty cell before the end";
  EXPECT_FALSE(engine.BlockLoaded[18][20]) << "st";
  EXPECT_FALSE(engine.BlockLoaded[18][21]) << "an empty cell after the end";
  EXPECT_FALSE(engine.BlockLoaded[25][26]) << "zz";
}

TEST(DictionaryLoader, OversizedBlock) {
  struct Case {
    const char* name;
    const char* cell;
    int64_t budget;
    bool loads;
  };
  // "aa" is visited first, while the budget still allows it; "zz" is
  // visited last, after a small budget ran out, and is read at lookup time.
  const Case cases[] = {
      {"before the budget ran out", "aa", kPlenty, false},
      {"after the budget ran out", "zz", 150, true},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    TestDictionary dictionary = SmallDictionary();
    // This replaces a block already in that cell: for "zz" the word "zzz" gives way to "zzab".
    dictionary.blocks[c.cell] = LongBlock(21001);
    testing::WriteDictionary(folder.Full("dict"), dictionary);
    DictionaryEngine engine;
    engine.FileService = &folder.files();
    ASSERT_EQ(LoadDictionaryFiles(engine, "dict", "dict.u", c.budget), c.loads) << c.name;
    if (!c.loads) {
      EXPECT_EQ(engine.ErrorText, "InBuff NOT large enough") << c.name;
      continue;
    }
    SuggestionList list;
    // A budget of 150 cannot hold 21001 bytes, so finding the word proves that the block was read
    // from the data file during the lookup.
    EXPECT_TRUE(LookupWord(engine, list, std::string(c.cell) + "ab", LookupMode::Exact)) << c.name;
    EXPECT_EQ(engine.ErrorText, "") << c.name;
  }
}

// Index and blocks of random bytes: loading may fail, but neither it nor
// the lookups on what it loaded may reach outside their buffers.
TEST(DictionaryLoader, RandomFilesStayInBounds) {
  // The fixed seed gives the same files on every run, so a failing round can be repeated.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  int loaded = 0;
  for (int round = 0; round < 40; ++round) {
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), SmallDictionary());
    // Blocks of up to 511 bytes in an eighth of the cells, anywhere in a
    // data file of 64 KiB (a few past its end), breaks anywhere.
    std::string index(6272, '\0');
    // The upper two bytes of a pointer stay 0. Normally the offset is at most 127 * 256 + 255 =
    // 32767, and a block of 511 bytes still fits in the data. In every tenth round it can reach
    // 254 * 256 + 255 = 65279, where a long block runs past 65536 and loading may fail.
    for (size_t i = 0; i < 3136; i += 4) {
      index[i] = static_cast<char>(next());
      index[i + 1] = static_cast<char>(next() % (round % 10 == 0 ? 255 : 128));
    }
    for (size_t i = 3136; i < 4704; i += 2) {
      if (next() % 8 != 0) continue;
      index[i] = static_cast<char>(next());
      index[i + 1] = static_cast<char>(next() % 2);
    }
    for (size_t i = 4704; i < 6272; ++i) index[i] = static_cast<char>(next());
    std::string data(65536, '\0');
    for (char& b : data) b = static_cast<char>(next());
    folder.Write("dict.I", index);
    folder.Write("dict.D", data);
    // The large budget keeps the blocks in memory, while 300 bytes soon run out and leave blocks
    // to be read by the lookups. Both list elements must be int64_t for the list's type to be
    // deduced.
    for (const int64_t budget : {kPlenty, int64_t{300}}) {
      DictionaryEngine engine;
      engine.FileService = &folder.files();
      if (!LoadDictionaryFiles(engine, "dict", "dict.u", budget)) continue;
      ++loaded;
      SuggestionList list;
      // The words with an apostrophe in second place reach the last column of the grid.
      for (const char* word : {"star", "abc", "zzzz", "a'b", "q''", "stat"}) {
        LookupWord(engine, list, word, LookupMode::Exact);
        LookupWord(engine, list, word, LookupMode::Suggesting);
        EXPECT_LE(list.count, 12);
      }
    }
  }
  // Failed loads are skipped above, so this keeps the test from passing without lookups: more than
  // half of the 80 loads must succeed.
  EXPECT_GT(loaded, 40);
}

TEST(DictionaryLoader, FindsTheBase) {
  ScratchFolder folder;
  folder.Write("elsewhere.D", "");
  folder.Write("sub/installed.D", "");
  pc::Settings settings;
  settings.Set("KORREKT3_DICT_DIR", folder.Path().c_str());
  settings.data_folder = folder.Path() + "/sub";
  EXPECT_EQ(FindDictionaryBase("elsewhere", settings, folder.files()), "elsewhere")
      << "the current folder first";
  pc::FolderFiles sub(folder.Full("sub"), pc::DiskFiles());  // sub as the current folder
  EXPECT_EQ(FindDictionaryBase("elsewhere", settings, sub), folder.Path() + "/elsewhere");
  // A name found nowhere comes back unchanged.
  EXPECT_EQ(FindDictionaryBase("missing", settings, sub), "missing");
  // A name that already has a folder part is not searched for: sub has no such file, yet the
  // configured folder is not put in front.
  EXPECT_EQ(FindDictionaryBase("./elsewhere", settings, sub), "./elsewhere");
  EXPECT_EQ(FindDictionaryBase("installed", settings, folder.files()),
            folder.Path() + "/sub/installed")
      << "then the installed folder the settings name";
}

}  // namespace
}  // namespace korrekt3
