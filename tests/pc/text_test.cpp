/*
 * Checks how text moves between UTF-8, CP437 and CP1252, how it is reduced to one display cell a
 * character, and how letters fold to plain ones for a lookup. Most tests run a table of cases
 * through one or two functions and name the failing row. The decoder is also held against a second
 * rule written from the definition and against every code point, and the validator that takes
 * pieces must agree with the check of the whole text. The tests share two small helpers but no
 * state, so their order does not matter.
 */
#include "pc/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pc {
namespace {

// Gives the bytes of one code point. A code that is no character comes out as the three bytes of
// U+FFFD, so the result is not empty for such a code.
std::string Utf8(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

// A length of 0 is how the decoder refuses; the rows with {} expect that. Otherwise the length is
// the number of bytes the first character takes, whatever follows it.
TEST(Utf8, DecodesStrictly) {
  struct Case {
    const char* name;
    // A std::string and not a plain pointer, because the "nul" row is one zero byte long and would
    // be empty as a C string.
    std::string bytes;
    Utf8Char expect;
  };
  const Case cases[] = {
      {"ascii", "a", {'a', 1}},
      {"nul", std::string(1, '\0'), {0, 1}},
      {"two bytes", "\xc3\xa9", {0xE9, 2}},
      {"lowest two-byte", "\xc2\x80", {0x80, 2}},
      {"three bytes", "\xe2\x80\x99", {0x2019, 3}},
      {"lowest three-byte", "\xe0\xa0\x80", {0x800, 3}},
      {"last before the surrogates", "\xed\x9f\xbf", {0xD7FF, 3}},
      {"four bytes", "\xf0\x9f\x98\x80", {0x1F600, 4}},
      {"highest", "\xf4\x8f\xbf\xbf", {0x10FFFF, 4}},
      {"only the first character", "\xc3\xa9z", {0xE9, 2}},
      {"stray continuation byte", "\x80", {}},
      {"continuation byte BF",
       "\xbf"
       "a",
       {}},
      {"over-long slash, two bytes", "\xc0\xaf", {}},
      {"over-long C1", "\xc1\xbf", {}},
      {"over-long, three bytes", "\xe0\x80\xaf", {}},
      {"over-long, four bytes", "\xf0\x8f\xbf\xbf", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"low surrogate", "\xed\xbf\xbf", {}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {}},
      {"F5 lead", "\xf5\x80\x80\x80", {}},
      {"FF", "\xff", {}},
      {"truncated two-byte at the end", "\xc3", {}},
      {"truncated three-byte at the end", "\xe2\x80", {}},
      {"truncated four-byte at the end", "\xf0\x9f\x98", {}},
      {"continuation missing",
       "\xc3"
       "a",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Utf8Char got = DecodeUtf8(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(got.length, c.expect.length);
    // On a refusal the code is left unchecked, so nothing here promises what it holds.
    if (c.expect.length != 0) {
      EXPECT_EQ(got.code, c.expect.code);
    }
    // The whole-text check agrees wherever the case is the whole text.
    if (c.expect.length == c.bytes.size() || c.expect.length == 0) {
      // Bytes that start no character spoil the whole text, so length 0 must mean invalid. The row
      // with a "z" after its character is left out, since its length speaks for two of three bytes
      // only.
      EXPECT_EQ(IsValidUtf8(c.bytes), c.expect.length != 0);
    }
  }
}

// The rule from its definition: a byte string is one character when it reads
// as a code point whose shortest encoding is exactly these bytes and which is
// no surrogate and not above U+10FFFF.
bool OneCharacterByDefinition(const std::string& bytes) {
  // An empty string reads its terminating zero here, gets the length 1 and is refused by the
  // comparison with its size.
  uint8_t lead = static_cast<uint8_t>(bytes[0]);
  // The length comes from the lead's top bits alone. C0 and C1 still pass as two-byte leads and
  // fall at the last comparison; 80 to BF and F8 to FF start nothing and get 0.
  size_t length = lead < 0x80                   ? 1
                  : lead >= 0xC0 && lead < 0xE0 ? 2
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF8 ? 4
                                                : 0;
  if (length != bytes.size()) return false;
  // The shift leaves the lead's payload bits: 1F for two bytes, 0F for three, 07 for four.
  char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) return false;
    // Each further byte adds six bits. C3 A9 gives 3, then 3 << 6 | 29 hex, which is E9.
    code = code << 6 | (b & 0x3Fu);
  }
  // Asked before encoding, because AppendUtf8 writes U+FFFD in place of these codes.
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
  std::string shortest;
  AppendUtf8(shortest, code);
  // This is what refuses over-long forms: C0 AF reads as 2F, whose shortest encoding is the single
  // byte "/".
  return shortest == bytes;
}

TEST(Utf8, AgreesWithTheDefinitionOnEveryLeadAndSecondByte) {
  // The values lie on and beside the edges of the continuation range 80 to BF and of its split at
  // A0, with a few plain bytes. All 256 values are tried for the second byte only, which keeps the
  // four-byte loop small.
  const uint8_t tails[] = {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  // An ASSERT leaves only this lambda, so the loops go on with the next string after a failure.
  auto check = [](const std::string& bytes) {
    bool expect = OneCharacterByDefinition(bytes);
    Utf8Char got = DecodeUtf8(bytes.data(), bytes.size());
    ASSERT_EQ(got.length == bytes.size(), expect) << testing::PrintToString(bytes);
    ASSERT_EQ(IsValidUtf8(bytes), expect) << testing::PrintToString(bytes);
  };
  // Leads below 80 are left out because "AB" is valid text but two characters. From 80 up, a valid
  // string of the lead's length is exactly one character, so both checks can share one
  // expectation.
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int second = 0; second < 0x100; ++second) {
      std::string two{static_cast<char>(lead), static_cast<char>(second)};
      // Each string has the length its lead asks for. Leads that start nothing are tried too, 80
      // to BF with two bytes and F8 to FF with four.
      if (lead < 0xE0) check(two);
      for (uint8_t third : tails) {
        std::string three = two + static_cast<char>(third);
        if (lead >= 0xE0 && lead < 0xF0) check(three);
        if (lead >= 0xF0)
          for (uint8_t fourth : tails) check(three + static_cast<char>(fourth));
      }
    }
  }
}

// The prefix counts the bytes that could still belong to a character. When it covers all the bytes
// but is less than the lead's length, more input may complete the character; when it stops
// earlier, no input can.
TEST(Utf8, ValidPrefixTellsShortFromBroken) {
  struct Case {
    std::string bytes;
    size_t prefix;
  };
  const Case cases[] = {
      {"\xe2\x80", 2},      // short: two of three
      {"\xe2\x80\x99", 3},  // whole
      {"\xe2q", 1},         // broken after the lead
      {"\xe0\x80", 1},      // over-long: the second byte is already wrong
      {"\x80", 0},         {"q", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Utf8ValidPrefix(c.bytes.data(), c.bytes.size()), c.prefix);
  }
  EXPECT_EQ(Utf8Length('a'), 1);
  EXPECT_EQ(Utf8Length(0xC3), 2);
  EXPECT_EQ(Utf8Length(0xE2), 3);
  EXPECT_EQ(Utf8Length(0xF0), 4);
  // Zero for bytes that can start no character: 80 is a continuation, C0 could begin only
  // over-long forms, and F5 would start at 140000 hex, above the highest code point.
  EXPECT_EQ(Utf8Length(0x80), 0);
  EXPECT_EQ(Utf8Length(0xC0), 0);
  EXPECT_EQ(Utf8Length(0xF5), 0);
}

TEST(Utf8, EveryCodePointRoundTrips) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    // Jumps over the surrogates D800 to DFFF, which have no encoding of their own and would come
    // back as U+FFFD.
    if (code == 0xD800) code = 0xE000;
    std::string bytes = Utf8(code);
    Utf8Char back = DecodeUtf8(bytes.data(), bytes.size());
    ASSERT_EQ(back.code, code);
    // The decoder must use up all the bytes written, not just arrive at the right code.
    ASSERT_EQ(back.length, bytes.size());
  }
  // What is no character is never written as one.
  EXPECT_EQ(Utf8(0xD800), "\xef\xbf\xbd");
  EXPECT_EQ(Utf8(0x110000), "\xef\xbf\xbd");
}

// The validator has to carry an unfinished character from one Feed to the next. Its answer may
// depend on the bytes only, not on where they were cut.
TEST(Utf8Validator, PiecesSplitInsideACharacter) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"ascii longer than a word", "The quick brown fox jumps over the lazy dog.", true},
      {"letter",
       "We don\xe2\x80\x99t know the caf\xc3\xa9, na\xc3\xafve \xf0\x9f\x98\x80 "
       "r\xc3\xa9sum\xc3\xa9.",
       true},
      {"empty", "", true},
      {"cp437 letter", "M\x84rz and more text after it", false},
      {"truncated at the end", "caf\xc3", false},
      {"over-long inside", "abc\xe0\x80\xafxyz", false},
      {"surrogate inside", "abcdefgh\xed\xa0\x80", false},
      {"bad byte after ascii run", "abcdefghijklmnop\xffq", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    // Every way of cutting the text in two, and byte by byte.
    for (size_t cut = 0; cut <= c.text.size(); ++cut) {
      // A fresh validator for each cut, as the state stays with the object. The first and last
      // cuts feed an empty piece, which must change nothing.
      Utf8Validator v;
      v.Feed(c.text.data(), cut);
      v.Feed(c.text.data() + cut, c.text.size() - cut);
      // Finish also refuses a character still open at the end, as in the row that stops after C3.
      EXPECT_EQ(v.Finish(), c.valid) << "cut at " << cut;
    }
    Utf8Validator bytewise;
    // Here every character of more than one byte is split at each of its inner borders.
    for (char b : c.text) bytewise.Feed(&b, 1);
    EXPECT_EQ(bytewise.Finish(), c.valid);
  }
}

TEST(Utf8Validator, WrongByteIsSeenBeforeTheEnd) {
  Utf8Validator v;
  v.Feed("caf\xc3", 4);
  // Valid asks whether anything is wrong so far. Finish would say no at this point, since the C3
  // still lacks its second byte.
  EXPECT_TRUE(v.Valid());  // may still be finished by the next piece
  v.Feed("\xa9 ok", 4);
  EXPECT_TRUE(v.Valid());
  // No character is open after the "ok", so a continuation byte is wrong at once and not first at
  // Finish.
  v.Feed("\x82", 1);
  EXPECT_FALSE(v.Valid());
  // Good text afterwards does not mend the error: once wrong, the validator stays wrong.
  v.Feed("fine again", 10);
  EXPECT_FALSE(v.Finish());
}

TEST(Cp437Text, EveryHighByteComesBackFromItsGlyph) {
  // FF is left out of the loop and checked below through A0, the no-break space it stands for.
  for (int ch = 0x80; ch < 0xFF; ++ch)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch) << std::hex << ch;
  for (int ch = 0x20; ch < 0x7F; ++ch) EXPECT_EQ(Cp437FromUnicode(static_cast<char32_t>(ch)), ch);
  // Zero is the answer for a character that has no byte to be typed as.
  EXPECT_EQ(Cp437FromUnicode(0x263A), 0);  // the control-range pictures are not typed
  EXPECT_EQ(Cp437FromUnicode(0x20AC), 0);
  EXPECT_EQ(Cp437FromUnicode(0xA0), 0xFF);
  // As text, every printable byte is the character its glyph shows, so a
  // typed key goes into a UTF-8 document as what the user saw.
  for (int ch = 0x20; ch < 0x100; ++ch) {
    // 7F stays a control character as text, as the last line of this test shows, so it is not part
    // of the round trip.
    if (ch == 0x7F) continue;
    EXPECT_EQ(Cp437FromUnicode(Cp437TextToUnicode(static_cast<uint8_t>(ch))), ch) << std::hex << ch;
  }
  EXPECT_EQ(Cp437TextToUnicode(0x82), 0xE9u);
  EXPECT_EQ(Cp437TextToUnicode(0xFF), 0xA0u);
  EXPECT_EQ(Cp437TextToUnicode('\t'), 0x09u);
  EXPECT_EQ(Cp437TextToUnicode(0x7F), 0x7Fu);
}

TEST(DisplayCell, OneCellForEachCharacter) {
  struct Case {
    const char* name;
    char32_t code;
    uint8_t cell;
  };
  const Case cases[] = {
      // Their own CP437 glyphs.
      {"e acute", 0xE9, 0x82},
      {"i diaeresis", 0xEF, 0x8B},
      {"n tilde", 0xF1, 0xA4},
      {"u diaeresis", 0xFC, 0x81},
      {"a diaeresis", 0xE4, 0x84},
      {"section", 0xA7, 0x15},  // a control-range picture
      {"pilcrow", 0xB6, 0x14},
      {"up arrow", 0x2191, 0x18},
      {"bullet, not BEL", 0x2022, 0xF9},
      {"white circle, not tab", 0x25CB, kStandIn},
      {"degree", 0xB0, 0xF8},
      {"one half", 0xBD, 0xAB},
      {"sharp s", 0xDF, 0xE1},
      {"box line", 0x2500, 0xC4},
      // Plain forms.
      {"right single quote", 0x2019, '\''},
      {"left single quote", 0x2018, '\''},
      {"low single quote", 0x201A, '\''},
      {"prime", 0x2032, '\''},
      {"left double quote", 0x201C, '"'},
      {"right double quote", 0x201D, '"'},
      {"low double quote", 0x201E, '"'},
      {"double prime", 0x2033, '"'},
      {"en dash", 0x2013, '-'},
      {"em dash", 0x2014, '-'},
      {"figure dash", 0x2012, '-'},
      {"horizontal bar", 0x2015, '-'},
      {"minus", 0x2212, '-'},
      {"ellipsis", 0x2026, '.'},
      {"no-break space", 0xA0, ' '},
      {"o double acute", 0x151, 'o'},
      {"L stroke", 0x141, 'L'},
      {"c caron", 0x10D, 'c'},
      {"S caron", 0x160, 'S'},
      {"oe", 0x153, 'o'},
      {"full-width A", 0xFF21, 'A'},
      // Nothing near enough.
      {"euro", 0x20AC, kStandIn},
      {"CJK letter", 0x4E2D, kStandIn},
      {"Cyrillic letter", 0x0416, kStandIn},
      {"emoji", 0x1F600, kStandIn},
      {"C1 control", 0x85, kStandIn},
      {"combining acute", 0x301, kStandIn},
      // Control characters keep their byte.
      {"tab", 0x09, 0x09},
      {"escape", 0x1B, 0x1B},
      {"letter", 'q', 'q'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayCell(c.code), c.cell);
  }
}

// Valid UTF-8 is converted and anything else passes through byte for byte. A name with a lone 84
// is not valid UTF-8, so it is kept and shows as the CP437 letter it already is.
TEST(DisplayText, Utf8NamesShownRightOthersAsTheyAre) {
  struct Case {
    const char* name;
    std::string text;
    std::string cells;
  };
  const Case cases[] = {
      {"utf-8 name", "Rechnung-M\xc3\xa4rz.prn", "Rechnung-M\x84rz.prn"},
      {"typography",
       "We don\xe2\x80\x99t know the caf\xc3\xa9 \xe2\x80\x9cso\xe2\x80\x9d \xe2\x80\x94 "
       "ok\xe2\x80\xa6",
       "We don't know the caf\x82 \"so\" - ok."},
      {"one cell for each character", "\xe2\x82\xac\xe4\xb8\xad\xf0\x9f\x98\x80", "\xfe\xfe\xfe"},
      {"cp437 name kept as it is", "Rechnung-M\x84rz.prn", "Rechnung-M\x84rz.prn"},
      {"broken utf-8 kept as it is", "caf\xc3", "caf\xc3"},
      {"ascii", "LETTER.TXT", "LETTER.TXT"},
      {"decomposed name", "Rechnung-Ma\xcc\x88rz.prn", "Rechnung-M\x84rz.prn"},
      {"two marks on one letter", "u\xcc\x88\xcc\x81 o\xcc\x8b", "u o"},
      {"mark CP437 has no glyph for",
       "C\xcc\x8c"
       "ech",
       "Cech"},
      {"mark on a letter with no plain form",
       "\xd0\xb8\xcc\x86"
       "x",
       "\xfex"},
      {"mark with nothing before it",
       "\xcc\x88"
       "a",
       "\xfe"
       "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayText(c.text), c.cells);
  }
  // Utf8ToCells itself shows each byte that starts no character as the stand-in.
  EXPECT_EQ(Utf8ToCells("a\x80"
                        "b\xc3"),
            "a\xfe"
            "b\xfe");
  // After a refusal the conversion moves on by one byte. E0 fails because of the 80 behind it,
  // then 80 and AF each fail alone, which makes three cells.
  EXPECT_EQ(Utf8ToCells("\xe0\x80\xaf"), "\xfe\xfe\xfe");
}

// The round trip covers all 256 bytes, so those to which CP1252 assigns no character must still
// map to codes of their own.
TEST(Cp1252, EveryByteComesBackFromItsCharacter) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(Cp1252FromUnicode(Cp1252ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(Cp1252ToUnicode(0x92), U'\u2019');
  EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
  // Zero means that there is no such byte, though U+0000 gives 0 as well, so a caller that may
  // meet a NUL has to tell the two apart itself.
  EXPECT_EQ(Cp1252FromUnicode(U'\u0141'), 0);
}

// One cell a character: the CP437 cell, and the character itself where the
// cell's glyph is only its nearest form and a terminal draws it in one
// column.
TEST(TextCells, OneCellACharacterThatKeepsToItsColumn) {
  struct Case {
    const char* what;
    std::string text;
    // The second value of a pair is the character to draw in place of the cell's glyph, or 0 where
    // the cell says all there is. "a" with U+0328 gives the cell "a" and the character U+0105,
    // while a full-width A gives 0 because it would take two columns.
    std::vector<CellChar> cells;
  } cases[] = {
      {"ASCII", "a'", {{'a', 0}, {'\'', 0}}},
      {"a CP437 glyph is the character", "\u00E9\u2500", {{0x82, 0}, {0xC4, 0}}},
      {"quotes and dashes",
       "\u2019\u201C\u2014",
       {{'\'', U'\u2019'}, {'"', U'\u201C'}, {'-', U'\u2014'}}},
      {"Latin, Greek, Cyrillic, currency",
       "\u0141\u03BB\u0416\u20AC",
       {{'L', U'\u0141'}, {kStandIn, U'\u03BB'}, {kStandIn, U'\u0416'}, {kStandIn, U'\u20AC'}}},
      {"a letter and its mark: one cell",
       "e\u0301a\u0328x",
       {{0x82, 0}, {'a', U'\u0105'}, {'x', 0}}},
      {"a mark with no letter made: the base", "q\u0301", {{'q', 0}}},
      {"joiners and selectors take no cell", "a\u200Db\uFE0F", {{'a', 0}, {'b', 0}}},
      {"two columns wide: one stand-in",
       "\u65E5\U0001F600\uFF21",
       {{kStandIn, 0}, {kStandIn, 0}, {'A', 0}}},
      {"right to left: its cell only", "\u05D0", {{kStandIn, 0}}},
      {"a byte that starts no character", "a\x80", {{'a', 0}, {kStandIn, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCells(c.text), c.cells) << c.what;
  }
  // The bytes that make up the first cell, marks included: one for the "e" and two for U+0301,
  // with the "x" left for the next cell.
  EXPECT_EQ(CellBytes("e\u0301x"), 3u);
  // A byte that starts no character still counts as one, so a walk through broken text moves
  // forward. Only the empty text gives 0.
  EXPECT_EQ(CellBytes("\x80x"), 1u);
  EXPECT_EQ(CellBytes(""), 0u);
}

// Being a letter and having a plain form are separate answers. Cyrillic or CJK letters count as
// letters but fold to nothing, and folding keeps the case, so E acute gives "E" and not "e".
TEST(Letters, FoldForTheLookup) {
  struct Case {
    const char* name;
    char32_t code;
    bool letter;
    // Text and not a single character, because some letters fold to two, as sharp s does to "ss".
    std::string_view fold;
  };
  const Case cases[] = {
      {"a", 'a', true, "a"},
      {"Z", 'Z', true, "Z"},
      {"e acute", 0xE9, true, "e"},
      {"E acute", 0xC9, true, "E"},
      {"i diaeresis", 0xEF, true, "i"},
      {"U diaeresis", 0xDC, true, "U"},
      {"u diaeresis", 0xFC, true, "u"},
      {"n tilde", 0xF1, true, "n"},
      {"c cedilla", 0xE7, true, "c"},
      {"sharp s", 0xDF, true, "ss"},
      {"ae", 0xE6, true, "ae"},
      {"AE", 0xC6, true, "AE"},
      {"OE", 0x152, true, "OE"},
      {"o stroke", 0xF8, true, "o"},
      {"l stroke", 0x142, true, "l"},
      {"d stroke", 0x111, true, "d"},
      {"h stroke", 0x127, true, "h"},
      {"dotless i", 0x131, true, "i"},
      {"I dot above", 0x130, true, "I"},
      {"l middle dot", 0x140, true, "l"},
      {"thorn", 0xFE, true, "th"},
      {"eth", 0xF0, true, "d"},
      {"ij", 0x133, true, "ij"},
      {"o double acute", 0x151, true, "o"},
      {"z caron", 0x17E, true, "z"},
      {"long s", 0x17F, true, "s"},
      {"u diaeresis acute", 0x1D8, true, "u"},
      {"vietnamese a", 0x1EA5, true, "a"},
      {"fi ligature", 0xFB01, true, "fi"},
      {"Cyrillic", 0x0436, true, ""},
      {"Greek", 0x03B1, true, ""},
      {"CJK", 0x4E2D, true, ""},
      {"CJK far in its block", 0x9FA5, true, ""},
      {"Hangul", 0xAC00, true, ""},
      {"modifier apostrophe", 0x2BC, true, ""},
      {"digit", '7', false, ""},
      {"apostrophe", '\'', false, ""},
      {"right single quote", 0x2019, false, ""},
      {"combining acute", 0x301, false, ""},
      {"multiplication sign", 0xD7, false, ""},
      {"euro", 0x20AC, false, ""},
      {"above U+10FFFF", 0x110000, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsLetter(c.code), c.letter);
    EXPECT_EQ(FoldLetter(c.code), c.fold);
  }
}

TEST(Letters, WordsFoldWhole) {
  // Both returns must have the same type for the lambda's result to be deduced, hence the
  // std::string around the marker for bad input.
  auto fold = [](std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
      Utf8Char c = DecodeUtf8(utf8.data() + i, utf8.size() - i);
      // A length of 0 would leave i where it is and the loop would never end.
      if (c.length == 0) return std::string("<invalid>");
      // The apostrophe is asked about first: U+02BC counts as a letter with an empty fold, and
      // without this test "don't" would come out as "dont".
      out += IsApostrophe(c.code) ? std::string_view("'") : FoldLetter(c.code);
      i += c.length;
    }
    return out;
  };
  EXPECT_EQ(fold("caf\xc3\xa9"), "cafe");
  EXPECT_EQ(fold("na\xc3\xafve"), "naive");
  EXPECT_EQ(fold("r\xc3\xa9sum\xc3\xa9"), "resume");
  EXPECT_EQ(fold("M\xc3\xbcller"), "Muller");
  EXPECT_EQ(fold("Stra\xc3\x9f"
                 "e"),
            "Strasse");
  EXPECT_EQ(fold("don\xe2\x80\x99t"), "don't");
  EXPECT_EQ(fold("don\xca\xbct"), "don't");
  EXPECT_EQ(fold("\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"), "");  // Москва
  // Every Latin-1 and Latin Extended-A letter has a plain form.
  for (char32_t code = 0xC0; code < 0x180; ++code) {
    // The multiplication and division signs sit among the letters of this range but are none.
    if (code == 0xD7 || code == 0xF7) continue;
    EXPECT_TRUE(IsLetter(code)) << std::hex << uint32_t(code);
    EXPECT_FALSE(FoldLetter(code).empty()) << std::hex << uint32_t(code);
  }
}

}  // namespace
}  // namespace pc
