// The correction dialog: how the user decides about one unrecognised word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/dictionary/suggestions.h"
#include "korrekt3/window/window.h"
#include "pc/console.h"
#include "pc/keys.h"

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

// What a key of the dialog stands for.
enum class DialogKey : uint8_t {
  Add,
  Ignore,
  Bypass,
  Type,
  Exit,
  Move,
  Choose,
  Up,
  Down,
  Left,
  Right
};

// The dialog's keys, one row each: the letter that stands for it in either
// case, the named key that does as well, and its label on the action bar
// at the label's column (Enter and the arrows have none). The bar is
// drawn and the keys are read from here alone; any other key beeps.
struct DialogKeyRow {
  DialogKey key;
  char letter;             // '\0': none
  pc::KeyName name;        // KeyName::Other: none
  std::string_view label;  // empty: not on the bar
  int column;              // of the label, in the window
};
inline constexpr DialogKeyRow kDialogKeys[] = {
    {DialogKey::Add, 'A', pc::KeyName::Other, "Add", 13},
    {DialogKey::Ignore, 'I', pc::KeyName::Other, "Ignore", 18},
    {DialogKey::Bypass, 'B', pc::KeyName::Other, "By-Pass", 26},
    {DialogKey::Type, 'T', pc::KeyName::Other, "Type", 35},
    {DialogKey::Exit, 'E', pc::KeyName::Esc, "Exit", 41},
    {DialogKey::Move, 'M', pc::KeyName::Other, "Move", 47},
    {DialogKey::Choose, '\0', pc::KeyName::Enter, "", 0},
    {DialogKey::Up, '\0', pc::KeyName::Up, "", 0},
    {DialogKey::Down, '\0', pc::KeyName::Down, "", 0},
    {DialogKey::Left, '\0', pc::KeyName::Left, "", 0},
    {DialogKey::Right, '\0', pc::KeyName::Right, "", 0},
};

// How a dialog ends; each decision stands for one flag of the verdict.
enum class Decision : uint8_t { Ignore, Chosen, Exit, Add, Typed, Bypass };

// The verdict of a decision: its flag, made here alone, and the
// replacement (for Chosen and Typed).
Verdict VerdictOf(Decision decision, std::string replacement = {});

// Shows the dialog for documentWord (shown_word: as written, in UTF-8);
// addForm is the lower-case lookup form that Add stores. Returns one flag
// and, for Chosen or Typed, the replacement.
Verdict ShowCorrectionDialog(const DialogContext& context, std::string_view documentWord,
                             std::string_view shown_word, std::string_view addForm);

}  // namespace korrekt3
