// The pass over the document: each line (a long one in pieces) is read
// into a ring of recent lines, cut into words, each word checked, the
// chosen replacements put in and the line written to a temporary file; at
// the end the input becomes the backup (".BAK") and the temporary file
// (".T$P") takes its name, unless another program saved the input
// meanwhile: then both stay as they are, the checked text beside them.
//
// Every byte the user did not replace is written as it came: each line's
// own end, CRs and control bytes, a missing last line end, an end-of-text
// mark and what follows it. Only the ring is held in memory, whatever the
// size of the file or of its lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/encoding.h"
#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"
#include "pc/settings.h"
#include "pc/text.h"

namespace korrekt3 {

struct Session;
class WindowService;

inline constexpr uint16_t kRingSlots = 25;
// In the DOS form (every piece a line of its own) a replacement that would
// make a line longer than this (in characters) is not made, and the user is
// told. In the default form every replacement is made.
inline constexpr uint16_t kReplacedLineLimit = 239;
// The most bytes of one replacement in the document's encoding (the entry
// and the suggestions stay well below it).
inline constexpr uint16_t kReplacementBytes = 4 * kWordCapacity;
// A piece holds at most one word for every two characters, and each may be
// replaced by a longer text: room for all of them.
inline constexpr size_t kRingLineBytes =
    kLineBytes + (kLineCapacity / 2 + 1) * size_t{kReplacementBytes};
static_assert(kRingLineBytes < 0xFFFF, "a piece's length is 16 bits");

// One slot of the ring: a piece of a line as read, with the replacements
// made in it. Only the bytes up to the terminator are ever read, so the
// 350 kB of the ring are not cleared at every start: a pass writes each
// piece with its terminator, and empties every slot first.
struct RingLine {
  std::array<char, kRingLineBytes + 1> text;
  uint16_t length = 0;  // bytes
};

// The settings of the pass, from the run's settings record.
struct PassSettings {
  LineEnds line_ends = LineEnds::AsRead;  // KORREKT3_LINE_ENDS=crlf: the DOS form
  std::optional<Encoding> encoding;       // KORREKT3_ENCODING; none: the document decides
  bool backup = true;                     // KORREKT3_BACKUP=off: no NAME.BAK
};
// KORREKT3_LINE_ENDS: "crlf" writes every line with CR LF; unset (or any
// other value) keeps each line's own end. KORREKT3_ENCODING: see
// ParseEncodingSetting. KORREKT3_BACKUP: "off" (or "no", "0", "false")
// keeps no backup, for a file an editor or mail program hands over and
// reads back; unset or any other value keeps it.
PassSettings PassSettingsFrom(const pc::Settings& settings);
// The warning for a KORREKT3_LINE_ENDS that is set but not "crlf"; none
// when it is unset or known.
std::optional<std::string> LineEndsSettingWarning(const pc::Settings& settings);

// What a pass did, for the line at its end.
struct PassCounts {
  uint32_t checked = 0;   // words looked at
  uint32_t replaced = 0;  // replacements put in
  uint32_t added = 0;     // words added to the user dictionary
  uint32_t ignored = 0;   // words ignored or passed by
};

struct PassState {
  // The recent pieces; only the first ContextLines slots are used.
  std::array<RingLine, kRingSlots> Ring;
  PassSettings Settings;
  Encoding TextEncoding = Encoding::Cp437;  // of the document being checked
  uint16_t SlotsInUse = 10;                 // ContextLines, brought into 1..25
  uint16_t CurrentSlot = 0;                 // slot of the piece being checked
  ScanPosition Scan;                        // where NextWord goes on in it
  FoundWord Word;                           // the current word
  bool Asking = false;                      // the current word is with the word check
  bool Stopping = false;                    // the user chose Exit
  uint32_t not_replaced = 0;                // replacements the DOS form could not make
  uint32_t not_encoded = 0;                 // replacements the encoding could not hold
  // A note under the context lines: shown, and shown since the last dialog.
  bool note_shown = false;
  bool note_fresh = false;
  PassCounts counts;
  // Words the word check accepts at once (found earlier in the run): the
  // pass lets them go by uncut. Set by the run's own check, which does
  // accept them; none for a check handed in.
  const WordMemory* known = nullptr;

  RingLine& Current() { return Ring[CurrentSlot]; }
};

// Reads, checks and rewrites the input s.InputName; false when the run
// must stop (the message has been shown, and is given in stop as well when
// one is handed in).
bool CheckDocument(Session& s, std::string* stop = nullptr);
// The same with the word check given, which returns the word's verdict as
// CheckWord does.
using WordCheck = std::function<Verdict(Session&, std::string_view)>;
bool CheckDocument(Session& s, const WordCheck& check, std::string* stop = nullptr);

// After a word was not accepted: false when the user chose Exit alone.
bool KeepChecking(uint16_t correction_flags);
// Puts replacement (UTF-8, as the dialog holds it) in place of the current
// word of the current piece, in the document's encoding. The scan position
// then stands after the inserted text. Not made in the DOS form when it
// would change the line's length and bring it past kReplacedLineLimit
// characters, nor when the encoding cannot hold a character of it (Same:
// the word given back as it stands, nothing to make).
enum class Replaced { Made, Same, TooLong, NotHeld };
Replaced ReplaceWord(PassState& pass, std::string_view replacement);

// The pass between opening the files and renaming them: reads the input
// through read (once to decide its encoding when the settings leave that
// open, then again from the start after rewind), checks it and writes the
// document through write.
enum class PassResult { Done, ReadFailed, WriteFailed };
using ByteSink = std::function<bool(const char*, size_t)>;
PassResult RunPass(Session& s, const ByteSource& read, const std::function<bool()>& rewind,
                   const ByteSink& write, const WordCheck& check);

// What the dialog shows for documentWord: the current word as written (in
// UTF-8) while the pass asks about it, else documentWord itself.
std::string_view ShownWord(const Session& s, std::string_view documentWord);

// The "Checking..." line at the bottom of the screen.
void OpenCheckingWindow(Session& s);
// Draws the recent lines with the current word highlighted; sets
// s.CurrentLineRow. Each character takes one cell, a letter and its
// combining marks one together.
void ShowContext(Session& s);
// Exactly width characters of text (blanks after its end) at column, row
// of the current window in attribute; those colours stay in force there.
void WriteField(WindowService& windows, int row, int column, std::string_view text, int width,
                uint16_t attribute);
// The same for cells of a document's text.
void WriteField(WindowService& windows, int row, int column, std::span<const pc::CellChar> cells,
                int width, uint16_t attribute);

}  // namespace korrekt3
