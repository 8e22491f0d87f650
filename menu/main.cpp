/*
 * Builds the argument list without the program name and the settings from the process, then passes
 * both to the menu with an opener that runs only if called.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "pc/entry/entry.h"
#include "pc/settings.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  pc::StartProgram({"menu", &pc::GiveBackTerminalNow});
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::TerminalOptions options;
  options.settings = pc::SettingsFromProcess("");
  return menu::MenuProgram(
      args, options.settings,
      [&options](std::string& error) { return pc::OpenTerminalConsole(options, error); }, stdout,
      stderr);
}
