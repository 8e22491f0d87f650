// Whole runs of the spell checker on random documents, the dialog answered
// by keys: every byte the user did not replace comes out as it went in.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

// A word the dictionary holds, or one it does not (each such word once in
// a document, so every one of them gets its own dialog).
struct Span {
  size_t at = 0;
  std::string word;
  std::string replacement;  // as written to the file; empty: left as it is
};

struct Document {
  std::string bytes;
  std::string keys;  // the answers to the dialogs, in order
  std::vector<Span> replaced;
  int dialogs = 0;
};

// The bytes a word or separator is made of, by kind.
struct Alphabet {
  std::vector<std::string> known, separators, lineEnds;
};

class RandomDocuments {
 public:
  RandomDocuments(const Alphabet& alphabet, unsigned seed) : a_(alphabet), random_(seed) {}

  Document Make() {
    Document d;
    exited_ = false;
    const int lines = static_cast<int>(random_() % 12);
    for (int l = 0; l < lines; ++l) {
      // Mostly short lines, some of several thousand characters.
      const size_t size = random_() % 4 == 0 ? random_() % 5000 : random_() % 90;
      const size_t lineStart = d.bytes.size();
      while (d.bytes.size() - lineStart < size) {
        // A line starts with a word, so byte 26 never stands at its start.
        if (d.bytes.size() > lineStart) d.bytes += Pick(a_.separators);
        AddWord(d);
      }
      if (l + 1 < lines || random_() % 2) d.bytes += Pick(a_.lineEnds);
    }
    // The mark at a line's start ends the text: what follows is not checked.
    const bool lineStart = d.bytes.empty() || d.bytes.back() == '\n' || d.bytes.back() == '\r';
    if (lineStart && random_() % 3 == 0) d.bytes += "\x1A" "after the mark zqzq\r\n";
    return d;
  }

 private:
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[random_() % from.size()];
  }

  std::string Letters(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>('a' + random_() % 26);
    return out;
  }

  void AddWord(Document& d) {
    const auto kind = random_() % 20;
    if (kind == 0) {
      // Runs too long to be words: passed over, also across a cut.
      d.bytes += std::string(random_() % 2 ? 40 : 300, 'q');
      return;
    }
    if (kind > 4) {
      d.bytes += Pick(a_.known);
      return;
    }
    // "zq" and three letters made from a counter: a word no list holds.
    std::string word = "zq";
    for (unsigned n = counter_++, i = 0; i < 3; ++i, n /= 26) word += static_cast<char>('a' + n % 26);
    Span span{d.bytes.size(), word, ""};
    d.bytes += word;
    if (exited_) return;
    ++d.dialogs;
    switch (random_() % 6) {
      case 0: d.keys += "B"; break;
      case 1: d.keys += "I"; break;
      case 2: d.keys += "A"; break;
      case 3:
        if (random_() % 8 == 0) {
          d.keys += "E";
          exited_ = true;
          break;
        }
        [[fallthrough]];
      default: {
        // The same length or at least two shorter: a replacement that
        // changes a full piece by one would be dropped, by the length rule.
        const size_t n = random_() % 2 ? word.size() : 1 + random_() % (word.size() - 2);
        span.replacement = Letters(n);
        d.keys += "T{Ctrl+Home}" + span.replacement + "{Enter}";
        d.replaced.push_back(span);
      }
    }
  }

  const Alphabet& a_;
  std::mt19937 random_;
  unsigned counter_ = 0;
  bool exited_ = false;
};

std::string Expected(const Document& d) {
  std::string out = d.bytes;
  for (auto it = d.replaced.rbegin(); it != d.replaced.rend(); ++it) {
    out.replace(it->at, it->word.size(), it->replacement);
  }
  return out;
}

void RunRounds(const Alphabet& alphabet, unsigned seed, int rounds) {
  testing::ScratchFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  testing::WriteDictionary("dict", testing::DictionaryOf({"star", "stay", "stone", "table",
                                                          "cats", "dogs", "house", "word"}));
  RandomDocuments make(alphabet, seed);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const Document d = make.Make();
    folder.Write("letter.txt", d.bytes);
    folder.Write("dict.u", "");
    pc::HeadlessConsole console;
    ASSERT_TRUE(console.Type(d.keys));
    EXPECT_EQ(Korrekt3Main(console, {"letter.txt"}), 0);
    EXPECT_EQ(console.ExhaustedReads(), 0) << "more dialogs than the " << d.dialogs << " expected";
    EXPECT_EQ(console.PendingEvents(), 0u) << "fewer dialogs than the " << d.dialogs << " expected";
    ASSERT_EQ(folder.Read("letter.txt"), Expected(d)) << ::testing::PrintToString(d.bytes);
    ASSERT_EQ(folder.Read("letter.BAK"), d.bytes);
  }
}

TEST(DocumentProperty, OnlyTheReplacedWordsChangeInACodePage437Document) {
  const Alphabet cp437{
      {"star", "Stay", "STONE", "table", "cats", "dogs'", "house", "word's", "a", "I", "Boston"},
      {" ", "  ", "\t", ", ", ". ", "-", "0", "\"", "\x01", "\x7F", "\x1A", "\x80", "\xE9", "\xFF",
       "\r", " \r "},
      {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n"}};
  RunRounds(cp437, 17, 80);
}

}  // namespace
}  // namespace korrekt3
