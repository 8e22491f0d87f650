#include "menu/services.h"

#include <unistd.h>

#include "pc/files.h"
#include "pc/process.h"
#include "pc/text.h"
#include "pc/text_util.h"

namespace menu {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> SplitAtBlanks(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

bool EndsWithBat(const std::string& name) {
  if (name.size() < 4) return false;
  return pc::AsciiUpper(std::string_view(name).substr(name.size() - 4)) == ".BAT";
}

// A file the system can start by itself: a binary, or a script that names
// its own interpreter.
bool RunsByItself(pc::Files& files, const std::string& path) {
  pc::File in = files.Open(path, pc::Access::Read);
  char head[4] = {};
  long got = in.Read(head, sizeof head);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  return got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// PATH's folders in order, each ending in '/'.
std::vector<std::string> PathFolders(std::string_view path) {
  std::vector<std::string> folders;
  while (true) {
    size_t colon = path.find(':');
    std::string folder(path.substr(0, colon));
    if (folder.empty()) folder = ".";  // an empty entry is the current folder
    if (folder.back() != '/') folder += '/';
    folders.push_back(folder);
    if (colon == std::string_view::npos) return folders;
    path = path.substr(colon + 1);
  }
}

std::vector<std::string> SearchFolders(const std::string& word, const CommandEnvironment& env) {
  // A name with a folder in it is looked for there only.
  size_t slash = word.rfind('/');
  if (slash != std::string::npos) return {word.substr(0, slash + 1)};
  std::vector<std::string> folders = {"./"};
  if (!env.path) return folders;
  std::vector<std::string> on_path = PathFolders(*env.path);
  folders.insert(folders.end(), on_path.begin(), on_path.end());
  return folders;
}

// The command interpreter for batch files and scripts. A bare name is
// found as a shell would find it, on PATH; one found nowhere is kept, so
// that running it fails and the menu says it is unable to run.
std::string Interpreter(const CommandEnvironment& env, pc::Files& files) {
  if (!env.comspec || env.comspec->empty()) return "/bin/sh";
  const std::string& name = *env.comspec;
  if (name.find('/') != std::string::npos || !env.path) return name;
  for (const std::string& folder : PathFolders(*env.path)) {
    if (files.IsExecutable(folder + name)) return folder + name;
  }
  return name;
}

}  // namespace

CommandEnvironment CommandEnvironment::From(const pc::Settings& settings) {
  CommandEnvironment env;
  if (const char* path = settings.Value("PATH")) env.path = path;
  if (const char* comspec = settings.Value("COMSPEC")) env.comspec = comspec;
  return env;
}

CommandLookup FindCommand(std::string_view line, const CommandEnvironment& env, pc::Files& files) {
  CommandLookup result;
  result.path_missing = !env.path.has_value();
  std::vector<std::string> words = SplitAtBlanks(line);
  if (words.empty()) return result;
  result.word = words[0];
  const std::string& word = words[0];
  std::string base = word.substr(word.rfind('/') == std::string::npos ? 0 : word.rfind('/') + 1);
  if (base.empty()) return result;

  static constexpr const char* kSuffixes[] = {"", ".COM", ".EXE", ".BAT"};
  for (const std::string& folder : SearchFolders(word, env)) {
    for (const char* suffix : kSuffixes) {
      std::string path = files.Resolve(folder + base + suffix);
      if (!files.IsExecutable(path)) continue;
      result.found = true;
      std::vector<std::string> args(words.begin() + 1, words.end());
      if (EndsWithBat(path) || !RunsByItself(files, path)) {
        result.launch.program = Interpreter(env, files);
        args.insert(args.begin(), path);
      } else {
        result.launch.program = path;
      }
      result.launch.args = std::move(args);
      return result;
    }
  }
  return result;
}

Services::Services(pc::Console& console, const pc::Settings& settings)
    : console_(console), settings_(settings), input_(console.keyboard()) {
  ReadVideoState();
}

void Services::ReadVideoState() {
  video_mode_ = screen().VideoMode();
  cursor_start_ = screen().CursorStart();
  cursor_end_ = screen().CursorEnd();
}

uint8_t Services::Attr(ColorPair pair) { return pc::Attribute(pair.fg, pair.bg); }

void Services::DrawBox(int style, int fg, int bg, int height, int width, int left, int top) {
  if (height <= 0 || width <= 0) return;
  if (Monochrome()) {
    if (fg == 1) fg = 7;
    if (fg == 9) fg = 15;
  }
  uint8_t attr = Attr({fg, bg});
  int l = left - 1, t = top - 1, r = l + width - 1, b = t + height - 1;
  screen().ScrollUp(l, t, r, b, 0, attr);

  const pc::FrameChars& f = style == 1 ? pc::kSingleFrame : pc::kDoubleFrame;
  const uint8_t h = f.horizontal, v = f.vertical;
  const uint8_t tl = f.top_left, tr = f.top_right, bl = f.bottom_left, br = f.bottom_right;
  pc::Screen& s = screen();
  s.Put(l, t, tl, attr);
  for (int c = l + 1; c < r; ++c) s.Put(c, t, h, attr);
  s.Put(r, t, tr, attr);
  for (int row = t + 1; row < b; ++row) {
    s.Put(l, row, v, attr);
    s.Put(r, row, v, attr);
  }
  s.Put(l, b, bl, attr);
  for (int c = l + 1; c < r; ++c) s.Put(c, b, h, attr);
  s.Put(r, b, br, attr);
}

void Services::Locate(int column, int row) { screen().SetCursor(column - 1, row - 1); }

void Services::Say(std::string_view text) {
  pc::Screen& s = screen();
  uint8_t attr = Attr(current_);
  int col = s.CursorCol(), row = s.CursorRow();
  for (char ch : text) {
    s.Put(col, row, static_cast<uint8_t>(ch), attr);
    if (++col >= pc::kColumns) {
      col = 0;
      ++row;
    }
  }
  s.SetCursor(col, row);
  s.Teletype('\r');
  s.Teletype('\n');
  ResetColors();
}

void Services::SetColors(int fg, int bg) {
  if (Monochrome() && fg == 9) fg = 15;
  current_ = default_ = ColorPair{fg, bg};
}

// The tick count here only rises, so no midnight roll-over needs undoing.
void Services::DelayTicks(uint32_t n) { console_.clock().WaitTicks(n); }

void Services::WaitKey() {
  input_.FlushKeys();
  // Taken whole, so an extended key's scan code is not read as a character later.
  if (pc::NameOf(input_.ReadCharKey()) == pc::KeyName::Esc) escape_ = true;
}

void Services::DrainKeys() {
  input_.Reset();
  while (true) {
    console_.clock().WaitTicks(1);
    if (!input_.PeekKey()) break;
    input_.ReadKey();
  }
  escape_ = false;
}

bool Services::FileExists(const std::string& name) { return console_.files().Exists(name); }

void Services::RunCommand(std::string_view line) {
  // MNUSWAP named where the menu swapped itself out while a child ran. A
  // child gets its own memory here, so the setting is read and has no effect.
  (void)settings_.Value("MNUSWAP");
  RunCommand(line, CommandEnvironment::From(settings_));
}

void Services::RunCommand(std::string_view line, const CommandEnvironment& env) {
  CommandLookup lookup = FindCommand(line, env, console_.files());
  pc::Screen& s = screen();
  if (lookup.found) {
    pc::ChildResult child =
        pc::RunChild(console_, lookup.launch.program, lookup.launch.args, settings_.working_folder);
    if (child.started) return;
  } else if (lookup.path_missing) {
    s.TeletypeText("Path not found.\r\n");
  }
  s.TeletypeText("Unable to run ");
  s.TeletypeText(pc::DisplayText(lookup.word));  // a name in whatever encoding it came
  s.TeletypeText("\r\n");
}

const char* Services::AdapterName() const {
  if (video_mode_ == 7) return "Mono";
  switch (console_.screen().GetAdapter()) {
    case pc::Adapter::CGA: return "CGA";
    case pc::Adapter::EGA: return "EGA";
    case pc::Adapter::MCGA: return "MCGA";
    case pc::Adapter::VGA: return "VGA";
    default: return "Mono";
  }
}

void Services::SetBlinking() { screen().SetBlinking(true); }

void Services::ClearScreen() {
  screen().Clear(0x07);
  screen().SetCursor(0, 0);
}

}  // namespace menu
