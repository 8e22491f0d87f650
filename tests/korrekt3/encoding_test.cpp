// How a document's bytes are read as characters: the choice of encoding,
// the screen cells of a text and a replacement written back.
#include "korrekt3/run/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korrekt3 {
namespace {

// A source of the bytes in reads of at most seven, failing at fail.
ByteSource Source(const std::string& bytes, size_t fail = std::string::npos) {
  return [bytes, fail, at = size_t{0}](char* data, size_t count) mutable -> long {
    if (at >= fail) return -1;
    count = std::min({count, bytes.size() - at, size_t{7}});
    std::copy_n(bytes.begin() + static_cast<long>(at), count, data);
    at += count;
    return static_cast<long>(count);
  };
}

TEST(Encoding, ADocumentIsUtf8OnlyWhenAllOfItIs) {
  const std::string long_ascii(40000, 'a');
  struct Case {
    std::string bytes;
    Encoding encoding;
  } cases[] = {
      {"", Encoding::Utf8},
      {"plain ASCII\r\n", Encoding::Utf8},
      {"caf\xC3\xA9 \xE2\x80\x99 \xF0\x9F\x98\x80", Encoding::Utf8},
      {"caf\xE9\r\n", Encoding::Cp437},  // a DOS file with a byte above 127
      {"cut at the end \xC3", Encoding::Cp437},
      {"over-long \xC0\xAF", Encoding::Cp437},
      {"surrogate \xED\xA0\x80", Encoding::Cp437},
      {long_ascii + "\xE9", Encoding::Cp437},  // far past the first buffer
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecideEncoding(Source(c.bytes)), c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(EncodingOf(c.bytes), c.encoding) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(DecideEncoding(Source(long_ascii, 20000)), std::nullopt);
}

TEST(Encoding, TheSettingNamesOneOrLeavesTheChoiceToTheDocument) {
  EXPECT_EQ(ParseEncodingSetting("utf-8"), Encoding::Utf8);
  EXPECT_EQ(ParseEncodingSetting("UTF8"), Encoding::Utf8);
  EXPECT_EQ(ParseEncodingSetting("cp437"), Encoding::Cp437);
  EXPECT_EQ(ParseEncodingSetting("CP437"), Encoding::Cp437);
  EXPECT_EQ(ParseEncodingSetting(nullptr), std::nullopt);
  EXPECT_EQ(ParseEncodingSetting(""), std::nullopt);
  EXPECT_EQ(ParseEncodingSetting("latin1"), std::nullopt);
}

TEST(Encoding, EachCharacterTakesOneCell) {
  struct Case {
    std::string text, cells;
  } cases[] = {
      {"We don\u2019t know the caf\u00E9", "We don't know the caf\x82"},
      {"\u2018a\u2019 \u201Cb\u201D \u2013 \u2014 \u2026", "'a' \"b\" - - ."},
      {"\u00E9\u00EF\u00F1\u00FC \u00A7 \u00B0 \u00BD", "\x82\x8B\xA4\x81 \x15 \xF8 \xAB"},
      {"Rechnung-M\u00E4rz.prn", "Rechnung-M\x84rz.prn"},
      {"\u65E5\u672C", "\xFE\xFE"},  // no glyph and no plain form: the stand-in
      {"a\x80"
       "b\xC3",
       "a\xFE"
       "b\xFE"},  // a byte that is no character: one stand-in
      {"tab\there", "tab\there"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayCells(Encoding::Utf8, c.text), c.cells) << c.text;
    EXPECT_EQ(CountCharacters(Encoding::Utf8, c.text), c.cells.size()) << c.text;
  }
  // Code page 437: the bytes are the cells.
  EXPECT_EQ(DisplayCells(Encoding::Cp437, "caf\xE9 \xC3\xA9"), "caf\xE9 \xC3\xA9");
  EXPECT_EQ(CountCharacters(Encoding::Cp437, "\xC3\xA9"), 2);
}

TEST(Encoding, AReplacementIsWrittenInTheDocumentsEncoding) {
  struct Case {
    Encoding encoding;
    std::string cells;
    char32_t apostrophe;
    std::string bytes;
  } cases[] = {
      {Encoding::Utf8, "w\x82rld", 0, "w\xC3\xA9rld"},
      {Encoding::Utf8, "doesn't", U'\u2019', "doesn\xE2\x80\x99t"},
      {Encoding::Utf8, "doesn't", 0, "doesn't"},
      {Encoding::Utf8, "\x81\xA4\xFF", 0, "\xC3\xBC\xC3\xB1\xC2\xA0"},
      {Encoding::Cp437, "w\x82rld", 0, "w\x82rld"},
      {Encoding::Cp437, "doesn't", U'\u2019', "doesn't"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeCells(c.encoding, c.cells, c.apostrophe), c.bytes) << c.cells;
  }
  // Whatever the cells, UTF-8 comes out valid UTF-8.
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_EQ(EncodingOf(EncodeCells(Encoding::Utf8, every, U'\u2019')), Encoding::Utf8);
}

}  // namespace
}  // namespace korrekt3
