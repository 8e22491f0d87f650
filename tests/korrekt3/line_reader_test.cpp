// The reader's pieces and line ends, and the word cutter, on small byte
// strings.
#include "korrekt3/run/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/next_word.h"

namespace korrekt3 {
namespace {

// Makes line ends visible, so that an expected piece can be written as "one|\\r\\n" and a failure
// message shows which end was found.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

struct ReadOut {
  // Each piece as its text, "|", its end ("\r\n" as \r\n), and "+" when the
  // line goes on; then "<end>", "<mark>" or "<error>".
  std::vector<std::string> pieces;
  // One entry for each piece but none for the closing marker, so pieces is longer than info and
  // texts by one.
  std::vector<Piece> info;
  std::vector<std::string> texts;  // as read
  std::string written;             // every piece with its end, then what CopyRest hands on
};

// whole_reads: each read fills the buffer as a file does; else small
// reads, so pieces and line ends fall across the buffer's edge.
ReadOut ReadAll(const std::string& bytes, LineEnds ends = LineEnds::AsRead,
                Encoding encoding = Encoding::Cp437, bool whole_reads = false) {
  size_t at = 0;
  LineReader reader(
      [&](char* data, size_t count) {
        count = std::min<size_t>({count, bytes.size() - at, whole_reads ? count : 7 + at % 5});
        std::copy(bytes.begin() + static_cast<long>(at),
                  bytes.begin() + static_cast<long>(at + count), data);
        at += count;
        return static_cast<long>(count);
      },
      encoding, ends);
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
    const std::string_view t(text, piece.length), e(piece.end, piece.end_length);
    out.pieces.push_back(Escaped(t) + "|" + Escaped(e) + (piece.line_goes_on ? "+" : ""));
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

// With LineEnds::AsRead nothing may be lost or changed: "\r", "\n" and "\r\n" each end a line and
// are kept as found, and a last line without an end gets none. The byte \x1A ends the document
// only at the start of a line; inside a line it is ordinary text.
TEST(LineReader, KeepsEachLineWithItsOwnEnd) {
  // 241 characters just fill a piece. good47 has 47 * 5 = 235, so "wonderful" would reach 244 and
  // has to move to the next piece.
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
      {"one\n\x1A"
       "after\n",
       {"one|\\n", "<mark>"}},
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
    // Joined again, the pieces must equal the input byte for byte, including the part behind an
    // end mark.
    EXPECT_EQ(out.written, c.bytes);
  }
}

// With LineEnds::CrLf each piece is given "\r\n", even a last line that had no end and a piece cut
// from a long line. Stray "\r" bytes vanish, so "o\rne\r\r\n" reads as "one", and \x1A inside a
// line breaks it in two.
TEST(LineReader, GivesTheDosFormOnRequest) {
  const std::string k241(241, 'x'), good47 = Repeat("good ", 47);
  struct Case {
    std::string bytes;
    std::vector<std::string> pieces;
    // Spelled out for each case because this form differs from the input. An end mark with nothing
    // behind it is dropped, while one with a tail is handed on together with the tail.
    std::string written;
  } cases[] = {
      {"one\ntwo", {"one|\\r\\n", "two|\\r\\n", "<end>"}, "one\r\ntwo\r\n"},
      {"o\rne\r\r\n", {"one|\\r\\n", "<end>"}, "one\r\n"},
      {"on\x1A"
       "e\n",
       {"on|\\r\\n", "e|\\r\\n", "<end>"},
       "on\r\ne\r\n"},
      {"one\n\x1A", {"one|\\r\\n", "<mark>"}, "one\r\n"},
      {"one\n\x1A"
       "tail",
       {"one|\\r\\n", "<mark>"},
       "one\r\n\x1A"
       "tail"},
      {k241 + "\r\n", {k241 + "|\\r\\n", "<end>"}, k241 + "\r\n"},
      {good47 + "wonderful news.\n",
       {good47 + "|\\r\\n+", "wonderful news.|\\r\\n", "<end>"},
       good47 + "\r\nwonderful news.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const ReadOut out = ReadAll(c.bytes, LineEnds::CrLf);
    EXPECT_EQ(out.pieces, c.pieces);
    EXPECT_EQ(out.written, c.written);
  }
}

// In UTF-8 a piece holds 241 characters, whatever their bytes, and never
// ends inside one.
TEST(LineReader, CountsCharactersInUtf8) {
  // The letter takes two bytes, so k241 is 482 bytes long and still fits in one piece.
  const std::string e = "\xC3\xA9", k241 = Repeat(e, 241);
  struct Case {
    std::string bytes;
    std::vector<std::string> pieces;
  } cases[] = {
      {k241 + "\n", {k241 + "|\\n", "<end>"}},
      // 120 times "é " and one more "éé" stand across character 241.
      {Repeat(e + " ", 120) + e + e + " x\n",
       {Repeat(e + " ", 120) + "|+", e + e + " x|\\n", "<end>"}},
      {k241 + e + "\r", {k241 + "|+", e + "|\\r", "<end>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const ReadOut out = ReadAll(c.bytes, LineEnds::AsRead, Encoding::Utf8);
    EXPECT_EQ(out.pieces, c.pieces);
    EXPECT_EQ(out.written, c.bytes);
  }
  // The first piece holds 120 letters and 120 spaces, which is 360 bytes. The second must start at
  // column 240, because columns count characters and not bytes.
  const ReadOut columns =
      ReadAll(Repeat(e + " ", 120) + e + e + " x\n", LineEnds::AsRead, Encoding::Utf8);
  ASSERT_EQ(columns.info.size(), 2u);
  EXPECT_EQ(columns.info[1].column, 240u);
}

TEST(LineReader, NumbersTheLinesAndCountsColumnsAcrossPieces) {
  const std::string good47 = Repeat("good ", 47);
  const ReadOut out = ReadAll("a\r\n" + good47 + "wonderful\rb\n");
  ASSERT_EQ(out.info.size(), 4u);
  const std::pair<uint32_t, uint32_t> expected[] = {{1, 0}, {2, 0}, {2, 235}, {3, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out.info[i].line_number, expected[i].first) << i;
    EXPECT_EQ(out.info[i].column, expected[i].second) << i;
  }
}

// Random documents of every shape come back whole, in pieces of at most
// 241 characters that end between words.
// The words the cutter finds in text, as their lookup keys.
std::vector<std::string> Keys(Encoding encoding, const std::string& text, bool inside_run) {
  std::vector<std::string> keys;
  ScanPosition scan;
  // Tells the cutter that the text begins in the middle of a run cut by the piece limit. In 241
  // times x and then "yz", the second piece is "yz", which would pass for a word without this,
  // though the whole run is too long to be one.
  scan.inside_run = inside_run;
  FoundWord word;
  while (NextWord(encoding, text.data(), static_cast<uint16_t>(text.size()), scan, word)) {
    keys.emplace_back(word.key, word.key_length);
  }
  return keys;
}

// Random documents of every shape come back whole, in pieces of at most
// 241 characters that hold exactly the words of their whole line: no word
// is ever cut in two.
TEST(LineReader, AnyDocumentComesBackWhole) {
  std::mt19937 random(11);
  const std::vector<std::string> cp437 = {"a",
                                          "b'",
                                          " ",
                                          "-",
                                          "\r",
                                          "\n",
                                          "\r\n",
                                          "\t",
                                          "\x1A",
                                          "\x01",
                                          "\xE9",
                                          std::string(300, 'w'),
                                          std::string(40, 'q')};
  std::vector<std::string> utf8 = {"a",
                                   "b'",
                                   " ",
                                   "\r",
                                   "\n",
                                   "\r\n",
                                   "\x1A",
                                   "\u00E9",
                                   "\u2019",
                                   "\u2014",
                                   "\u65E5",
                                   "\u00A0",
                                   "\xC3",
                                   "\x80",
                                   std::string(300, 'w'),
                                   Repeat("\u00FC", 100)};
  const struct {
    Encoding encoding;
    const std::vector<std::string>& parts;
  } kinds[] = {{Encoding::Cp437, cp437}, {Encoding::Utf8, utf8}};
  for (const auto& kind : kinds) {
    int cuts = 0;
    for (int round = 0; round < 300; ++round) {
      std::string doc;
      const size_t size = random() % 4000;
      const size_t spread = 1u << (random() % 8);  // few line ends to many
      while (doc.size() < size) {
        const std::string& part = kind.parts[random() % kind.parts.size()];
        const bool end = part == "\r" || part == "\n" || part == "\r\n";
        if (end && random() % spread != 0) continue;
        doc += part;
      }
      SCOPED_TRACE(round);
      const ReadOut out = ReadAll(doc, LineEnds::AsRead, kind.encoding);
      ASSERT_EQ(out.written, doc);
      // The same pieces, counted alike, whatever the reads.
      const ReadOut whole = ReadAll(doc, LineEnds::AsRead, kind.encoding, true);
      ASSERT_EQ(whole.pieces, out.pieces);
      for (size_t i = 0; i < out.info.size(); ++i) {
        ASSERT_EQ(whole.info[i].column, out.info[i].column) << i;
        ASSERT_EQ(whole.info[i].line_number, out.info[i].line_number) << i;
        ASSERT_EQ(whole.info[i].starts_in_run, out.info[i].starts_in_run) << i;
      }
      std::string line;
      std::vector<std::string> piece_keys;
      for (size_t i = 0; i < out.info.size(); ++i) {
        const std::string& text = out.texts[i];
        ASSERT_LE(text.size(), kind.encoding == Encoding::Cp437 ? 241u : 4 * 241u);
        line += text;
        for (const std::string& key : Keys(kind.encoding, text, out.info[i].starts_in_run)) {
          piece_keys.push_back(key);
        }
        if (out.info[i].line_goes_on) {
          ASSERT_FALSE(text.empty());
          ++cuts;
          continue;
        }
        ASSERT_EQ(piece_keys, Keys(kind.encoding, line, false)) << testing::PrintToString(line);
        line.clear();
        piece_keys.clear();
      }
    }
    EXPECT_GT(cuts, 100);
  }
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
  // Asked again after a failure, the reader must not report the end of the document, which a
  // caller would take for a complete read.
  EXPECT_EQ(reader.ReadPiece(line, piece), LineResult::Error);
}

// Every word of the line as "start:word".
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  uint16_t scan = 0, start = 0;
  // Eight extra bytes filled with '#' lie behind the size the cutter may use. The check after the
  // loop finds any write past kWordBufferSize.
  char word[kWordBufferSize + 8];
  for (char& c : word) c = '#';
  auto n = static_cast<uint16_t>(text.size());
  while (uint16_t len = NextWord(text.data(), n, scan, start, word)) {
    EXPECT_EQ(word[len], 0);
    // The scan position must stop directly behind the word, since the next call starts from there.
    EXPECT_EQ(scan, start + len);
    out.push_back(std::to_string(start) + ":" + std::string(word, len));
  }
  for (size_t i = kWordBufferSize; i < sizeof word; ++i) EXPECT_EQ(word[i], '#');
  return out;
}

// Apostrophes before a word are skipped, but those inside or after it belong to it. Digits,
// hyphens and the bytes above ASCII separate words here. A word has at most 32 characters: a run
// of 33 is passed over whole, and an apostrophe counts too, so 32 letters and "'" give nothing.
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

// Every word of a UTF-8 line as "column:key|shown", the key being what the
// dictionary looks up and shown the word as written, in UTF-8.
std::vector<std::string> Utf8Words(const std::string& text) {
  std::vector<std::string> out;
  ScanPosition scan;
  FoundWord word;
  const auto n = static_cast<uint16_t>(text.size());
  while (NextWord(Encoding::Utf8, text.data(), n, scan, word)) {
    EXPECT_EQ(word.key[word.key_length], 0);
    EXPECT_EQ(word.shown[word.shown_length], 0);
    out.push_back(std::to_string(word.column) + ":" + std::string(word.key, word.key_length) + "|" +
                  std::string(word.shown, word.shown_length));
  }
  return out;
}

TEST(NextWord, CutsAndFoldsUtf8Words) {
  const std::string e = "\xC3\xA9";
  struct Case {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"don\u2019t it\u2019s dogs\u2019 \u02BCtis",
       {"0:don't|don\u2019t", "6:it's|it\u2019s", "11:dogs|dogs", "18:tis|tis"}},
      {"can\u02BCt rock\u2019n\u2019roll",
       {"0:can't|can\u02BCt", "6:rock'n'roll|rock\u2019n\u2019roll"}},
      {"caf\u00E9 na\u00EFve M\u00FCller's r\u00E9sum\u00E9",
       {"0:cafe|caf\u00E9", "5:naive|na\u00EFve", "11:Muller's|M\u00FCller's",
        "20:resume|r\u00E9sum\u00E9"}},
      {"Stra\u00DFe \u0152uvre Erd\u0151s",
       {"0:Strasse|Stra\u00DFe", "7:OEuvre|\u0152uvre", "13:Erdos|Erd\u0151s"}},
      // Letters with no plain form: the word is passed over whole.
      {"\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C ok", {"10:ok|ok"}},
      {"Moskva-\u041C\u043E\u0441\u043A\u0432\u0430 ab\u0434", {"0:Moskva|Moskva"}},
      // A stray byte is its Windows-1252 character: € and ¯ separate words,
      // À is a letter, ’ an apostrophe.
      {"ab\x80"
       "cd ab\xC0\xAF"
       "cd",
       {"0:ab|ab", "3:cd|cd", "6:abA|ab\u00C0", "10:cd|cd"}},
      {"don\x92t caf\xE9", {"0:don't|don\u2019t", "6:cafe|caf\u00E9"}},
      {"\u201Cquoted\u201D \u2014 a\u00A0b\u2026", {"1:quoted|quoted", "11:a|a", "13:b|b"}},
      // A combining accent belongs to its letter.
      {"cafe\u0301 x", {"0:cafe|cafe\u0301", "6:x|x"}},
      // The length limit counts characters.
      {Repeat(e, 32) + " " + Repeat(e, 33) + " z",
       {"0:" + std::string(32, 'e') + "|" + Repeat(e, 32), "67:z|z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Words(c.line), c.words) << c.line;

  // The apostrophe a word is written with, for writing a replacement back.
  ScanPosition scan;
  FoundWord word;
  const std::string line = "it's don\u2019t can\u02BCt";
  const auto n = static_cast<uint16_t>(line.size());
  const char32_t expected[] = {0, U'\u2019', U'\u02BC'};
  for (char32_t apostrophe : expected) {
    ASSERT_TRUE(NextWord(Encoding::Utf8, line.data(), n, scan, word));
    EXPECT_EQ(word.apostrophe, apostrophe);
  }
}

// The memory key the cutter makes as it goes is the key of the word's
// lookup form, for random words of every length, case and ending; a word
// of plain letters the memory can hold gets one.
TEST(NextWord, MakesTheMemoryKeyOfTheLookupWord) {
  std::mt19937 random(32);
  const std::string parts[] = {"a", "Z", "q", "'",      "'s",      "'S",
                               "s", " ", "-", "\u00E9", "\u2019t", "kKkKkKkKkKkK"};
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const size_t size = random() % 60;
    while (line.size() < size) line += parts[random() % std::size(parts)];
    for (const Encoding encoding : {Encoding::Cp437, Encoding::Utf8}) {
      ScanPosition scan;
      FoundWord word;
      while (NextWord(encoding, line.data(), static_cast<uint16_t>(line.size()), scan, word)) {
        const std::string_view key(word.key, word.key_length);
        const WordMemory::Key expected = WordMemory::MakeKey(MakeLookupWord(key));
        const WordMemory::Key& made = word.memory_key;
        if (!made.Usable()) {
          const bool plain = key == std::string_view(line).substr(word.start, word.length);
          ASSERT_FALSE(plain && expected.Usable() && key.size() <= WordMemory::kLongest) << key;
          continue;
        }
        ASSERT_EQ(made.low, expected.low) << key;
        ASSERT_EQ(made.high, expected.high) << key;
        ASSERT_EQ(made.hash, expected.hash) << key;
      }
    }
  }
}

// The fast path and the plain one give the word check the same words:
// passing over the known words first, random lines in both encodings leave
// exactly the words the cutter finds that are not accepted at once, at the
// same places.
TEST(NextWord, KnownWordsGoByAsTheCheckWouldAcceptThem) {
  std::mt19937 random(7);
  const std::string parts[] = {
      "dog",         "Dog's",  "cat",    "a",      "I'",      "  ",     ", ",
      "x'y'",        "'",      "-",      "\u00E9", "\u2019s", "\xE9",   "kKkKkKkKkKkKkK",
      "kkkkkkkkkkk", "\u201C", "\u201D", "\u2014", "\u2018",  "\u20AC", "\xE2\x80",
      ". ",          ".",      ":",      "/",      "@",       "7",      "\t",
      "https://",    "www.",   "_",      "+",      "~",       "\\"};
  DictionaryEngine engine;
  engine.Found = WordMemory(8);
  for (const std::string& w : {std::string("dog"), std::string("cat"), std::string("x'y"),
                               std::string(25, 'k'), std::string(14, 'k')}) {
    engine.Found.Add(w);
  }
  struct Left {
    uint16_t start, column;
    std::string key;
    bool operator==(const Left&) const = default;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const size_t size = random() % 80;
    while (line.size() < size) line += parts[random() % std::size(parts)];
    const auto n = static_cast<uint16_t>(line.size());
    for (const Encoding encoding : {Encoding::Cp437, Encoding::Utf8}) {
      for (const bool inside_run : {false, true}) {
        std::vector<Left> plain, fast;
        ScanPosition scan;
        scan.inside_run = inside_run;
        FoundWord word;
        while (NextWord(encoding, line.data(), n, scan, word)) {
          const std::string_view key(word.key, word.key_length);
          if (!AcceptedAtOnce(engine, key))
            plain.push_back({word.start, word.column, std::string(key)});
        }
        scan = ScanPosition{};
        scan.inside_run = inside_run;
        for (;;) {
          SkipKnownWords(encoding, line.data(), n, scan, engine.Found);
          if (!NextWord(encoding, line.data(), n, scan, word)) break;
          const std::string_view key(word.key, word.key_length);
          if (!AcceptedAtOnce(engine, key))
            fast.push_back({word.start, word.column, std::string(key)});
        }
        ASSERT_TRUE(fast == plain) << testing::PrintToString(line);
      }
    }
  }
}

// Only "one t" is given, so the second word ends after its first letter although the array goes on
// with "wo".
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
