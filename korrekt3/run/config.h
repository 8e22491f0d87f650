// The settings of a run: the context display, the dialog's place and the
// six colour attributes, read from an optional 28-byte binary record; and
// the start-up steps that fill them.
//
// The configuration file: fourteen 16-bit unsigned words, least significant
// byte first, at the start of the file; bytes after the 28th are ignored,
// a shorter file is refused.
//
//   offset  field             offset  field
//    0      TextTop            14     DialogColumn (1-based)
//    2      TextLeft           16     TextColour
//    4      ContextLines       18     HighlightColour
//    6      TextWidth          20     WindowColour
//    8      reserved           22     SuggestionColour
//   10      reserved           24     BarColour
//   12      DialogRow (1-based) 26    BarHotColour
//
// Colours count from their low byte (low nibble text, high nibble background).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "korrekt3/dialog/dialog.h"

namespace korrekt3 {

struct Session;

// The colour display's default attribute of the context lines: white on
// blue. The other five are the dialog's defaults.
inline constexpr uint16_t kDefaultTextColour = 0x1F;

struct ConfigurationRecord {
  uint16_t TextTop = 1;
  uint16_t TextLeft = 2;
  uint16_t ContextLines = 10;
  uint16_t TextWidth = 76;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint16_t DialogRow = 14;
  uint16_t DialogColumn = 9;
  uint16_t TextColour = kDefaultTextColour;
  uint16_t HighlightColour = kDefaultHighlightColour;
  uint16_t WindowColour = kDefaultWindowColour;
  uint16_t SuggestionColour = kDefaultSuggestionColour;
  uint16_t BarColour = kDefaultBarColour;
  uint16_t BarHotColour = kDefaultBarHotColour;
};

inline constexpr size_t kConfigurationSize = 28;

// The fourteen words of the first 28 bytes; false when fewer arrived.
bool DecodeConfiguration(const uint8_t* bytes, size_t count, ConfigurationRecord& out);

// Whether the context display fits the ring of lines and a window of
// columns by rows: 1 to 25 lines, 1 to 241 characters a line, and every
// row and column of it inside the window.
bool ConfigurationFits(const ConfigurationRecord& config, int columns, int rows);

// The dialog's part of the settings: its place (FixedTop/FixedLeft one less
// than the 1-based row and column, in 16-bit arithmetic; AutoPlace when they
// fall off the screen) and its five colours. ContextProcedure is left empty.
DialogSettings MakeDialogSettings(const ConfigurationRecord& config);

// --- the start of a run, in order; false means stop (the message is shown) ---

// The default colours for the adapter fitted: the monochrome set (0x07, the
// highlight in reverse video) or the colour set.
void ChooseColours(Session& s);
// args are the arguments without the program name. A refusal's line for
// standard error ("NAME: no such file") goes to reason when one is given.
bool ReadCommandLine(Session& s, const std::vector<std::string>& args,
                     std::string* reason = nullptr);
// Hides the cursor, then reads the file named on the command line or, with
// none, opens the full-screen title window and keeps the defaults; the
// message of a refusal goes to reason as well.
bool ReadConfiguration(Session& s, std::string* reason = nullptr);

}  // namespace korrekt3
