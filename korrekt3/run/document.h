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
#include <string>
#include <string_view>

#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/encoding.h"
#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"
#include "pc/settings.h"

namespace korrekt3 {

struct Session;
class WindowService;

inline constexpr uint16_t kRingSlots = 25;
// A replacement that would make a piece longer than this (in characters)
// is dropped.
inline constexpr uint16_t kReplacedLineLimit = 239;

// One slot of the ring: a piece of a line as read, with the replacements
// made in it.
struct RingLine {
  std::array<char, kLineBufferSize> text{};
  uint16_t length = 0;  // bytes
};

// The settings of the pass, from the run's settings record.
struct PassSettings {
  LineEnds line_ends = LineEnds::AsRead;  // KORREKT3_LINE_ENDS=crlf: the DOS form
  std::optional<Encoding> encoding;       // KORREKT3_ENCODING; none: the document decides
};
// KORREKT3_LINE_ENDS: "crlf" writes every line with CR LF; unset (or any
// other value) keeps each line's own end. KORREKT3_ENCODING: see
// ParseEncodingSetting.
PassSettings PassSettingsFrom(const pc::Settings& settings);

struct PassState {
  // The recent pieces; only the first ContextLines slots are used.
  std::array<RingLine, kRingSlots> Ring{};
  PassSettings Settings;
  Encoding TextEncoding = Encoding::Cp437;  // of the document being checked
  uint16_t SlotsInUse = 10;                 // ContextLines, brought into 1..25
  uint16_t CurrentSlot = 0;                 // slot of the piece being checked
  ScanPosition Scan;                        // where NextWord goes on in it
  FoundWord Word;                           // the current word
  bool Asking = false;                      // the current word is with the word check
  bool Stopping = false;                    // the user chose Exit
  // Words the word check accepts at once (found earlier in the run): the
  // pass lets them go by uncut. Set by the run's own check, which does
  // accept them; none for a check handed in.
  const WordMemory* Known = nullptr;

  RingLine& Current() { return Ring[CurrentSlot]; }
  char* CurrentLine() { return Ring[CurrentSlot].text.data(); }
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
// Puts replacement (screen cells, as the dialog holds it) in place of the
// current word of the current piece, in the document's encoding, unless
// that would make the piece longer than kReplacedLineLimit characters and
// change its length. The scan position then stands after the inserted text.
void ReplaceWord(PassState& pass, std::string_view replacement);

// The pass between opening the files and renaming them: reads the input
// through read (once to decide its encoding when the settings leave that
// open, then again from the start after rewind), checks it and writes the
// document through write.
enum class PassResult { Done, ReadFailed, WriteFailed };
using ByteSink = std::function<bool(const char*, size_t)>;
PassResult RunPass(Session& s, const ByteSource& read, const std::function<bool()>& rewind,
                   const ByteSink& write, const WordCheck& check);

// What the dialog shows for documentWord: the current word's screen cells
// while the pass asks about it, else documentWord itself.
std::string_view ShownWord(const Session& s, std::string_view documentWord);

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
