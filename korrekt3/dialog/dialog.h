// The correction dialog: how the user decides about one unrecognised word.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace korrekt3 {

struct Session;

// CorrectionFlags bits.
inline constexpr uint16_t FlagIgnore = 0x0001;
inline constexpr uint16_t FlagChosen = 0x0002;
inline constexpr uint16_t FlagExit = 0x0020;
inline constexpr uint16_t FlagAdd = 0x0040;
inline constexpr uint16_t FlagTyped = 0x0080;
inline constexpr uint16_t FlagBypass = 0x0100;

struct DialogSettings {
  uint16_t WindowColour = 0x3B;
  uint16_t BarColour = 0x3F;
  uint16_t BarHotColour = 0x3E;
  uint16_t SuggestionColour = 0x3F;
  uint16_t HighlightColour = 0x70;
  bool AutoPlace = false;
  uint16_t FixedTop = 13;
  uint16_t FixedLeft = 8;
  std::function<void()> ContextProcedure;
};

// Shows the dialog for documentWord; addForm is the lower-case lookup form
// that Add stores. ORs one flag into s.CorrectionFlags and may set
// s.ReplacementWord. The suggestions are fitted to documentWord in place.
void ShowCorrectionDialog(Session& s, std::string_view documentWord, std::string_view addForm);

}  // namespace korrekt3
