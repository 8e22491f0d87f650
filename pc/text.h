// Text as the programs meet it: UTF-8 from today's files and terminals, code
// page 437 on our screen and in old DOS files, and the letters of words with
// the plain ASCII form the dictionaries look them up by.
//
// Pure functions over bytes and code points: no locale, nothing that depends
// on the environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// ---- UTF-8 ----

// One UTF-8 character decoded strictly (no over-long forms, no surrogates,
// nothing above U+10FFFF).
struct Utf8Char {
  char32_t code = 0;
  uint8_t length = 0;  // 0: not a valid character here
  friend bool operator==(const Utf8Char&, const Utf8Char&) = default;
};
// Decodes the character at data[0..available); available >= 1. A character
// cut off by the end of the data is not valid here either.
Utf8Char DecodeUtf8(const char* data, size_t available);
// The bytes a character with this first byte takes (1-4), 0 when no valid
// character starts with it.
uint8_t Utf8Length(uint8_t lead);
// How many bytes at data[0..available) belong to one valid character read
// so far: its whole length when complete, fewer when the data ends or a
// wrong byte comes inside it, 0 when data[0] starts none.
size_t Utf8ValidPrefix(const char* data, size_t available);
// The bytes at the start of data[0..count) that lie in whole runs of eight
// ASCII bytes: the bulk of most texts, passed over a word at a time.
inline size_t AsciiWords(const char* data, size_t count) {
  size_t i = 0;
  for (; count - i >= 8; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  return i;
}
// True when the whole text is valid UTF-8 (pure ASCII included).
bool IsValidUtf8(std::string_view text);

// Streaming check over a text read in pieces: Feed each piece in order, then
// Finish() once. A character may be split between two pieces.
class Utf8Validator {
 public:
  void Feed(const char* data, size_t count);
  // True when everything fed was valid and no character is left unfinished.
  bool Finish();
  // False as soon as a wrong byte has been fed.
  bool Valid() const { return valid_; }

 private:
  bool valid_ = true;
  uint8_t need_ = 0;    // continuation bytes still to come
  uint8_t low_ = 0x80;  // the range the next continuation byte must be in
  uint8_t high_ = 0xBF;
};

// Appends code in UTF-8; a code that is no character (a surrogate, above
// U+10FFFF) is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// ---- Code page 437 ----

// The glyph a byte draws: box drawing, blocks, the control-range pictures
// (01h is a smiling face); 00h and FFh show as blanks.
char32_t Cp437ToUnicode(uint8_t byte);
// The character a byte of a CP437 text stands for (a typed key, a DOS
// document): control bytes and DEL as themselves, FFh as the no-break space,
// every other byte as the glyph it draws. Cp437FromUnicode gives 20h-7Eh
// and 80h-FFh back from it.
char32_t Cp437TextToUnicode(uint8_t byte);
// The byte 80h-FFh (or 20h-7Eh) drawing exactly code, 0 when none does (the
// control-range pictures are never typed as characters). NBSP gives FFh.
uint8_t Cp437FromUnicode(char32_t code);

// ---- Windows-1252 ----

// The character a byte of a Windows-1252 text stands for: 80h-9Fh as that
// code page has them (the five it leaves free as themselves), A0h-FFh as in
// Latin-1.
char32_t Cp1252ToUnicode(uint8_t byte);
// The byte 80h-FFh (or 00h-7Fh) of code, 0 when Windows-1252 has none.
uint8_t Cp1252FromUnicode(char32_t code);

// ---- Showing text on the 80x25 screen ----

// The one screen cell that shows a character: its own CP437 glyph where one
// exists, else the nearest plain form (’ ‘ ‚ ′ -> ', “ ” „ ″ -> ",
// – — ‒ ― − -> -, … -> ., NBSP -> space, letters with diacritics that CP437
// lacks -> their base letter: ő -> o, Ł -> L ...), else kStandIn. Control
// characters below 32 keep their byte.
inline constexpr uint8_t kStandIn = 0xFE;  // ■
uint8_t DisplayCell(char32_t code);
// A UTF-8 text as screen cells, one per character; each byte that starts no
// valid character shows as kStandIn.
std::string Utf8ToCells(std::string_view utf8);
// Text from outside whose encoding is unknown (a file name, a message with a
// name in it): valid UTF-8 -> Utf8ToCells; anything else -> the bytes as they
// are (CP437, as always). Unlike Utf8ToCells, a combining mark after a
// character takes no cell of its own: a + U+0308 shows as ä, o + U+030B as o.
std::string DisplayText(std::string_view text);
// The combining diacritical marks (U+0300-U+036F and their supplements).
bool IsCombiningMark(char32_t code);
// The Latin letter a base letter and one combining mark make (a, U+0308 ->
// ä), 0 when they make none.
char32_t ComposeLetter(char32_t base, char32_t mark);

// What one screen cell shows of a text: the CP437 cell, and the character
// itself when the cell's glyph is not that character (0: the glyph is all).
// A terminal that draws Unicode shows code; one with the PC's look, and
// the screen dumps, show cell.
struct CellChar {
  uint8_t cell = ' ';
  char32_t code = 0;
  friend bool operator==(const CellChar&, const CellChar&) = default;
};
// The cells of a UTF-8 text, one for each character: a combining mark, a
// variation selector or a joiner takes no cell of its own but joins the
// character before it (shown by the letter they make together where there
// is one, else by the base letter). A character that takes two columns (East
// Asian wide, most emoji) is shown by the one-cell stand-in kStandIn, so
// that every character keeps to one column; so is a byte that starts no
// valid character.
std::vector<CellChar> TextCells(std::string_view utf8);
// The bytes of utf8 that one cell of TextCells covers, from its start.
size_t CellBytes(std::string_view utf8);
// Characters that join the one before them on the screen (above).
bool JoinsPrevious(char32_t code);
// Characters that take two columns on a terminal.
bool IsWide(char32_t code);

// ---- Letters of words ----

// True for a letter of any script (Unicode general category L*), ASCII
// included. Note that ʼ (U+02BC) is a letter too; ask IsApostrophe first.
bool IsLetter(char32_t code);
// The plain ASCII letters a letter folds to for the dictionary lookup: the
// letter itself for A-Z a-z, the base letter for Latin letters with
// diacritics (é -> "e", Ü -> "U", ñ -> "n", ß -> "ss", æ -> "ae", Œ -> "OE",
// ı -> "i"), case kept; empty when the letter has no ASCII form (Cyrillic,
// CJK, Greek ...) or code is no letter.
std::string_view FoldLetter(char32_t code);
// True for the characters that serve as the apostrophe inside a word:
// ' (U+0027), ’ (U+2019), ʼ (U+02BC).
bool IsApostrophe(char32_t code);

}  // namespace pc
