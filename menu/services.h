// Screen, keyboard and process services of the start menu: boxes, text at
// 1-based (column, row) cells, a current and a default colour pair, tick
// delays, key waits and running a command line as a child; the menu bar
// (menu_bar.h, menu_bar.cpp) is drawn and driven through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_bar.h"
#include "pc/console.h"
#include "pc/settings.h"

namespace menu {

// How the first word of a command line is run.
struct Launch {
  std::string program;            // the file handed to the system
  std::vector<std::string> args;  // argv[1..]
};

struct CommandLookup {
  bool found = false;
  bool path_missing = false;  // the environment has no PATH
  std::string word;           // the command's first word
  Launch launch;
};

// The variables the lookup reads; unset is nullopt.
struct CommandEnvironment {
  std::optional<std::string> path;
  std::optional<std::string> comspec;
  static CommandEnvironment From(const pc::Settings& settings);
};

// Finds the program a command line names, as a DOS command interpreter
// would: the first word as given and then with ".COM", ".EXE" and ".BAT"
// (in either case), in the current folder and then in each PATH folder.
// Only a regular file with an execute bit counts. A batch file, or a script
// without its own "#!" line, goes to COMSPEC (else /bin/sh) with the file
// and the arguments. The rest of the line is split at blanks; nothing else
// interprets it.
CommandLookup FindCommand(std::string_view line, const CommandEnvironment& env, pc::Files& files);

class Services {
 public:
  // settings: what RunCommand reads (PATH, COMSPEC, MNUSWAP, and the
  // folder a command runs in).
  Services(pc::Console& console, const pc::Settings& settings);

  pc::Console& console() { return console_; }
  pc::Screen& screen() { return console_.screen(); }

  // Mode and cursor shape, at start-up and again after every child.
  void ReadVideoState();
  bool Monochrome() const { return video_mode_ == 7; }

  void DrawBox(int style, int fg, int bg, int height, int width, int left, int top);
  void Locate(int column, int row);
  void Say(std::string_view text);
  void SetColors(int fg, int bg);
  void ResetColors() { current_ = default_; }
  ColorPair CurrentColors() const { return current_; }
  void DelayTicks(uint32_t n);
  void WaitKey();
  void DrainKeys();
  bool FileExists(const std::string& name);
  // Runs a command line found through the settings' PATH and COMSPEC.
  void RunCommand(std::string_view line);
  void RunCommand(std::string_view line, const CommandEnvironment& env);
  const char* AdapterName() const;
  void SetBlinking();
  void SetMenuColors(const MenuScheme& scheme) { scheme_ = scheme; }
  void ClearScreen();

  // The item table of the bar.
  void ClearItems() { texts_.clear(); }
  bool AddItem(std::string_view text);  // false when the table is full
  // Lays out, draws and drives the bar; the chosen item's number, or 0 on Esc.
  int RunMenu(int left_column, int row);

  bool Escape() const { return escape_; }

 private:
  static uint8_t Attr(ColorPair pair);
  void DrawItem(const MenuItem& item, bool highlighted);
  size_t Nearest(size_t from, int dx, int dy) const;
  size_t MoveByKey(size_t current, pc::Key key) const;
  int ItemUnder(int column, int row) const;

  pc::Console& console_;
  pc::Settings settings_;
  pc::DosInput input_;
  int video_mode_ = 3;
  uint8_t cursor_start_ = 6;
  uint8_t cursor_end_ = 7;
  ColorPair current_;
  ColorPair default_;
  MenuScheme scheme_;
  std::vector<std::string> texts_;  // as added, empty ones included
  std::vector<MenuItem> items_;
  bool escape_ = false;
};

}  // namespace menu
