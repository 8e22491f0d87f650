#include "korrekt3/run/document.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "korrekt3/dialog/dialog.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/names.h"
#include "korrekt3/run/session.h"
#include "pc/escape.h"
#include "pc/replace.h"
#include "pc/settings.h"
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

// detail: what standard error says beyond the row's message (the cause).
bool Fail(Session& s, const std::string& message, std::string* stop,
          const std::string& detail = std::string()) {
  // The file's name may be UTF-8, and may hold controls.
  s.windows.WriteText(pc::DisplayText(pc::Escaped(message)));
  s.windows.NewLine();
  if (stop) *stop = detail.empty() ? message : message + " (" + detail + ")";
  return false;
}

// Why a file could not be opened or made, in a few words.
std::string CauseOf(pc::FileError error) {
  switch (error) {
    case pc::FileError::Missing: return "it is not there";
    case pc::FileError::NotRegular: return "it is not a regular file";
    case pc::FileError::Exists: return "the name is taken by a file that cannot be removed";
    case pc::FileError::Refused: return "permission denied";
    case pc::FileError::NoSpace: return "the disk is full";
    case pc::FileError::Io: return "the device reported an error";
    default: return "it cannot be opened";
  }
}

// The temporary file (or its folder) that could not be made.
std::string TemporaryCause(pc::FileError error, const std::string& temp_name) {
  if (error == pc::FileError::Refused) {
    return "the folder " + pc::FolderOf(temp_name) + " does not let the temporary file " +
           temp_name + " be made";
  }
  return "the temporary file " + temp_name + " cannot be made: " + CauseOf(error);
}

// The name as one word for the shell.
std::string ShellQuoted(const std::string& name) {
  std::string out = "'";
  for (char c : name) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool KeepChecking(uint16_t correction_flags) {
  return (correction_flags & kGoOnFlags) != 0 || (correction_flags & FlagExit) == 0;
}

Replaced ReplaceWord(PassState& pass, std::string_view replacement) {
  RingLine& line = pass.Current();
  const FoundWord& word = pass.Word;
  // The word as shown, given back unchanged: its own bytes stay (a stray
  // byte, a letter written in another form).
  if (replacement == std::string_view(word.shown, word.shown_length)) return Replaced::Same;
  const Encoding encoding = pass.TextEncoding;
  const std::optional<std::string> encoded = EncodeText(encoding, replacement, word.apostrophe);
  if (!encoded || encoded->size() > kReplacementBytes) return Replaced::NotHeld;
  const std::string& bytes = *encoded;
  char* text = line.text.data();
  const int d = static_cast<int>(bytes.size()) - word.length;
  // The length rule counts characters, which in UTF-8 can change while the
  // bytes do not (and the other way round).
  const int d_characters = CountCharacters(encoding, bytes) - word.characters;
  if (pass.Settings.line_ends == LineEnds::CrLf && d_characters != 0 &&
      CountCharacters(encoding, std::string_view(text, line.length)) + d_characters >
          kReplacedLineLimit) {
    return Replaced::TooLong;
  }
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
  return Replaced::Made;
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

void WriteField(WindowService& windows, int row, int column, std::span<const pc::CellChar> cells,
                int width, uint16_t attribute) {
  SetColours(windows, attribute);
  windows.WriteCellsAt(column, row, cells, width);
}

namespace {

// The row under the context lines, where a replacement not made is told.
int NoteRow(const Session& s) { return s.Config.TextTop + s.Pass.SlotsInUse + 1; }

void ShowNote(Session& s, std::string_view note) {
  const int w = ContextWidth(s.Config);
  WriteField(s.windows, NoteRow(s), s.Config.TextLeft + 1, note.substr(0, static_cast<size_t>(w)),
             w, s.Config.TextColour);
  s.Pass.note_shown = true;
  s.Pass.note_fresh = true;
}

}  // namespace

void ShowContext(Session& s) {
  if (s.CheckingWindow != kNoWindow) s.windows.CloseWindow(s.CheckingWindow);
  PassState& p = s.Pass;
  const ConfigurationRecord& c = s.Config;
  const int w = ContextWidth(c);
  const uint16_t slots = p.SlotsInUse;
  const int column = c.TextLeft + 1;
  const FoundWord& word = p.Word;
  // Columns count cells: a character each, a letter with its marks one.
  const auto cells_of = [&p](std::string_view text) {
    return pc::TextCells(ToUtf8(p.TextEncoding, pc::UpToNul(text)));
  };
  const RingLine& line = p.Current();
  const std::vector<pc::CellChar> current =
      cells_of(std::string_view(line.text.data(), line.length));
  const std::string_view before(line.text.data(), std::min<size_t>(word.start, line.length));
  const int word_column = static_cast<int>(cells_of(before).size());
  const int word_cells = std::max(
      static_cast<int>(
          cells_of(std::string_view(line.text.data() + before.size(),
                                    std::min<size_t>(word.length, line.length - before.size())))
              .size()),
      1);
  int k = 0;
  if (static_cast<int>(current.size()) > w) k = std::max(word_column + word_cells + 5 - w, 0);

  int row = c.TextTop + 1;
  uint16_t slot = static_cast<uint16_t>((p.CurrentSlot + 1) % slots);
  for (uint16_t i = 0; i < slots; ++i, ++row, slot = static_cast<uint16_t>((slot + 1) % slots)) {
    if (slot == p.CurrentSlot) {
      const std::span<const pc::CellChar> shown(current);
      WriteField(s.windows, row, column,
                 static_cast<size_t>(k) < shown.size() ? shown.subspan(static_cast<size_t>(k))
                                                       : std::span<const pc::CellChar>(),
                 w, c.TextColour);
    } else {
      const RingLine& other = p.Ring[slot];
      WriteField(s.windows, row, column,
                 cells_of(std::string_view(other.text.data(), other.length)), w, c.TextColour);
    }
  }
  const int current_row = c.TextTop + slots;
  const size_t from = std::min(static_cast<size_t>(word_column), current.size());
  WriteField(s.windows, current_row, column + word_column - k,
             std::span<const pc::CellChar>(current).subspan(
                 from, std::min(static_cast<size_t>(word_cells), current.size() - from)),
             word_cells, c.HighlightColour);
  s.CurrentLineRow = static_cast<uint16_t>(current_row);
  // A note stays for the dialog after the replacement it tells of.
  if (p.note_shown && !p.note_fresh) {
    WriteField(s.windows, NoteRow(s), column, std::string_view(), w, c.TextColour);
    p.note_shown = false;
  }
  p.note_fresh = false;
}

std::string_view ShownWord(const Session& s, std::string_view documentWord) {
  const FoundWord& word = s.Pass.Word;
  if (s.Pass.Asking && documentWord == std::string_view(word.key, word.key_length)) {
    return std::string_view(word.shown, word.shown_length);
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
  if (const char* backup = settings.Value("KORREKT3_BACKUP")) {
    for (const char* off : {"off", "no", "0", "false"}) {
      if (strcasecmp(backup, off) == 0) pass.backup = false;
    }
  }
  return pass;
}

std::optional<std::string> LineEndsSettingWarning(const pc::Settings& settings) {
  const char* ends = settings.Value("KORREKT3_LINE_ENDS");
  if (ends == nullptr || PassSettingsFrom(settings).line_ends == LineEnds::CrLf) {
    return std::nullopt;
  }
  return pc::SettingWarning("KORREKT3_LINE_ENDS", ends, "is not crlf", "each line's own end");
}

PassResult RunPass(Session& s, const ByteSource& read, const std::function<bool()>& rewind,
                   const ByteSink& write, const WordCheck& check) {
  PassState& p = s.Pass;
  for (RingLine& line : p.Ring) {
    line.length = 0;
    line.text[0] = 0;
  }
  p.SlotsInUse = SlotsInUse(s.Config);
  p.CurrentSlot = static_cast<uint16_t>(p.SlotsInUse - 1);
  p.Scan = {};
  p.Word = {};
  p.Asking = false;
  p.Stopping = false;
  p.not_replaced = p.not_encoded = 0;
  p.note_shown = p.note_fresh = false;
  p.counts = {};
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
      if (p.known) {
        p.counts.checked +=
            SkipKnownWords(p.TextEncoding, line.text.data(), line.length, p.Scan, *p.known);
      }
      if (!NextWord(p.TextEncoding, line.text.data(), line.length, p.Scan, p.Word)) break;
      p.Asking = true;
      const Verdict verdict = check(s, std::string_view(p.Word.key, p.Word.key_length));
      p.Asking = false;
      ++p.counts.checked;
      if (verdict.accepted) continue;
      if (!KeepChecking(verdict.CorrectionFlags)) {
        p.Stopping = true;
        break;
      }
      if ((verdict.CorrectionFlags & FlagAdd) != 0) ++p.counts.added;
      if ((verdict.CorrectionFlags & (FlagIgnore | FlagBypass)) != 0) ++p.counts.ignored;
      if (!verdict.ReplacementWord.empty()) {
        switch (ReplaceWord(p, verdict.ReplacementWord)) {
          case Replaced::Made: ++p.counts.replaced; break;
          case Replaced::Same: break;
          case Replaced::TooLong:
            ++p.not_replaced;
            ShowNote(s, "Not replaced: the line would pass 239 characters (DOS line ends).");
            break;
          case Replaced::NotHeld:
            ++p.not_encoded;
            ShowNote(s, "Not replaced: the document's encoding has no room for its characters.");
            break;
        }
      }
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
  s.Pass.known = &s.Dictionary.Found;
  const bool done = CheckDocument(
      s, [&check](Session&, std::string_view word) { return check(word); }, stop);
  s.Pass.known = nullptr;
  return done;
}

bool CheckDocument(Session& s, const WordCheck& check, std::string* stop) {
  const std::string& shown = s.InputName;
  const std::string cant_open = "Can not open the input file: " + shown;
  pc::Files& files = s.console.files();

  // The file itself, followed through a link, so that it is the one
  // corrected and backed up beside it.
  pc::LinkRefusal refusal;
  const std::string input = WorkingName(files, shown, refusal);
  if (input.empty()) {
    return Fail(s, cant_open, stop, refusal.leads_nowhere ? "" : pc::RefusedLinkText(refusal));
  }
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
    if (lock.error() != pc::FileError::Busy) {
      return Fail(s, cant_open, stop, CauseOf(lock.error()));
    }
    return Fail(s, "The input file is being checked in another run: " + shown, stop);
  }
  pc::File in = files.Open(input, pc::Access::Read);
  if (!in.IsOpen()) return Fail(s, cant_open, stop, CauseOf(in.error()));
  if (in.Id() != lock.Id()) return Fail(s, cant_open, stop, "another file took its name");
  // The lock does not keep an editor out: what the file is now (before a
  // byte is read) is what the renames must still find at the end.
  const pc::FileInfo as_read = files.Info(input, false);
  if (as_read.kind != pc::FileInfo::Kind::Regular || as_read.id != in.Id()) {
    return Fail(s, cant_open, stop, "another file took its name");
  }
  const std::string temp_name = ChangeExtension(input, ".T$P");
  // A text under the temporary name was kept by a run that found the input
  // changed, or left by one that broke off after it had written: either
  // way the user's work, which the user moves away. An empty one (a break
  // before the first write) holds nothing.
  if (const pc::FileInfo left = files.Info(temp_name, false);
      left.kind == pc::FileInfo::Kind::Regular && left.size > 0) {
    return Fail(s, "A text of an earlier check is kept in: " + temp_name, stop,
                "the checked text of a run that was killed, or that found the file changed"
                " while it ran; when nothing in it is wanted: rm -- " +
                    ShellQuoted(temp_name));
  }
  // Any other temporary file left by a run that broke off is made anew:
  // the lock says no other run is writing it. Removed again on every way
  // out but the renames and a changed input.
  pc::Replacement out(files);
  if (!out.Begin(input, temp_name, true)) {
    return Fail(s, cant_open, stop, TemporaryCause(out.error(), temp_name));
  }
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
  const std::string backup_name = ChangeExtension(input, ".BAK");
  const bool backup = s.Pass.Settings.backup;
  if (out.Commit(backup ? backup_name : std::string())) return true;
  if (out.error() == pc::FileError::Io) {  // a linked document written in place broke off
    return Fail(s,
                "Error writing the file: " + shown + " (" +
                    (backup ? "old text: " + backup_name + ", " : std::string()) +
                    "new: " + temp_name + ")",
                stop);
  }
  if (out.error() == pc::FileError::Changed) {
    return Fail(s,
                "The input file was changed during the check; the checked text is in: " + temp_name,
                stop);
  }
  return Fail(s, "Error Renaming Files.", stop,
              out.failed_step() == pc::Replacement::Step::Backup
                  ? "the backup " + backup_name + " cannot be made; " + shown + " is untouched"
                  : temp_name + " cannot take the name " + shown + "; " + shown + " is untouched");
}

}  // namespace korrekt3
