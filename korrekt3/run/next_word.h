// Cutting a piece of a line into words: the one cutter of the suite, used
// by the pass, `kdict list` and `kdict suggest`.
//
// A word is a run of letters with apostrophes inside it or at its end (an
// apostrophe never starts a word). In a code page 437 document the letters
// are A-Z and a-z and every other byte, digits, hyphens and bytes above 127
// included, separates words: "re-enter" gives "re" and "enter", "A4" gives
// "A", "'tis" gives "tis". In UTF-8 and Windows-1252 the letters of every
// script are letters (a stray byte of a UTF-8 document as its Windows-1252
// character), a combining mark belongs to the letter before it.
//
// A run longer than 32 letters and apostrophes is no word anybody can check
// (the lookup works on at most 32 characters): it is passed over whole and
// unchecked, so it is neither cut into pieces nor offered for replacement,
// and a replacement can never leave part of it behind.
#pragma once

#include <cstdint>

#include "korrekt3/dictionary/word_memory.h"
#include "korrekt3/run/encoding.h"

namespace korrekt3 {

inline constexpr uint16_t kWordCapacity = 32;    // characters of one word
inline constexpr uint16_t kWordBufferSize = 33;  // with its terminator
// The word as written may take four bytes a character, its lookup form
// three letters a character (a folded ligature).
inline constexpr uint16_t kWrittenBufferSize = 4 * kWordCapacity + 1;
inline constexpr uint16_t kKeyBufferSize = 3 * kWordCapacity + 1;

// Where the cutter goes on in a piece.
struct ScanPosition {
  uint16_t byte = 0;
  uint16_t column = 0;  // characters before it
  // The piece begins inside a run of letters too long to be a word (the
  // line was cut in it): that run's rest is passed over too.
  bool inside_run = false;
};

struct FoundWord {
  uint16_t start = 0;       // index of its first byte in the piece
  uint16_t length = 0;      // its bytes
  uint16_t column = 0;      // characters of the piece before it
  uint16_t characters = 0;  // its characters
  // What the dictionary looks up: the letters folded to A-Z and a-z (case
  // kept, e-acute as e) and every apostrophe as "'".
  char key[kKeyBufferSize] = {};
  uint16_t key_length = 0;
  // The word as written, in UTF-8 (a stray byte of a UTF-8 document and
  // the characters of the one-byte code pages decoded): what the dialog
  // shows and the entry starts from.
  char shown[kWrittenBufferSize] = {};
  uint16_t shown_length = 0;
  // The apostrophe the word is written with when it is no "'" (U+2019 or
  // U+02BC); 0 for none. A replacement is written with the same one.
  char32_t apostrophe = 0;
  // The key of the word's lookup form in the dictionary's memories, made
  // while the word was cut: for a word of up to 25 plain letters; for any
  // other not usable, and the word check makes it from key.
  WordMemory::Key memory_key;
};

// Finds the next word of text[0..length) from scan on. False when the piece
// holds no further word; else word describes it and scan stands on the
// character after it. The terminators of key and shown are set.
bool NextWord(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
              FoundWord& word);

// Moves scan over the words of text[0..length) from scan on that NextWord
// would cut next and that need no search: single letters and the words
// found holds (as AcceptedAtOnce judges them). Most words of a text are
// such words, and for them neither the word's forms nor the word check are
// wanted. Stops on the first other word, so that NextWord cuts it, before
// anything that is not plain ASCII in UTF-8, and at once when scan is
// inside a run too long to be a word; scan's column counts what was passed
// over. Returns how many words it passed over.
uint16_t SkipKnownWords(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
                        const WordMemory& found);

// The code page 437 cutter in its first form, for callers that only want
// the words of plain bytes: returns the word's length (0 when the line holds
// no further word), sets word_start and current_word (kWordBufferSize bytes,
// terminated) and leaves scan_position on the character after the word.
uint16_t NextWord(const char* line, uint16_t line_length, uint16_t& scan_position,
                  uint16_t& word_start, char* current_word);

// Where a piece of text[0..length) may end so that no word is cut: after
// the last character that separates words. When there is none the text is
// one run of letters, which is no word anyway: then its end, and inside_run
// is set for the piece that follows. Always more than 0 for a length above
// 0.
uint16_t LastWordBoundary(Encoding encoding, const char* text, uint16_t length, bool& inside_run);

// True when a piece may end before the byte b without cutting a word (b
// begins a character that separates words, as far as one byte tells).
bool SeparatesWords(Encoding encoding, unsigned char b);

}  // namespace korrekt3
