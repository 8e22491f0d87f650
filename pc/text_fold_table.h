// The tables behind pc/text.h, generated from the Unicode Character Database
// by tools/make_fold_table.py (see there for how a letter's plain form is found).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::text_tables {

// Code points first..last (inclusive) are letters; sorted, not overlapping.
struct LetterRange {
  char32_t first;
  char32_t last;
};
extern const LetterRange kLetterRanges[];
extern const size_t kLetterRangeCount;

// A non-ASCII letter and its plain ASCII form; sorted by code.
struct Fold {
  char32_t code;
  uint8_t length;
  char text[4];
};
extern const Fold kFolds[];
extern const size_t kFoldCount;

// A base letter and a combining mark, and the letter they make; sorted by
// base, then mark.
struct Composition {
  char32_t base;
  char32_t mark;
  char32_t letter;
};
extern const Composition kCompositions[];
extern const size_t kCompositionCount;

}  // namespace pc::text_tables
