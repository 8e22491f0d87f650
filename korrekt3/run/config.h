// The settings of a run: the context display, the dialog's place and the
// six colour attributes, read from an optional 28-byte binary record.
#pragma once

#include <cstdint>

namespace korrekt3 {

struct ConfigurationRecord {
  uint16_t TextTop = 1;
  uint16_t TextLeft = 2;
  uint16_t ContextLines = 10;
  uint16_t TextWidth = 76;
  uint16_t Reserved1 = 0;
  uint16_t Reserved2 = 0;
  uint16_t DialogRow = 14;
  uint16_t DialogColumn = 9;
  uint16_t TextColour = 0x1F;
  uint16_t HighlightColour = 0x70;
  uint16_t WindowColour = 0x3B;
  uint16_t SuggestionColour = 0x3F;
  uint16_t BarColour = 0x3F;
  uint16_t BarHotColour = 0x3E;
};

}  // namespace korrekt3
