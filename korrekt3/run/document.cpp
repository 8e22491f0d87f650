#include "korrekt3/run/document.h"

#include <algorithm>
#include <cstring>

#include "korrekt3/dialog/dialog.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/names.h"
#include "korrekt3/run/session.h"
#include "pc/replace.h"

namespace korrekt3 {

namespace {

constexpr uint16_t kGoOnFlags = FlagIgnore | FlagChosen | FlagAdd | FlagTyped | FlagBypass;
constexpr char kLineEnd[] = "\r\n";

// The configuration is read unchecked: a line count or width that does not
// fit the ring and its lines is brought to the nearest that does.
uint16_t SlotsInUse(const ConfigurationRecord& c) {
  return std::clamp<uint16_t>(c.ContextLines, 1, kRingSlots);
}
int ContextWidth(const ConfigurationRecord& c) {
  return std::clamp(static_cast<int>(c.TextWidth) - 2, 1, static_cast<int>(kLineCapacity));
}

bool Fail(Session& s, const std::string& message) {
  s.windows.WriteText(message);
  s.windows.NewLine();
  return false;
}

std::string_view UpToNul(const char* text, size_t max) {
  return std::string_view(text, std::find(text, text + max, '\0') - text);
}

}  // namespace

bool KeepChecking(uint16_t correctionFlags) {
  return (correctionFlags & kGoOnFlags) != 0 || (correctionFlags & FlagExit) == 0;
}

void ReplaceWord(PassState& pass, std::string_view replacement) {
  const int d = static_cast<int>(replacement.size()) - pass.WordLength;
  const int newLength = pass.LineLength + d;
  if (d != 0 && newLength > kReplacedLineLimit) return;
  char* line = pass.CurrentLine();
  if (d != 0) {
    // The rest of the line with its terminator.
    char* rest = line + pass.WordStart + pass.WordLength;
    const int restLength = pass.LineLength - pass.WordStart - pass.WordLength + 1;
    std::memmove(rest + d, rest, static_cast<size_t>(restLength));
    pass.LineLength = static_cast<uint16_t>(newLength);
    pass.ScanPosition = static_cast<uint16_t>(pass.ScanPosition + d);
  }
  std::copy(replacement.begin(), replacement.end(), line + pass.WordStart);
}

void OpenCheckingWindow(Session& s) {
  WindowDef def;
  def.X1 = 0;
  def.Y1 = 24;
  def.X2 = 79;
  def.Y2 = 24;
  def.Foreground = static_cast<uint8_t>(s.Config.SuggestionColour & 0x0F);
  def.Background = static_cast<uint8_t>((s.Config.SuggestionColour >> 4) & 0x0F);
  def.CursorOn = def.WrapOn = def.Hidden = def.FrameOn = false;
  def.FrameChars = kSingleFrame;
  def.FrameForeground = 1;
  def.FrameBackground = 1;
  s.CheckingWindow = s.windows.OpenWindow(def);
  s.windows.WriteAt(3, 1, "Checking...", 11);
}

void WriteField(WindowService& windows, int row, int column, std::string_view text, int width,
                uint16_t attribute) {
  windows.SetBackground(static_cast<uint8_t>((attribute >> 4) & 0x0F));
  windows.SetForeground(static_cast<uint8_t>(attribute & 0x0F));
  windows.WriteAt(column, row, text.substr(0, static_cast<size_t>(std::max(width, 0))), width);
}

void ShowContext(Session& s) {
  if (s.CheckingWindow != kNoWindow) s.windows.CloseWindow(s.CheckingWindow);
  PassState& p = s.Pass;
  const ConfigurationRecord& c = s.Config;
  const int w = ContextWidth(c);
  const uint16_t slots = p.SlotsInUse;
  const int column = c.TextLeft + 1;

  int k = 0;
  if (p.LineLength > w) k = std::max(p.WordStart + p.WordLength + 5 - w, 0);

  int row = c.TextTop + 1;
  uint16_t slot = static_cast<uint16_t>((p.CurrentSlot + 1) % slots);
  for (uint16_t i = 0; i < slots; ++i, ++row, slot = static_cast<uint16_t>((slot + 1) % slots)) {
    const char* text = p.Ring[slot].data();
    size_t from = slot == p.CurrentSlot ? static_cast<size_t>(k) : 0;
    WriteField(s.windows, row, column, UpToNul(text + from, kLineBufferSize - from), w,
               c.TextColour);
  }
  const int currentRow = c.TextTop + slots;
  WriteField(s.windows, currentRow, column + p.WordStart - k,
             std::string_view(p.CurrentWord, p.WordLength), p.WordLength, c.HighlightColour);
  s.CurrentLineRow = static_cast<uint16_t>(currentRow);
}

bool CheckDocument(Session& s) {
  return CheckDocument(s, [](Session& session, std::string_view word) {
    return CheckWord(session, word);
  });
}

bool CheckDocument(Session& s, const WordCheck& check) {
  const std::string& shown = s.InputName;
  const std::string cantOpen = "Can not open the input file: " + shown;
  pc::Files& files = s.console.files();

  // The file itself, followed through a link, so that it is the one
  // corrected and backed up beside it.
  const std::string input = WorkingName(files, shown);
  if (input.empty()) return Fail(s, cantOpen);
  // Its own backup or temporary name would be its name (or the link's):
  // the renames would destroy it.
  if (HasPassExtension(input) || HasPassExtension(shown)) {
    return Fail(s, "Can not check a file named *.BAK or *.T$P: " + shown);
  }

  // One run at a time on a document: a second one would make the first
  // one's temporary file anew and the renames would lose a text. The lock
  // is held until the renames are done.
  pc::File lock = pc::OpenLocked(files, input, 0, false);
  if (!lock.IsOpen()) {
    if (lock.error() != pc::FileError::Busy) return Fail(s, cantOpen);
    return Fail(s, "The input file is being checked in another run: " + shown);
  }
  pc::File in = files.Open(input, pc::Access::Read);
  if (!in.IsOpen() || in.Id() != lock.Id()) return Fail(s, cantOpen);
  const std::string tempName = ChangeExtension(input, ".T$P");
  // A temporary file left by a run that broke off is made anew: the lock
  // says no other run is writing it. Removed again on every way out but
  // the renames.
  pc::Replacement out(files);
  if (!out.Begin(input, tempName, true)) return Fail(s, cantOpen);

  OpenCheckingWindow(s);
  PassState& p = s.Pass;
  p.Ring = {};
  p.SlotsInUse = SlotsInUse(s.Config);
  p.CurrentSlot = static_cast<uint16_t>(p.SlotsInUse - 1);
  p.ScanPosition = p.LineLength = p.WordStart = p.WordLength = 0;
  p.CurrentWord[0] = 0;
  p.Stopping = false;

  LineReader reader(in);
  for (;;) {
    char* line = p.CurrentLine();
    uint16_t length = 0;
    LineResult r = reader.ReadLine(line, length);
    if (r == LineResult::End) break;
    if (r == LineResult::Error) return Fail(s, "Error in reading the file: " + shown);
    p.LineLength = length;
    p.ScanPosition = 0;

    while (!p.Stopping) {
      p.WordLength = NextWord(line, p.LineLength, p.ScanPosition, p.WordStart, p.CurrentWord);
      if (p.WordLength == 0) break;
      if (check(s, std::string_view(p.CurrentWord, p.WordLength))) continue;
      if (!KeepChecking(s.CorrectionFlags)) {
        p.Stopping = true;
        break;
      }
      if (!s.ReplacementWord.empty()) ReplaceWord(p, s.ReplacementWord);
      if (s.CheckingWindow == kNoWindow) OpenCheckingWindow(s);
    }

    if (!out.Write(line, p.LineLength) || !out.Write(kLineEnd, 2)) {
      return Fail(s, "Error writing the file: " + tempName);
    }
    p.CurrentSlot = static_cast<uint16_t>((p.CurrentSlot + 1) % p.SlotsInUse);
  }

  switch (reader.CopyRest([&out](const char* data, size_t count) { return out.Write(data, count); })) {
    case LineReader::CopyResult::Done: break;
    case LineReader::CopyResult::ReadFailed: return Fail(s, "Error in reading the file: " + shown);
    case LineReader::CopyResult::WriteFailed: return Fail(s, "Error writing the file: " + tempName);
  }
  in.Close();
  // On the disk before the renames, so a power cut after them cannot leave
  // an empty document.
  if (!out.Finish()) return Fail(s, "Error writing the file: " + tempName);

  // The old text becomes the backup by a second name, so the document's
  // name is never without a text, even when the program dies here.
  if (!out.Commit(ChangeExtension(input, ".BAK"))) return Fail(s, "Error Renaming Files.");
  return true;
}

}  // namespace korrekt3
