#include "tools/word_lists.h"

#include <gtest/gtest.h>

namespace kdict {
namespace {

TEST(WordLists, SortsEachWordIntoTheFileThatCanHoldIt) {
  struct Row {
    const char* word;
    WordKind kind;
  };
  const Row rows[] = {
      {"cat", WordKind::Main},
      {"don't", WordKind::Main},
      {"o'clock", WordKind::Main},  // apostrophe second: the cell o, '
      {"we'd", WordKind::Main},
      {"abcdefghijklmnopqrstuvwxyz", WordKind::Main},       // 26
      {"abcdefghijklmnopqrstuvwxyza", WordKind::TooLong},   // 27: a suggestion holds 26
      {"abcdefghijklmnopqrstuvwxyzab", WordKind::TooLong},  // 28
      {"Abcdefghijklmnopqrstuvwxyza", WordKind::TooLong},
      {"'tis", WordKind::Ignored},  // no lookup word starts so
      {"an", WordKind::Small},
      {"a'", WordKind::Ignored},
      {"a", WordKind::Ignored},
      {"Boston", WordKind::Application},
      {"O'brien", WordKind::Application},
      {"Mr", WordKind::Application},
      {"McDonald", WordKind::Name},  // kept with its capitals in the names file
      {"USA", WordKind::Name},
      {"ND", WordKind::Name},
      {"DeLauro", WordKind::Name},
      {"I", WordKind::Ignored},
      {"e-mail", WordKind::Ignored},
      {"caf\xc3\xa9", WordKind::Ignored},
      {"caf\xe9", WordKind::Ignored},
      {"Cat", WordKind::Application},
      {"cAt", WordKind::Ignored},
      {"o'Brien", WordKind::Ignored},
  };
  for (const Row& row : rows) EXPECT_EQ(ClassifyWord(row.word), row.kind) << row.word;
}

TEST(WordLists, TrimsLinesCountsWhatTheyCannotHoldAndRanksByPlace) {
  CollectedWords words;
  AddWordText(words,
              "  cat \r\nan\n\n\tBoston\r\ncat\ne-mail\nzebra\nMcConnell\n"
              "electroencephalographically\n");
  ASSERT_EQ(words.main.size(), 2u);
  EXPECT_EQ(words.main[0].text, "cat");
  EXPECT_EQ(words.main[1].text, "zebra");
  EXPECT_LT(words.main[0].rank, words.main[1].rank);
  ASSERT_EQ(words.small.size(), 1u);
  ASSERT_EQ(words.application.size(), 1u);
  EXPECT_EQ(words.application[0].text, "Boston");
  EXPECT_EQ(words.ignored, 1u);
  EXPECT_EQ(words.ignored_samples, std::vector<std::string>{"e-mail"});
  EXPECT_EQ(words.duplicates, 1u);
  ASSERT_EQ(words.names.size(), 1u);
  EXPECT_EQ(words.names[0].text, "McConnell");
  EXPECT_EQ(words.too_long, 1u);
  EXPECT_EQ(words.too_long_samples, std::vector<std::string>{"electroencephalographically"});
}

// Word lists are UTF-8: accented letters fold to their base letters as the
// lookup folds them, ’ is the apostrophe, and what has no plain form, or is
// no UTF-8, is left out.
TEST(WordLists, FoldsUtf8WordsAsTheLookupDoes) {
  struct Row {
    const char* word;
    const char* folded;  // nullptr: left out
    WordKind kind;
  };
  const Row rows[] = {
      {"caf\xc3\xa9", "cafe", WordKind::Main},
      {"na\xc3\xafve", "naive", WordKind::Main},
      {"r\xc3\xa9sum\xc3\xa9", "resume", WordKind::Main},
      {"fianc\xc3\xa9"
       "e",
       "fiancee", WordKind::Main},
      {"M\xc3\xbcller", "Muller", WordKind::Application},
      {"don\xe2\x80\x99t", "don't", WordKind::Main},
      {"stra\xc3\x9f"
       "e",
       "strasse", WordKind::Main},
      {"\xc3\x86sir", "Aesir", WordKind::Application},
      {"\xc3\x89mile", "Emile", WordKind::Application},
      {"\xd0\xbc\xd0\xb8\xd1\x80", nullptr, WordKind::Ignored},  // Cyrillic
      {"caf\xe9", nullptr, WordKind::Ignored},                   // Latin-1, no UTF-8
      {"caf\xc0\xa9", nullptr, WordKind::Ignored},               // over-long
      {"caf\xc3", nullptr, WordKind::Ignored},                   // cut short
      {"cat", "cat", WordKind::Main},
  };
  for (const Row& row : rows) {
    std::string folded;
    EXPECT_EQ(FoldWord(row.word, folded), row.folded != nullptr) << row.word;
    if (row.folded) {
      EXPECT_EQ(folded, row.folded) << row.word;
    }
    CollectedWords words;
    AddWord(words, row.word);
    EXPECT_EQ(words.ignored, row.kind == WordKind::Ignored ? 1u : 0u) << row.word;
    if (row.kind == WordKind::Main) {
      ASSERT_EQ(words.main.size(), 1u) << row.word;
      EXPECT_EQ(words.main[0].text, row.folded);
    }
    if (row.kind == WordKind::Application) {
      ASSERT_EQ(words.application.size(), 1u) << row.word;
      EXPECT_EQ(words.application[0].text, row.folded);
    }
  }
  // A folded word that is there already is a duplicate; a byte order mark
  // does not make the first word unreadable.
  CollectedWords words;
  AddWordText(words,
              "\xef\xbb\xbf"
              "cafe\ncaf\xc3\xa9\n");
  ASSERT_EQ(words.main.size(), 1u);
  EXPECT_EQ(words.main[0].text, "cafe");
  EXPECT_EQ(words.duplicates, 1u);
}

}  // namespace
}  // namespace kdict
