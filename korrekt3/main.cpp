#include <cstdio>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/entry/entry.h"
#include "pc/settings.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  pc::StartProgram({"korrekt3", &pc::GiveBackTerminalNow});
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::TerminalOptions options;
  options.settings = pc::SettingsFromProcess(SUITE_DATA_DIR);
  return korrekt3::Korrekt3Program(
      args, options.settings,
      [&options](std::string& error) { return pc::OpenTerminalConsole(options, error); }, stdout,
      stderr);
}
