// The reader's pieces and line ends, and the word cutter, on small byte
// strings.
#include "korrekt3/run/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "korrekt3/run/next_word.h"

namespace korrekt3 {
namespace {

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

struct ReadOut {
  // Each piece as its text, "|", its end ("\r\n" as \r\n), and "+" when the
  // line goes on; then "<end>", "<mark>" or "<error>".
  std::vector<std::string> pieces;
  std::vector<Piece> info;
  std::vector<std::string> texts;  // as read
  std::string written;  // every piece with its end, then what CopyRest hands on
};

ReadOut ReadAll(const std::string& bytes, LineEnds ends = LineEnds::AsRead) {
  size_t at = 0;
  LineReader reader(
      [&](char* data, size_t count) {
        // Small reads, so pieces and line ends fall across the buffer's edge.
        count = std::min<size_t>({count, bytes.size() - at, 7 + at % 5});
        std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count), data);
        at += count;
        return static_cast<long>(count);
      },
      Encoding::Cp437, ends);
  ReadOut out;
  char text[kLineBufferSize];
  for (;;) {
    Piece piece;
    LineResult r = reader.ReadPiece(text, piece);
    if (r == LineResult::Error) {
      out.pieces.push_back("<error>");
      break;
    }
    if (r == LineResult::End) {
      out.pieces.push_back(reader.EndedAtMark() ? "<mark>" : "<end>");
      reader.CopyRest([&out](const char* data, size_t count) {
        out.written.append(data, count);
        return true;
      });
      break;
    }
    EXPECT_EQ(text[piece.length], 0);
    const std::string_view t(text, piece.length), e(piece.end, piece.endLength);
    out.pieces.push_back(Escaped(t) + "|" + Escaped(e) + (piece.lineGoesOn ? "+" : ""));
    out.info.push_back(piece);
    out.texts.emplace_back(t);
    out.written += std::string(t) + std::string(e);
  }
  return out;
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(LineReader, KeepsEachLineWithItsOwnEnd) {
  const std::string k241(241, 'x'), good47 = Repeat("good ", 47);
  struct Case {
    std::string bytes;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {"<end>"}},
      {"one\r\ntwo\n", {"one|\\r\\n", "two|\\n", "<end>"}},
      {"a\rb\r\n\r", {"a|\\r", "b|\\r\\n", "|\\r", "<end>"}},
      {"last", {"last|", "<end>"}},
      {"\n\n", {"|\\n", "|\\n", "<end>"}},
      {"one\n\x1A" "after\n", {"one|\\n", "<mark>"}},
      {"in\x1Aside\x01\t\xFF\n", {"in\x1Aside\x01\t\xFF|\\n", "<end>"}},
      {"\x1A", {"<mark>"}},
      {"\r\x1A", {"|\\r", "<mark>"}},
      {std::string("n\0l\n", 4), {std::string("n\0l|\\n", 6), "<end>"}},
      // Exactly full: the line end that follows is its own, no empty line.
      {k241 + "\r\n", {k241 + "|\\r\\n", "<end>"}},
      {k241 + " z", {k241 + "|+", " z|", "<end>"}},
      // Cut before the word that does not fit, never inside it.
      {good47 + "wonderful news.\n", {good47 + "|+", "wonderful news.|\\n", "<end>"}},
      // One run of letters, no word anyway: cut where it is full.
      {k241 + "yz\n", {k241 + "|+", "yz|\\n", "<end>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const ReadOut out = ReadAll(c.bytes);
    EXPECT_EQ(out.pieces, c.pieces);
    EXPECT_EQ(out.written, c.bytes);
  }
}

TEST(LineReader, GivesTheDosFormOnRequest) {
  const std::string k241(241, 'x'), good47 = Repeat("good ", 47);
  struct Case {
    std::string bytes;
    std::vector<std::string> pieces;
    std::string written;
  } cases[] = {
      {"one\ntwo", {"one|\\r\\n", "two|\\r\\n", "<end>"}, "one\r\ntwo\r\n"},
      {"o\rne\r\r\n", {"one|\\r\\n", "<end>"}, "one\r\n"},
      {"on\x1A" "e\n", {"on|\\r\\n", "e|\\r\\n", "<end>"}, "on\r\ne\r\n"},
      {"one\n\x1A", {"one|\\r\\n", "<mark>"}, "one\r\n"},
      {"one\n\x1A" "tail", {"one|\\r\\n", "<mark>"}, "one\r\n\x1A" "tail"},
      {k241 + "\r\n", {k241 + "|\\r\\n", "<end>"}, k241 + "\r\n"},
      {good47 + "wonderful news.\n", {good47 + "|\\r\\n+", "wonderful news.|\\r\\n", "<end>"},
       good47 + "\r\nwonderful news.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const ReadOut out = ReadAll(c.bytes, LineEnds::CrLf);
    EXPECT_EQ(out.pieces, c.pieces);
    EXPECT_EQ(out.written, c.written);
  }
}

TEST(LineReader, NumbersTheLinesAndCountsColumnsAcrossPieces) {
  const std::string good47 = Repeat("good ", 47);
  const ReadOut out = ReadAll("a\r\n" + good47 + "wonderful\rb\n");
  ASSERT_EQ(out.info.size(), 4u);
  const std::pair<uint32_t, uint32_t> expected[] = {{1, 0}, {2, 0}, {2, 235}, {3, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out.info[i].lineNumber, expected[i].first) << i;
    EXPECT_EQ(out.info[i].column, expected[i].second) << i;
  }
}

// Random documents of every shape come back whole, in pieces of at most
// 241 characters that end between words.
TEST(LineReader, AnyDocumentComesBackWhole) {
  std::mt19937 random(11);
  const std::string parts[] = {"a", "b'", " ", "-", "\r", "\n", "\r\n", "\t", "\x1A", "\x01", "\xE9",
                               std::string(300, 'w'), std::string(40, 'q')};
  int cuts = 0;
  for (int round = 0; round < 300; ++round) {
    std::string doc;
    const size_t size = random() % 4000;
    const size_t spread = 1u << (random() % 8);  // few line ends to many
    while (doc.size() < size) {
      const std::string& part = parts[random() % std::size(parts)];
      const bool end = part == "\r" || part == "\n" || part == "\r\n";
      if (end && random() % spread != 0) continue;
      doc += part;
    }
    SCOPED_TRACE(round);
    const ReadOut out = ReadAll(doc);
    ASSERT_EQ(out.written, doc);
    for (size_t i = 0; i < out.info.size(); ++i) {
      const std::string& text = out.texts[i];
      ASSERT_LE(text.size(), 241u);
      if (!out.info[i].lineGoesOn) continue;
      ASSERT_LT(i + 1, out.info.size());
      const std::string& next = out.texts[i + 1];
      ASSERT_FALSE(text.empty() || next.empty());
      const auto isWord = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '\''; };
      const bool between = !isWord(text.back()) || !isWord(next[0]) || out.info[i + 1].startsInRun;
      EXPECT_TRUE(between) << text << " / " << next;
      ++cuts;
    }
  }
  EXPECT_GT(cuts, 100);
}

TEST(LineReader, LongInputAcrossManyBuffers) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  const ReadOut out = ReadAll(bytes);
  ASSERT_EQ(out.pieces.size(), 5001u);
  EXPECT_EQ(out.pieces[4321], "line 4321|\\r\\n");
  EXPECT_EQ(out.pieces.back(), "<end>");
}

TEST(LineReader, ReadFailureIsAnErrorAndStaysOne) {
  pc::File file = pc::DiskFiles().Open("/proc/self/mem", pc::Access::Read);
  ASSERT_TRUE(file.IsOpen());  // reading offset 0 fails
  LineReader reader(file);
  char line[kLineBufferSize];
  Piece piece;
  EXPECT_EQ(reader.ReadPiece(line, piece), LineResult::Error);
  EXPECT_EQ(reader.ReadPiece(line, piece), LineResult::Error);
}

// Every word of the line as "start:word".
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  uint16_t scan = 0, start = 0;
  char word[kWordBufferSize + 8];
  for (char& c : word) c = '#';
  auto n = static_cast<uint16_t>(text.size());
  while (uint16_t len = NextWord(text.data(), n, scan, start, word)) {
    EXPECT_EQ(word[len], 0);
    EXPECT_EQ(scan, start + len);
    out.push_back(std::to_string(start) + ":" + std::string(word, len));
  }
  for (size_t i = kWordBufferSize; i < sizeof word; ++i) EXPECT_EQ(word[i], '#');
  return out;
}

TEST(NextWord, CutsWordsAsTheCheckerSeesThem) {
  const std::string k32(32, 'a'), k33(33, 'b');
  struct Case {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" 12 -- ", {}},
      {"don't 'tis dogs'", {"0:don't", "7:tis", "11:dogs'"}},
      {"e-mail A4 re-enter", {"0:e", "2:mail", "7:A", "10:re", "13:enter"}},
      {"caf\xE9 na\xEFve", {"0:caf", "5:na", "8:ve"}},
      {"''a''", {"2:a''"}},
      {"x " + k32 + " y", {"0:x", "2:" + k32, "35:y"}},
      {"x " + k33 + " y", {"0:x", "36:y"}},
      {k32 + "'", {}},
      {"Mixed CASE", {"0:Mixed", "6:CASE"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.line;
}

TEST(NextWord, StopsAtTheGivenLength) {
  const char line[] = "one two";
  uint16_t scan = 0, start = 0;
  char word[kWordBufferSize];
  EXPECT_EQ(NextWord(line, 5, scan, start, word), 3);
  EXPECT_EQ(NextWord(line, 5, scan, start, word), 1);
  EXPECT_STREQ(word, "t");
  EXPECT_EQ(NextWord(line, 5, scan, start, word), 0);
}

}  // namespace
}  // namespace korrekt3
