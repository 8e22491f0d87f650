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

// A letter as typed in the entry (a code page 437 cell, or {U+...} for a
// character a UTF-8 keyboard sends) and as written; nothing written for one
// the document cannot hold (refused with a beep).
struct Typed {
  std::string key;
  std::string written;
};

// The bytes a word or separator is made of, by kind.
struct Alphabet {
  std::vector<std::string> known, separators, line_ends;
  std::vector<Typed> typed;  // besides a to z
  // Decorations of the words no list holds: a letter, an apostrophe
  // between letters (empty: none).
  std::string letter, apostrophe;
};

// Characters of a UTF-8 text (or bytes of a code page 437 one).
size_t Characters(const std::string& text, bool utf8) {
  if (!utf8) return text.size();
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

class RandomDocuments {
 public:
  RandomDocuments(const Alphabet& alphabet, bool utf8, unsigned seed)
      : a_(alphabet), utf8_(utf8), random_(seed) {}

  Document Make() {
    Document d;
    exited_ = false;
    strays_ = 0;
    // A UTF-8 letter with a byte of an older program in it stays UTF-8
    // while such bytes are fewer than its characters of two bytes or more.
    // A DOS letter has a byte above 127 that is no UTF-8.
    d.bytes += utf8_ ? "caf\u00E9\n" : "\x82\n";
    const int lines = static_cast<int>(random_() % 12);
    for (int l = 0; l < lines; ++l) {
      // Mostly short lines, some of several thousand characters.
      const size_t size = random_() % 4 == 0 ? random_() % 5000 : random_() % 90;
      const size_t line_start = d.bytes.size();
      while (d.bytes.size() - line_start < size) {
        // A line starts with a word, so byte 26 never stands at its start.
        if (d.bytes.size() > line_start) {
          const std::string& separator = Pick(a_.separators);
          const bool stray = utf8_ && separator == "\x80";
          d.bytes += stray && strays_++ > 0 ? std::string(" ") : separator;
        }
        AddWord(d);
      }
      if (l + 1 < lines || random_() % 2) d.bytes += Pick(a_.line_ends);
    }
    // The mark at a line's start ends the text: what follows is not checked.
    const bool line_start = d.bytes.empty() || d.bytes.back() == '\n' || d.bytes.back() == '\r';
    if (line_start && random_() % 3 == 0)
      d.bytes +=
          "\x1A"
          "after the mark zqzq\r\n";
    return d;
  }

 private:
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[random_() % from.size()];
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
    std::string tail;
    for (unsigned n = counter_++, i = 0; i < 3; ++i, n /= 26)
      tail += static_cast<char>('a' + n % 26);
    std::string word = "zq";
    if (!a_.letter.empty() && random_() % 3 == 0) word += a_.letter;
    const bool with_apostrophe = !a_.apostrophe.empty() && random_() % 4 == 0;
    word += with_apostrophe ? tail.substr(0, 2) + a_.apostrophe + tail.substr(2) : tail;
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
        // Any length the field takes, shorter or longer than the word: every
        // replacement is made, whatever the piece it lands in.
        const size_t characters = Characters(word, utf8_);
        const size_t n = random_() % 3 == 0 ? characters : 1 + random_() % 20;
        std::string cells;
        for (size_t i = 0; i < n; ++i) {
          if (with_apostrophe && i == 1 && n >= 3) {
            // Typed as "'", written as the word's own apostrophe.
            cells += '\'';
            span.replacement += a_.apostrophe;
          } else if (i > 0 && !a_.typed.empty() && random_() % 4 == 0) {
            const Typed& t = a_.typed[random_() % a_.typed.size()];
            cells += t.key;
            span.replacement += t.written;
          } else {
            const char letter = static_cast<char>('a' + random_() % 26);
            cells += letter;
            span.replacement += letter;
          }
        }
        d.keys += "T{Ctrl+Home}" + cells + "{Enter}";
        d.replaced.push_back(span);
      }
    }
  }

  const Alphabet& a_;
  bool utf8_;
  std::mt19937 random_;
  unsigned counter_ = 0;
  bool exited_ = false;
  int strays_ = 0;
};

std::string Expected(const Document& d) {
  std::string out = d.bytes;
  for (auto it = d.replaced.rbegin(); it != d.replaced.rend(); ++it) {
    out.replace(it->at, it->word.size(), it->replacement);
  }
  return out;
}

void RunRounds(const Alphabet& alphabet, bool utf8, unsigned seed, int rounds) {
  testing::ScratchFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  testing::WriteDictionary(
      folder.Full("dict"),
      testing::DictionaryOf({"star", "stay", "stone", "table", "cats", "dogs", "house", "word",
                             "cafe", "naive", "don't", "muller"}));
  RandomDocuments make(alphabet, utf8, seed);
  size_t replaced = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const Document d = make.Make();
    folder.Write("letter.txt", d.bytes);
    folder.Write("dict.u", "");
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    ASSERT_TRUE(console.Type(d.keys));
    EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
    EXPECT_EQ(console.ExhaustedReads(), 0) << "more dialogs than the " << d.dialogs << " expected";
    EXPECT_EQ(console.PendingEvents(), 0u) << "fewer dialogs than the " << d.dialogs << " expected";
    ASSERT_EQ(folder.Read("letter.txt"), Expected(d)) << ::testing::PrintToString(d.bytes);
    ASSERT_EQ(folder.Read("letter.BAK"), d.bytes);
    replaced += d.replaced.size();
  }
  EXPECT_GT(replaced, 100u) << "the rounds replaced too few words to show much";
}

TEST(DocumentProperty, OnlyTheReplacedWordsChangeInACodePage437Document) {
  const Alphabet cp437{
      {"star", "Stay", "STONE", "table", "cats", "dogs'", "house", "word's", "a", "I", "Boston"},
      {" ", "  ", "\t", ", ", ". ", "-", "0", "\"", "\x01", "\x7F", "\x1A", "\x80", "\xE9", "\xFF",
       "\r", " \r "},
      {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n"},
      // What code page 437 cannot hold is refused, never written as
      // something else.
      {{"\x82", "\x82"}, {"{U+20AC}", ""}, {"{U+0141}", ""}},
      "",
      ""};
  RunRounds(cp437, false, 17, 80);
}

TEST(DocumentProperty, OnlyTheReplacedWordsChangeInAUtf8Document) {
  const Alphabet utf8{
      {"star", "caf\u00E9", "na\u00EFve", "don\u2019t", "M\u00FCller's", "DON\u02BCT", "a", "I",
       "\u65E5\u672C\u8A9E", "\u041F\u0440\u0438\u0432\u0435\u0442", "Boston"},
      {" ", "\t", ", ", "\u2014", " \u2013 ", "\u201C", "\u201D ", " \u2019 ", "\u2018", "\u2026",
       "\u00A0", "\x01", "\x7F", "\x1A", "\r", "0", "\x80"},
      {"\n", "\r\n", "\r", "\n\n"},
      {{"\x82", "\u00E9"},
       {"\x81", "\u00FC"},
       {"\xA4", "\u00F1"},
       {"\xE1", "\u00DF"},
       {"{U+20AC}", "\u20AC"},
       {"{U+0141}", "\u0141"},
       {"{U+0153}", "\u0153"},
       {"{U+2019}", "\u2019"},
       {"{U+0416}", "\u0416"},
       {"{U+1F600}", "\U0001F600"}},
      "\u00E9",
      "\u2019"};
  RunRounds(utf8, true, 23, 80);
}

}  // namespace
}  // namespace korrekt3
