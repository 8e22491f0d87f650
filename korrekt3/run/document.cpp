#include "korrekt3/run/document.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "korrekt3/dialog/dialog.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/names.h"
#include "korrekt3/run/session.h"
#include "pc/replace.h"
#include "pc/text.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

constexpr uint16_t kGoOnFlags = FlagIgnore | FlagChosen | FlagAdd | FlagTyped | FlagBypass;

// The configuration is read unchecked: a line count or width that does not
// fit the ring and its lines is brought to the nearest that does.
uint16_t SlotsInUse(const ConfigurationRecord& c) {
  return std::clamp<uint16_t>(c.ContextLines, 1, kRingSlots);
}
int ContextWidth(const ConfigurationRecord& c) {
  return std::clamp(static_cast<int>(c.TextWidth) - 2, 1, static_cast<int>(kLineCapacity));
}

bool Fail(Session& s, const std::string& message, std::string* stop) {
  s.windows.WriteText(pc::DisplayText(message));  // the file's name may be UTF-8
  s.windows.NewLine();
  if (stop) *stop = message;
  return false;
}

}  // namespace

bool KeepChecking(uint16_t correction_flags) {
  return (correction_flags & kGoOnFlags) != 0 || (correction_flags & FlagExit) == 0;
}

void ReplaceWord(PassState& pass, std::string_view replacement) {
  RingLine& line = pass.Current();
  const FoundWord& word = pass.Word;
  // The word as shown, given back unchanged: its own bytes stay (a letter
  // the screen shows by its plain form is not lost).
  if (replacement == std::string_view(word.shown, word.characters)) return;
  const Encoding encoding = pass.TextEncoding;
  const std::string bytes = EncodeCells(encoding, replacement, word.apostrophe);
  char* text = line.text.data();
  const int d = static_cast<int>(bytes.size()) - word.length;
  // The length rule counts characters, which in UTF-8 can change while the
  // bytes do not (and the other way round).
  const int d_characters = CountCharacters(encoding, bytes) - word.characters;
  if (d_characters != 0 &&
      CountCharacters(encoding, std::string_view(text, line.length)) + d_characters >
          kReplacedLineLimit) {
    return;
  }
  if (line.length + d > kLineBytes) return;
  if (d != 0) {
    // The rest of the piece with its terminator.
    char* rest = text + word.start + word.length;
    const int rest_length = line.length - word.start - word.length + 1;
    std::memmove(rest + d, rest, static_cast<size_t>(rest_length));
    line.length = static_cast<uint16_t>(line.length + d);
  }
  pass.Scan.byte = static_cast<uint16_t>(pass.Scan.byte + d);
  pass.Scan.column = static_cast<uint16_t>(pass.Scan.column + d_characters);
  std::copy(bytes.begin(), bytes.end(), text + word.start);
}

void OpenCheckingWindow(Session& s) {
  WindowDef def;
  def.X1 = 0;
  def.Y1 = 24;
  def.X2 = 79;
  def.Y2 = 24;
  def.Foreground = pc::Foreground(s.Config.SuggestionColour);
  def.Background = pc::Background(s.Config.SuggestionColour);
  def.CursorOn = def.WrapOn = def.Hidden = def.FrameOn = false;
  def.FrameChars = kSingleFrame;
  def.FrameForeground = 1;
  def.FrameBackground = 1;
  s.CheckingWindow = s.windows.OpenWindow(def);
  s.windows.WriteAt(3, 1, "Checking...", 11);
}

void WriteField(WindowService& windows, int row, int column, std::string_view text, int width,
                uint16_t attribute) {
  SetColours(windows, attribute);
  windows.WriteAt(column, row, text.substr(0, static_cast<size_t>(std::max(width, 0))), width);
}

void ShowContext(Session& s) {
  if (s.CheckingWindow != kNoWindow) s.windows.CloseWindow(s.CheckingWindow);
  PassState& p = s.Pass;
  const ConfigurationRecord& c = s.Config;
  const int w = ContextWidth(c);
  const uint16_t slots = p.SlotsInUse;
  const int column = c.TextLeft + 1;
  const FoundWord& word = p.Word;
  // Columns count characters: each takes one cell.
  const auto cells_of = [&p](const RingLine& line) {
    return DisplayCells(p.TextEncoding,
                        pc::UpToNul(std::string_view(line.text.data(), line.length)));
  };

  const std::string current = cells_of(p.Current());
  int k = 0;
  if (static_cast<int>(current.size()) > w) k = std::max(word.column + word.characters + 5 - w, 0);

  int row = c.TextTop + 1;
  uint16_t slot = static_cast<uint16_t>((p.CurrentSlot + 1) % slots);
  for (uint16_t i = 0; i < slots; ++i, ++row, slot = static_cast<uint16_t>((slot + 1) % slots)) {
    const std::string cells = slot == p.CurrentSlot ? current : cells_of(p.Ring[slot]);
    const size_t from = slot == p.CurrentSlot ? static_cast<size_t>(k) : 0;
    WriteField(s.windows, row, column,
               from < cells.size() ? std::string_view(cells).substr(from) : std::string_view(), w,
               c.TextColour);
  }
  const int current_row = c.TextTop + slots;
  WriteField(s.windows, current_row, column + word.column - k,
             std::string_view(word.shown, word.characters), word.characters, c.HighlightColour);
  s.CurrentLineRow = static_cast<uint16_t>(current_row);
}

std::string_view ShownWord(const Session& s, std::string_view documentWord) {
  const FoundWord& word = s.Pass.Word;
  if (s.Pass.Asking && documentWord == std::string_view(word.key, word.key_length)) {
    return std::string_view(word.shown, word.characters);
  }
  return documentWord;
}

PassSettings PassSettingsFrom(const pc::Settings& settings) {
  PassSettings pass;
  if (const char* ends = settings.Value("KORREKT3_LINE_ENDS");
      ends && strcasecmp(ends, "crlf") == 0) {
    pass.line_ends = LineEnds::CrLf;
  }
  pass.encoding = ParseEncodingSetting(settings.Value("KORREKT3_ENCODING"));
  return pass;
}

PassResult RunPass(Session& s, const ByteSource& read, const std::function<bool()>& rewind,
                   const ByteSink& write, const WordCheck& check) {
  PassState& p = s.Pass;
  p.Ring = {};
  p.SlotsInUse = SlotsInUse(s.Config);
  p.CurrentSlot = static_cast<uint16_t>(p.SlotsInUse - 1);
  p.Scan = {};
  p.Word = {};
  p.Asking = false;
  p.Stopping = false;
  if (p.Settings.encoding) {
    p.TextEncoding = *p.Settings.encoding;
  } else {
    // A first reading of the whole file: it is UTF-8 only when all of it is.
    const std::optional<Encoding> decided = DecideEncoding(read);
    if (!decided || !rewind()) return PassResult::ReadFailed;
    p.TextEncoding = *decided;
  }

  LineReader reader(read, p.TextEncoding, p.Settings.line_ends);
  for (;;) {
    RingLine& line = p.Current();
    Piece piece;
    const LineResult r = reader.ReadPiece(line.text.data(), piece);
    if (r == LineResult::End) break;
    if (r == LineResult::Error) return PassResult::ReadFailed;
    line.length = piece.length;
    p.Scan = {};
    p.Scan.inside_run = piece.starts_in_run;

    while (!p.Stopping) {
      if (p.Known) SkipKnownWords(p.TextEncoding, line.text.data(), line.length, p.Scan, *p.Known);
      if (!NextWord(p.TextEncoding, line.text.data(), line.length, p.Scan, p.Word)) break;
      p.Asking = true;
      const Verdict verdict = check(s, std::string_view(p.Word.key, p.Word.key_length));
      p.Asking = false;
      if (verdict.accepted) continue;
      if (!KeepChecking(verdict.CorrectionFlags)) {
        p.Stopping = true;
        break;
      }
      if (!verdict.ReplacementWord.empty()) ReplaceWord(p, verdict.ReplacementWord);
      if (s.CheckingWindow == kNoWindow) OpenCheckingWindow(s);
    }

    if (!write(line.text.data(), line.length) || !write(piece.end, piece.end_length)) {
      return PassResult::WriteFailed;
    }
    p.CurrentSlot = static_cast<uint16_t>((p.CurrentSlot + 1) % p.SlotsInUse);
  }

  switch (reader.CopyRest(write)) {
    case LineReader::CopyResult::Done: return PassResult::Done;
    case LineReader::CopyResult::ReadFailed: return PassResult::ReadFailed;
    case LineReader::CopyResult::WriteFailed: return PassResult::WriteFailed;
  }
  return PassResult::Done;
}

bool CheckDocument(Session& s, std::string* stop) {
  s.Pass.Settings = PassSettingsFrom(s.Settings);
  const PassCheck check(s);
  s.Pass.Known = &s.Dictionary.Found;
  const bool done = CheckDocument(
      s, [&check](Session&, std::string_view word) { return check(word); }, stop);
  s.Pass.Known = nullptr;
  return done;
}

bool CheckDocument(Session& s, const WordCheck& check, std::string* stop) {
  const std::string& shown = s.InputName;
  const std::string cant_open = "Can not open the input file: " + shown;
  pc::Files& files = s.console.files();

  // The file itself, followed through a link, so that it is the one
  // corrected and backed up beside it.
  const std::string input = WorkingName(files, shown);
  if (input.empty()) return Fail(s, cant_open, stop);
  // Its own backup or temporary name would be its name (or the link's):
  // the renames would destroy it.
  if (HasPassExtension(input) || HasPassExtension(shown)) {
    return Fail(s, "Can not check a file named *.BAK or *.T$P: " + shown, stop);
  }

  // One run at a time on a document: a second one would make the first
  // one's temporary file anew and the renames would lose a text. The lock
  // is held until the renames are done.
  pc::File lock = pc::OpenLocked(files, input, 0, false);
  if (!lock.IsOpen()) {
    if (lock.error() != pc::FileError::Busy) return Fail(s, cant_open, stop);
    return Fail(s, "The input file is being checked in another run: " + shown, stop);
  }
  pc::File in = files.Open(input, pc::Access::Read);
  if (!in.IsOpen() || in.Id() != lock.Id()) return Fail(s, cant_open, stop);
  // The lock does not keep an editor out: what the file is now (before a
  // byte is read) is what the renames must still find at the end.
  const pc::FileInfo as_read = files.Info(input, false);
  if (as_read.kind != pc::FileInfo::Kind::Regular || as_read.id != in.Id()) {
    return Fail(s, cant_open, stop);
  }
  const std::string temp_name = ChangeExtension(input, ".T$P");
  // A text under the temporary name was kept by a run that found the input
  // changed, or left by one that broke off after it had written: either
  // way the user's work, which the user moves away. An empty one (a break
  // before the first write) holds nothing.
  if (const pc::FileInfo left = files.Info(temp_name, false);
      left.kind == pc::FileInfo::Kind::Regular && left.size > 0) {
    return Fail(s, "A text of an earlier check is kept in: " + temp_name, stop);
  }
  // Any other temporary file left by a run that broke off is made anew:
  // the lock says no other run is writing it. Removed again on every way
  // out but the renames and a changed input.
  pc::Replacement out(files);
  if (!out.Begin(input, temp_name, true)) return Fail(s, cant_open, stop);
  out.Expect(as_read);

  OpenCheckingWindow(s);
  const auto read = [&in](char* data, size_t count) { return in.Read(data, count); };
  const auto rewind = [&in] { return in.Seek(0); };
  const auto write = [&out](const char* data, size_t count) { return out.Write(data, count); };
  switch (RunPass(s, read, rewind, write, check)) {
    case PassResult::Done: break;
    case PassResult::ReadFailed: return Fail(s, "Error in reading the file: " + shown, stop);
    case PassResult::WriteFailed: return Fail(s, "Error writing the file: " + temp_name, stop);
  }
  in.Close();
  // On the disk before the renames, so a power cut after them cannot leave
  // an empty document.
  if (!out.Finish()) return Fail(s, "Error writing the file: " + temp_name, stop);

  // The old text becomes the backup by a second name, so the document's
  // name is never without a text, even when the program dies here.
  if (out.Commit(ChangeExtension(input, ".BAK"))) return true;
  if (out.error() == pc::FileError::Changed) {
    return Fail(s,
                "The input file was changed during the check; the checked text is in: " + temp_name,
                stop);
  }
  return Fail(s, "Error Renaming Files.", stop);
}

}  // namespace korrekt3
