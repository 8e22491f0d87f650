/*
 * Checks how word lists become a dictionary set and how that set reaches the disk. Collect gathers
 * the words, MakeDictionarySet turns them into blocks and texts in memory, and WriteDictionarySet
 * puts these out under a base name, in that order. The tests of the written bytes use real files
 * in a Scratch folder. Where a rename must fail or another build must hold the lock,
 * pc::MemoryFiles takes the disk's place.
 */
#include "tools/dictionary_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/files_fake.h"
#include "tests/tools/kdict_scratch.h"

namespace kdict {
namespace {

// The loop starts at the highest byte, so the bytes 34 12 give 0x12 << 8 | 0x34 = 0x1234. Without
// the cast a char of 0x80 or more could be sign-extended and overwrite the bytes above it. The
// caller keeps at + size within the string.
uint32_t Little(const std::string& bytes, size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// Words of the cell "ab" with 25 letters after it, all different from the
// third letter on, so that they share almost nothing.
std::vector<std::string> LooseWords(size_t count, char second = 'b') {
  std::vector<std::string> words;
  for (size_t i = 0; i < count; ++i) {
    std::string w = {'a', second};
    size_t v = i;
    for (int k = 0; k < 24; ++k) {  // 26 letters, the most a word may have
      w.push_back(static_cast<char>('a' + v % 26));
      // Adding i again at each step keeps words with the same third letter apart: numbers 0 and 26
      // both start with "a" here, then give "a" and, from 1 + 182 = 183, "b".
      v = v / 26 + i * 7 + static_cast<size_t>(k);
    }
    words.push_back(w);
  }
  return words;
}

// The order of the list is kept, since it ranks the words: the first counts as the commonest, and
// fitting drops from the end.
CollectedWords Collect(const std::vector<std::string>& words) {
  CollectedWords c;
  for (const std::string& w : words) AddWord(c, w);
  return c;
}

TEST(DictionarySet, WritesTheIndexTablesLittleEndianByCell) {
  testing::Scratch scratch;
  DictionarySet set;
  std::string error;
  ASSERT_TRUE(MakeDictionarySet(Collect({"star", "stay", "zoo", "abbey", "abyss", "o'clock"}), {},
                                set, error));
  ASSERT_TRUE(WriteDictionarySet(set, "t", error, scratch.files())) << error;
  const std::string index = scratch.Read("t.I");
  // 28 * 28 = 784 cells: offsets of four bytes up to 3136, sizes of two bytes up to 4704, break
  // offsets of two bytes up to 6272.
  ASSERT_EQ(index.size(), 6272u);
  struct Row {
    int row, column;
    const char* words;
  };
  uint32_t offset = 0;
  // Rows count the first letter from a = 0, columns the second from a = 1, with the apostrophe at
  // 27. The cells must stand here in rising order, because offset adds up the sizes of the blocks
  // before.
  const Row cells[] = {{0, 2, "ab"}, {14, 27, "o'"}, {18, 20, "st"}, {25, 15, "zo"}};
  for (const Row& c : cells) {
    // For "st" this is 28 * 18 + 20 = 524, so its offset lies at byte 2096, its size at 4184 and
    // its break at 5752.
    const size_t at = 28 * c.row + c.column;
    EXPECT_EQ(Little(index, at * 4, 4), offset) << c.words;
    const uint32_t size = Little(index, 3136 + at * 2, 2);
    EXPECT_EQ(size, set.cells[c.row][c.column].size) << c.words;
    EXPECT_GT(size, 0u) << c.words;
    EXPECT_EQ(Little(index, 4704 + at * 2, 2), set.cells[c.row][c.column].break_offset);
    offset += size;
  }
  // The four blocks fill the data file, so no other cell has bytes in it.
  EXPECT_EQ(std::filesystem::file_size(scratch.Full("t.D")), offset);
  // "abyss" lies after the break, "abbey" before it.
  EXPECT_GT(set.cells[0][2].break_offset, 0u);
  EXPECT_LT(set.cells[0][2].break_offset, set.cells[0][2].size);
}

TEST(DictionarySet, WritesTheTextsInTheirFormats) {
  EXPECT_EQ(SmallWordText({"be", "an"}), ",an,be,");
  EXPECT_EQ(SmallWordText({}), ",");
  std::vector<std::string> names;
  names.reserve(40);
  // Numbers 0 and 26 both give "Namea", so the start of the text shows that names are sorted and
  // duplicates stay. At 6 bytes an entry the 240 bytes need more than one line.
  for (int i = 0; i < 40; ++i)
    names.push_back("Name" + std::string(1, static_cast<char>('a' + i % 26)));
  const std::string text = ApplicationText(names);
  EXPECT_EQ(text.substr(0, 12), "Namea,Namea,");
  EXPECT_EQ(text.back(), ',');
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u);
    EXPECT_EQ(text[end - 1], ',');
  }
}

TEST(DictionarySet, RefusesWhatPassesALimitAndFitsWhenAsked) {
  struct Row {
    const char* name;
    std::vector<std::string> words;
    const char* message;  // empty: fits
  };
  const Row rows[] = {
      {"big block", LooseWords(1000), "the block of the cell \"ab\" would take"},
      {"big block beside others",
       [] {
         // The apostrophe moves all these words to the cell "a'", and "zoo" gives the set a second
         // block, so the message has to name the overfull one.
         auto w = LooseWords(1000, '\'');
         w.push_back("zoo");
         return w;
       }(),
       "the block of the cell \"a'\""},
      {"fitting words", LooseWords(700), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DictionarySet set;
    std::string error;
    const bool made = MakeDictionarySet(Collect(row.words), {}, set, error);
    if (*row.message == 0) {
      EXPECT_TRUE(made) << error;
      continue;
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(error.rfind(row.message, 0), 0u) << error;

    BuildOptions fit;
    fit.fit = true;
    // The same set goes in again after the refusal, so the sum of kept and dropped words below
    // also shows that nothing of the first attempt is counted.
    ASSERT_TRUE(MakeDictionarySet(Collect(row.words), fit, set, error)) << error;
    EXPECT_GT(set.dropped_main + set.dropped_application, 0u);
    EXPECT_EQ(set.main_words + set.application_words + set.dropped_main + set.dropped_application,
              row.words.size());
    EXPECT_LE(set.application.size(), kTextLimit);
    for (const auto& cells : set.cells) {
      for (const CellEntry& e : cells) EXPECT_LE(e.size, kBlockLimit);
    }
  }
}

// Capitalised words of any number: what the application text cannot hold
// goes to the names file, commonest first into the text.
TEST(DictionarySet, NamesPastTheApplicationTextGoToTheNamesFile) {
  std::vector<std::string> words;
  words.reserve(2900);
  for (int i = 0; i < 2900; ++i) {  // 11 bytes an entry: over 32000
    // The three letters after X count in base 26, lowest digit first: the last number, 2899 = 13 +
    // 7 * 26 + 4 * 676, gives "nhe".
    words.push_back(std::string{'X', static_cast<char>('a' + i % 26),
                                static_cast<char>('a' + i / 26 % 26),
                                static_cast<char>('a' + i / 676)} +
                    "aaaaaa");
  }
  words.push_back("McConnell");
  DictionarySet set;
  std::string error;
  ASSERT_TRUE(MakeDictionarySet(Collect(words), {}, set, error)) << error;
  EXPECT_LE(set.application.size(), kTextLimit);
  // An entry takes 11 bytes and perhaps a line end, so 12 free bytes would have had room for one
  // more name.
  EXPECT_GT(set.application.size(), kTextLimit - 12);
  EXPECT_LT(set.application_words, words.size());
  EXPECT_EQ(set.names_words, words.size());                           // every name, with its class
  EXPECT_NE(set.application.find("Xaaaaaaaaa,"), std::string::npos);  // the commonest
  EXPECT_EQ(set.names.rfind("korrekt3 names 1\n", 0), 0u);
  EXPECT_NE(set.names.find("\nXnheaaaaaa "), std::string::npos);  // the last
  EXPECT_NE(set.names.find("\nMcConnell "), std::string::npos);
  EXPECT_EQ(set.application.find("Xnheaaaaaa"), std::string::npos);
}

TEST(DictionarySet, FittingDropsTheRarestWords) {
  const std::vector<std::string> words = LooseWords(1000);
  BuildOptions fit;
  fit.fit = true;
  DictionarySet set;
  std::string error;
  ASSERT_TRUE(MakeDictionarySet(Collect(words), fit, set, error)) << error;
  testing::Scratch scratch;
  ASSERT_TRUE(WriteDictionarySet(set, "t", error, scratch.files()));
  const testing::Run dump = scratch.Kdict({"dump", "t"});
  const std::vector<std::string> kept = testing::Lines(dump.out);
  const std::set<std::string> kept_set(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), set.main_words);
  for (size_t i = 0; i < words.size(); ++i) {
    // The kept words must be an unbroken run from the front: were 900 kept, 0 to 899 must be in
    // the dump and 900 to 999 not.
    EXPECT_EQ(kept_set.count(words[i]) == 1, i < set.main_words) << i;
  }
}

TEST(DictionarySet, AFailedWriteLeavesTheOldSetWhole) {
  testing::Scratch scratch;
  DictionarySet set;
  std::string error;
  ASSERT_TRUE(MakeDictionarySet(Collect({"star", "an", "Boston"}), {}, set, error));
  ASSERT_TRUE(WriteDictionarySet(set, "t", error, scratch.files()));
  const std::string old_data = scratch.Read("t.D");
  const std::string old_small = scratch.Read("t.s");

  ASSERT_TRUE(MakeDictionarySet(Collect({"zebra", "zoo", "be"}), {}, set, error));
  // The last temporary cannot be made: a folder stands in its place.
  std::filesystem::create_directory(scratch.Full("t.s.kdict-new"));
  EXPECT_FALSE(WriteDictionarySet(set, "t", error, scratch.files()));
  EXPECT_NE(error.find("t.s.kdict-new"), std::string::npos) << error;
  EXPECT_EQ(scratch.Read("t.D"), old_data);
  EXPECT_EQ(scratch.Read("t.s"), old_small);
  // These were made before the failure and must be gone again; the folder at the fourth name is
  // the test's own.
  for (const char* temporary : {"t.D.kdict-new", "t.I.kdict-new", "t.A.kdict-new"}) {
    EXPECT_FALSE(std::filesystem::exists(scratch.Full(temporary))) << temporary;
  }
}

}  // namespace
}  // namespace kdict

namespace kdict {
namespace {

// Links planted under the temporary names, in the case asked for and in
// another: the files they point to stay as they are.
TEST(DictionarySet, FollowsNoLinkPlantedAtATemporaryName) {
  testing::Scratch scratch;
  DictionarySet set;
  std::string error;
  ASSERT_TRUE(MakeDictionarySet(Collect({"star", "an", "Boston"}), {}, set, error));
  scratch.Write("victim", "precious");
  scratch.Write("other", "precious too");
  ASSERT_EQ(symlink("victim", scratch.Full("t.I.kdict-new").c_str()), 0);
  ASSERT_EQ(symlink("other", scratch.Full("T.I.KDICT-NEW").c_str()), 0);
  ASSERT_TRUE(WriteDictionarySet(set, "t", error, scratch.files())) << error;
  EXPECT_EQ(scratch.Read("victim"), "precious");
  EXPECT_EQ(scratch.Read("other"), "precious too");
  EXPECT_EQ(scratch.Read("t.I").size(), kIndexSize);
  EXPECT_FALSE(std::filesystem::is_symlink(scratch.Full("t.I"))) << "a file of its own";
}

// A rename that fails half way puts the old set back: the four files
// still belong together.
TEST(DictionarySet, AFailedRenameLeavesTheOldSetWhole) {
  for (const char* failing : {"t.D.kdict-new", "t.I.kdict-new", "t.A.kdict-new", "t.s.kdict-new"}) {
    SCOPED_TRACE(failing);
    pc::MemoryFiles disk;
    for (const char* ext : {".D", ".I", ".A", ".s"})
      disk.Put(std::string("t") + ext, std::string("old") + ext);
    // Taken before the write, the list of names shows afterwards any temporary, set-aside copy or
    // lock left behind.
    const std::vector<std::string> before = disk.Names();
    disk.FailOn(pc::MemoryFiles::Op::Rename, failing);
    DictionarySet set;
    std::string error;
    ASSERT_TRUE(MakeDictionarySet(Collect({"star", "an", "Boston"}), {}, set, error));
    EXPECT_FALSE(WriteDictionarySet(set, "t", error, disk));
    for (const char* ext : {".D", ".I", ".A", ".s"}) {
      EXPECT_EQ(disk.Text(std::string("t") + ext), std::string("old") + ext);
    }
    EXPECT_EQ(disk.Names(), before);
  }
}

// A build waits for another one writing the same set and then gives up,
// leaving that set alone; a lock file a broken-off build left is taken over.
TEST(DictionarySet, ASecondBuildOfTheSameSetWaitsForTheFirst) {
  struct Case {
    const char* name;
    bool held;
  };
  for (const Case& c : {Case{"held by another build", true}, Case{"left behind", false}}) {
    SCOPED_TRACE(c.name);
    pc::MemoryFiles disk;
    for (const char* ext : {".D", ".I", ".A", ".s"})
      disk.Put(std::string("t") + ext, std::string("old") + ext);
    // The lock file exists in both cases; what counts is whether someone holds it.
    disk.Put("t.kdict-lock", "");
    if (c.held) disk.HoldLock("t.kdict-lock");
    DictionarySet set;
    std::string error;
    ASSERT_TRUE(MakeDictionarySet(Collect({"star", "an", "Boston"}), {}, set, error));
    EXPECT_EQ(WriteDictionarySet(set, "t", error, disk), !c.held);
    if (c.held) {
      EXPECT_EQ(error, "another kdict build is writing t (it holds t.kdict-lock)");
      EXPECT_GT(disk.Pauses(), 0);
      EXPECT_EQ(disk.Text("t.D"), "old.D");
      // The lock belongs to the other build, so giving up must not remove it.
      EXPECT_TRUE(disk.Exists("t.kdict-lock"));
    } else {
      EXPECT_NE(disk.Text("t.D"), "old.D");
      // A build that took over an abandoned lock removes it when done.
      EXPECT_FALSE(disk.Exists("t.kdict-lock"));
    }
  }
}

}  // namespace
}  // namespace kdict
