// How a document's bytes are read as characters: the choice of encoding,
// the screen cells of a text and a replacement written back.
#include "korrekt3/run/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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

TEST(Encoding, ADocumentIsUtf8WhenItsSequencesOutnumberItsStrayBytes) {
  const std::string long_ascii(40000, 'a');
  std::string accents;
  for (int i = 0; i < 5000; ++i) accents += "caf\xC3\xA9 ";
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
      // A letter of today with a byte of an older program in it.
      {"caf\xC3\xA9 don\x92t", Encoding::Utf8},
      {"\xC3\xA9\xC3\xA9 \x92\x93", Encoding::Utf8},
      {"\xC3\xA9 \x92\x93", Encoding::Cp437},
      // Sequences cut by every read, a stray byte far on.
      {accents + "\x92" + long_ascii, Encoding::Utf8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecideEncoding(Source(c.bytes)), c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(EncodingOf(c.bytes), c.encoding) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(DecideEncoding(Source(long_ascii, 20000)), std::nullopt);
}

TEST(Encoding, TheSettingNamesOneOrLeavesTheChoiceToTheDocument) {
  struct Case {
    const char* value;
    std::optional<Encoding> encoding;
    bool warned;
  } cases[] = {
      {"utf-8", Encoding::Utf8, false},    {"UTF8", Encoding::Utf8, false},
      {"cp437", Encoding::Cp437, false},   {"CP437", Encoding::Cp437, false},
      {"cp1252", Encoding::Cp1252, false}, {"Windows-1252", Encoding::Cp1252, false},
      {"latin1", Encoding::Cp1252, false}, {"ISO-8859-1", Encoding::Cp1252, false},
      {nullptr, std::nullopt, false},      {"", std::nullopt, true},
      {"ebcdic", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    EXPECT_EQ(ParseEncodingSetting(c.value), c.encoding);
    const auto warning = EncodingSettingWarning(c.value);
    EXPECT_EQ(warning.has_value(), c.warned);
    if (warning) {
      EXPECT_NE(warning->find(std::string("'") + c.value + "'"), std::string::npos);
    }
  }
}

TEST(Encoding, AStrayByteIsItsWindows1252Character) {
  struct Case {
    Encoding encoding;
    std::string bytes;
    char32_t code;
    uint8_t length;
    bool stray;
  } cases[] = {
      {Encoding::Utf8, "\x92", U'\u2019', 1, true},
      {Encoding::Utf8, "\xE9t\xC3\xA9", U'\u00E9', 1, true},
      {Encoding::Utf8, "\xC3\xA9", U'\u00E9', 2, false},
      {Encoding::Utf8, "\x81", U'\u0081', 1, true},  // a byte Windows-1252 leaves free
      {Encoding::Cp1252, "\x80", U'\u20AC', 1, false},
      {Encoding::Cp1252, "\xC3\xA9", U'\u00C3', 1, false},
      {Encoding::Cp437, "\x82", U'\u00E9', 1, false},
  };
  for (const auto& c : cases) {
    const DocumentChar got = CharAt(c.encoding, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(got.code, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.bytes, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.stray, c.stray) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(ToUtf8(Encoding::Utf8, "don\x92t caf\xC3\xA9"), "don\u2019t caf\u00E9");
  EXPECT_EQ(ToUtf8(Encoding::Cp1252, "\x93\x80\xE9\x94"), "\u201C\u20AC\u00E9\u201D");
}

TEST(Encoding, EachCharacterTakesOneCell) {
  struct Case {
    std::string text, cells;
  } cases[] = {
      {"We don\u2019t know the caf\u00E9", "We don't know the caf\x82"},
      {"\u2018a\u2019 \u201Cb\u201D \u2013 \u2014 \u2026", "'a' \"b\" - - ."},
      {"\u00E9\u00EF\u00F1\u00FC \u00A7 \u00B0 \u00BD", "\x82\x8B\xA4\x81 \x15 \xF8 \xAB"},
      {"Rechnung-M\u00E4rz.prn", "Rechnung-M\x84rz.prn"},
      {"\u65E5\u672C", "\xFE\xFE"},     // no glyph and no plain form: the stand-in
      {"e\u0301t\u00E9", "\x82t\x82"},  // a letter and its mark take one cell
      // A stray byte is its Windows-1252 character: € has no cell, Ã shows as A.
      {"a\x80"
       "b\xC3",
       "a\xFE"
       "bA"},
      {"tab\there", "tab\there"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayCells(Encoding::Utf8, c.text), c.cells) << c.text;
  }
  EXPECT_EQ(CountCharacters(Encoding::Utf8, "a\x80\xC3\xA9"), 3);
  // Code page 437: the bytes are the cells.
  EXPECT_EQ(DisplayCells(Encoding::Cp437, "caf\xE9 \xC3\xA9"), "caf\xE9 \xC3\xA9");
  EXPECT_EQ(CountCharacters(Encoding::Cp437, "\xC3\xA9"), 2);
}

TEST(Encoding, AReplacementIsWrittenInTheDocumentsEncodingOrNotAtAll) {
  struct Case {
    Encoding encoding;
    std::string text;
    char32_t apostrophe;
    std::optional<std::string> bytes;
  } cases[] = {
      {Encoding::Utf8, "w\u00E9rld", 0, "w\xC3\xA9rld"},
      {Encoding::Utf8, "doesn't", U'\u2019', "doesn\xE2\x80\x99t"},
      {Encoding::Utf8, "doesn't", 0, "doesn't"},
      {Encoding::Utf8, "\u0141\u00F3d\u017A 5 \u20AC \U0001F600", 0,
       "\u0141\u00F3d\u017A 5 \u20AC \U0001F600"},
      {Encoding::Utf8, "bad \xC3", 0, std::nullopt},
      {Encoding::Cp437, "w\u00E9rld", 0, "w\x82rld"},
      {Encoding::Cp437, "doesn't", U'\u2019', "doesn't"},  // CP437 has no U+2019
      {Encoding::Cp437, "5 \u20AC", 0, std::nullopt},
      {Encoding::Cp1252, "c\u0153ur 5 \u20AC", 0, "c\x9Cur 5 \x80"},
      {Encoding::Cp1252, "doesn't", U'\u2019', "doesn\x92t"},
      {Encoding::Cp1252, "\u0141", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeText(c.encoding, c.text, c.apostrophe), c.bytes) << c.text;
  }
  EXPECT_TRUE(CanHold(Encoding::Utf8, U'\U0001F600'));
  EXPECT_FALSE(CanHold(Encoding::Cp437, U'\u20AC'));
  EXPECT_TRUE(CanHold(Encoding::Cp1252, U'\u20AC'));
}

}  // namespace
}  // namespace korrekt3
