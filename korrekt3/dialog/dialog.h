// The correction dialog: how the user decides about one unrecognised word.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/suggestions.h"
#include "korrekt3/window/window.h"
#include "pc/console.h"

namespace korrekt3 {

// The colour display's default attributes of the dialog, which the run's
// configuration starts from too.
inline constexpr uint16_t kDefaultWindowColour = 0x3B;      // light cyan on cyan
inline constexpr uint16_t kDefaultBarColour = 0x3F;         // white on cyan
inline constexpr uint16_t kDefaultBarHotColour = 0x3E;      // yellow on cyan
inline constexpr uint16_t kDefaultSuggestionColour = 0x3F;  // white on cyan
inline constexpr uint16_t kDefaultHighlightColour = 0x70;   // black on light grey

struct DialogSettings {
  uint16_t WindowColour = kDefaultWindowColour;
  uint16_t BarColour = kDefaultBarColour;
  uint16_t BarHotColour = kDefaultBarHotColour;
  uint16_t SuggestionColour = kDefaultSuggestionColour;
  uint16_t HighlightColour = kDefaultHighlightColour;
  bool AutoPlace = false;
  uint16_t FixedTop = 13;
  uint16_t FixedLeft = 8;
  std::function<void()> ContextProcedure;
};

// What the dialog works with, lent by its caller for one dialog.
struct DialogContext {
  WindowService& windows;
  pc::Console& console;
  pc::DosInput& dos;  // the keyboard: DOS characters for the action keys, whole keys for Type
  const DialogSettings& settings;
  const SuggestionList& suggestions;  // shown fitted to the word, left as they are
  DictionaryEngine& dictionary;       // where Add stores the word
  // The screen row of the word's line, read after ContextProcedure ran
  // (which may move it): the dialog places itself clear of it.
  const uint16_t& current_line_row;
  // The characters the document can hold, which Type takes (unset: all).
  std::function<bool(char32_t)> can_hold = {};
};

// Shows the dialog for documentWord (shown_word: as written, in UTF-8);
// addForm is the lower-case lookup form that Add stores. Returns one flag
// and, for Chosen or Typed, the replacement.
Verdict ShowCorrectionDialog(const DialogContext& context, std::string_view documentWord,
                             std::string_view shown_word, std::string_view addForm);

}  // namespace korrekt3
