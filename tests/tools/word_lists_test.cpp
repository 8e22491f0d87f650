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
      {"abcdefghijklmnopqrstuvwxyza", WordKind::Main},  // 27
      {"abcdefghijklmnopqrstuvwxyzab", WordKind::Ignored},  // 28
      {"'tis", WordKind::Ignored},  // no lookup word starts so
      {"an", WordKind::Small},
      {"a'", WordKind::Ignored},
      {"a", WordKind::Ignored},
      {"Boston", WordKind::Application},
      {"O'brien", WordKind::Application},
      {"Mr", WordKind::Application},
      {"McDonald", WordKind::Ignored},  // the lookup never searches that form
      {"USA", WordKind::Ignored},
      {"I", WordKind::Ignored},
      {"e-mail", WordKind::Ignored},
      {"caf\xc3\xa9", WordKind::Ignored},
      {"caf\xe9", WordKind::Ignored},
      {"Cat", WordKind::Application},
      {"cAt", WordKind::Ignored},
  };
  for (const Row& row : rows) EXPECT_EQ(ClassifyWord(row.word), row.kind) << row.word;
}

TEST(WordLists, TrimsLinesCountsWhatTheyCannotHoldAndRanksByPlace) {
  CollectedWords words;
  AddWordText(words, "  cat \r\nan\n\n\tBoston\r\ncat\ne-mail\nzebra\n");
  ASSERT_EQ(words.main.size(), 2u);
  EXPECT_EQ(words.main[0].text, "cat");
  EXPECT_EQ(words.main[1].text, "zebra");
  EXPECT_LT(words.main[0].rank, words.main[1].rank);
  ASSERT_EQ(words.small.size(), 1u);
  ASSERT_EQ(words.application.size(), 1u);
  EXPECT_EQ(words.application[0].text, "Boston");
  EXPECT_EQ(words.ignored, 1u);
  EXPECT_EQ(words.ignoredSamples, std::vector<std::string>{"e-mail"});
  EXPECT_EQ(words.duplicates, 1u);
}

}  // namespace
}  // namespace kdict
