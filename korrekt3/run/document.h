// The pass over the document: each line is read into a ring of recent
// lines, cut into words, each word checked, the chosen replacements put in
// and the line written to a temporary file; at the end the input becomes
// the backup (".BAK") and the temporary file (".T$P") takes its name.
//
// Only the ring is held in memory, whatever the file's size.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"

namespace korrekt3 {

struct Session;
class WindowService;

inline constexpr uint16_t kRingSlots = 25;
// A replacement that would make a line longer than this is dropped.
inline constexpr uint16_t kReplacedLineLimit = 239;

struct PassState {
  // The recent lines; only the first ContextLines slots are used.
  std::array<std::array<char, kLineBufferSize>, kRingSlots> Ring{};
  uint16_t SlotsInUse = 10;   // ContextLines, brought into 1..25
  uint16_t CurrentSlot = 0;   // slot of the line being checked
  uint16_t ScanPosition = 0;  // where NextWord goes on in the current line
  uint16_t LineLength = 0;
  uint16_t WordStart = 0;
  uint16_t WordLength = 0;
  char CurrentWord[kWordBufferSize] = {};  // as written in the line
  bool Stopping = false;                   // the user chose Exit

  char* CurrentLine() { return Ring[CurrentSlot].data(); }
};

// Reads, checks and rewrites the input s.InputName; false when the run
// must stop (the message has been shown).
bool CheckDocument(Session& s);
// The same with the word check given: true accepts the word; false leaves
// the decision in s.CorrectionFlags and s.ReplacementWord, as CheckWord does.
using WordCheck = std::function<bool(Session&, std::string_view)>;
bool CheckDocument(Session& s, const WordCheck& check);

// After a word was not accepted: false when the user chose Exit alone.
bool KeepChecking(uint16_t correctionFlags);
// Puts replacement in place of the current word of the current line,
// unless that would make the line longer than kReplacedLineLimit and change
// its length. The scan position then stands after the inserted text.
void ReplaceWord(PassState& pass, std::string_view replacement);

// The "Checking..." line at the bottom of the screen.
void OpenCheckingWindow(Session& s);
// Draws the recent lines with the current word highlighted; sets
// s.CurrentLineRow.
void ShowContext(Session& s);
// Exactly width characters of text (blanks after its end) at column, row
// of the current window in attribute; those colours stay in force there.
void WriteField(WindowService& windows, int row, int column, std::string_view text, int width,
                uint16_t attribute);

}  // namespace korrekt3
