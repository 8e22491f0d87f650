#include "korrekt3/run/config.h"

#include <climits>

#include "korrekt3/run/session.h"
#include "pc/escape.h"
#include "pc/files.h"
#include "pc/text.h"

namespace korrekt3 {

namespace {

// Lines of the ring and characters of one line the document pass can hold.
constexpr int kMaxContextLines = 25;
constexpr int kMaxShownWidth = 241;

uint16_t Word(const uint8_t* bytes, size_t index) {
  return static_cast<uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

// A name the platform could open at all: longer names, or names holding a
// 0 byte, can never be found and would be cut by the system calls.
bool UsableName(const std::string& name) {
  return !name.empty() && name.size() < PATH_MAX && name.find('\0') == std::string::npos;
}

void Message(Session& s, const std::string& text) {
  // A name in it may be UTF-8, and may hold a BEL the window would ring.
  s.windows.WriteText(pc::DisplayText(pc::Escaped(text)));
  s.windows.NewLine();
}

// A file named on the command line is a regular file (a link to one
// counts); what is there instead is named, not called missing, and why it
// is no file to read goes to reason as the shell's tools say it.
bool GivenFile(Session& s, const std::string& name, const std::string& what, std::string* reason) {
  const pc::FileInfo::Kind kind =
      UsableName(name) ? s.console.files().Info(s.console.files().Resolve(name), true).kind
                       : pc::FileInfo::Kind::Missing;
  if (kind == pc::FileInfo::Kind::Regular) return true;
  if (kind == pc::FileInfo::Kind::Missing) {
    Message(s, what + " does not exist");
  } else {
    Message(s, what + " is not a regular file: " + name);
  }
  if (reason) {
    *reason = kind == pc::FileInfo::Kind::Missing  ? name + ": no such file"
              : kind == pc::FileInfo::Kind::Folder ? name + ": is a folder"
                                                   : name + ": not a regular file";
  }
  return false;
}

void OpenTitleWindow(Session& s) {
  WindowDef def;
  def.X1 = 0;
  def.Y1 = 0;
  def.X2 = 80;
  def.Y2 = 25;
  def.Foreground = 11;  // light cyan on blue
  def.Background = 1;
  def.CursorOn = def.WrapOn = def.Hidden = def.FrameOn = false;
  def.FrameChars = kSingleFrame;
  def.FrameForeground = 11;
  def.FrameBackground = 1;
  s.TitleWindow = s.windows.OpenWindow(def);
  s.windows.SetWindowTitle(s.TitleWindow, "Korrektura3", 2);
  s.windows.WriteAt(13, 3, "Version 1.0", 12);
  s.windows.WriteAt(13, 4, "Vantrelle & Associates, Inc.", 28);
  s.windows.WriteAt(13, 5, "Spell Checker", 14);
  s.windows.WriteAt(7, 23, "Reading the Dictionary...", 25);
}

}  // namespace

bool DecodeConfiguration(const uint8_t* bytes, size_t count, ConfigurationRecord& out) {
  if (count < kConfigurationSize) return false;
  uint16_t* fields[] = {&out.TextTop,         &out.TextLeft,     &out.ContextLines,
                        &out.TextWidth,       &out.reserved1,    &out.reserved2,
                        &out.DialogRow,       &out.DialogColumn, &out.TextColour,
                        &out.HighlightColour, &out.WindowColour, &out.SuggestionColour,
                        &out.BarColour,       &out.BarHotColour};
  for (size_t i = 0; i < kConfigurationSize / 2; ++i) *fields[i] = Word(bytes, i);
  return true;
}

bool ConfigurationFits(const ConfigurationRecord& config, int columns, int rows) {
  const int lines = config.ContextLines;
  const int shown = config.TextWidth - 2;
  return lines >= 1 && lines <= kMaxContextLines && shown >= 1 && shown <= kMaxShownWidth &&
         config.TextTop + lines <= rows && config.TextLeft + shown <= columns;
}

DialogSettings MakeDialogSettings(const ConfigurationRecord& config) {
  DialogSettings d;
  d.WindowColour = config.WindowColour;
  d.BarColour = config.BarColour;
  d.BarHotColour = config.BarHotColour;
  d.SuggestionColour = config.SuggestionColour;
  d.HighlightColour = config.HighlightColour;
  // Row or column 0 wraps round to 65535 and so asks for automatic placing.
  d.FixedTop = static_cast<uint16_t>(config.DialogRow - 1);
  d.FixedLeft = static_cast<uint16_t>(config.DialogColumn - 1);
  d.AutoPlace = d.FixedTop > 25 || d.FixedLeft > 80;
  return d;
}

void ChooseColours(Session& s) {
  ConfigurationRecord& c = s.Config;
  if (pc::IsMonochrome(s.windows.GetDisplayAdapter())) {
    c.TextColour = c.WindowColour = 0x07;
    c.SuggestionColour = c.BarColour = c.BarHotColour = 0x07;
    // Reverse video: with everything in 0x07 the current word and the
    // highlighted suggestion could not be told from the rest.
    c.HighlightColour = 0x70;
    return;
  }
  c.TextColour = kDefaultTextColour;
  c.HighlightColour = kDefaultHighlightColour;
  c.WindowColour = kDefaultWindowColour;
  c.SuggestionColour = kDefaultSuggestionColour;
  c.BarColour = kDefaultBarColour;
  c.BarHotColour = kDefaultBarHotColour;
}

bool ReadCommandLine(Session& s, const std::vector<std::string>& args, std::string* reason) {
  if (args.size() != 1 && args.size() != 2) {
    s.windows.NewLine();
    s.windows.WriteText("Format: C:\\>KORREKT3 filename.ext");
    if (reason) *reason = "usage: korrekt3 FILE [CONFIG] (try 'korrekt3 --help')";
    return false;
  }
  // Names are taken whole: a cut name could point at another file.
  s.InputName = args[0];
  if (!GivenFile(s, s.InputName, "Input file", reason)) return false;
  // The owner's write bit is the user's word that the file is not to be
  // changed (root could write it all the same).
  if ((s.console.files().Info(s.console.files().Resolve(s.InputName), true).mode & 0200) == 0) {
    Message(s, "Input file is read-only: " + s.InputName);
    if (reason) *reason = s.InputName + ": read-only, not checked";
    return false;
  }
  s.ConfigFileGiven = false;
  if (args.size() == 1) return true;
  s.config_name = args[1];
  if (!GivenFile(s, s.config_name, "Configuration file", reason)) {
    if (reason) *reason = "configuration file " + *reason;
    return false;
  }
  s.ConfigFileGiven = true;
  return true;
}

bool ReadConfiguration(Session& s, std::string* reason) {
  s.windows.HideCursor();
  s.TitleWindow = kNoWindow;
  s.CheckingWindow = kNoWindow;
  if (!s.ConfigFileGiven) {
    OpenTitleWindow(s);
    // The geometry defaults; the colours stay as ChooseColours set them.
    const ConfigurationRecord defaults;
    s.Config.TextTop = defaults.TextTop;
    s.Config.TextLeft = defaults.TextLeft;
    s.Config.ContextLines = defaults.ContextLines;
    s.Config.TextWidth = defaults.TextWidth;
    s.Config.DialogRow = defaults.DialogRow;
    s.Config.DialogColumn = defaults.DialogColumn;
    return true;
  }
  pc::File file = s.console.files().Open(s.config_name, pc::Access::Read);
  if (!file.IsOpen()) {
    Message(s, "Can not open the Configuration file: " + s.config_name);
    if (reason) *reason = "Can not open the Configuration file: " + s.config_name;
    return false;
  }
  uint8_t bytes[kConfigurationSize];
  size_t got = 0;
  while (got < kConfigurationSize) {
    long n = file.Read(bytes + got, kConfigurationSize - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ConfigurationRecord record;
  // A record whose context display would not fit the ring of lines or the
  // screen is refused like a short one, before anything else is drawn:
  // clamping would show a display the file did not ask for.
  if (!DecodeConfiguration(bytes, got, record) ||
      !ConfigurationFits(record, pc::kColumns, pc::kRows)) {
    Message(s, "Invalid Configuration file: " + s.config_name);
    if (reason) *reason = "Invalid Configuration file: " + s.config_name;
    return false;
  }
  s.Config = record;
  return true;
}

}  // namespace korrekt3
