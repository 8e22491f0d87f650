/*
 * Hands the process's arguments and settings to PqsOutProgram, whose result becomes the exit
 * status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "pc/entry/entry.h"
#include "pc/settings.h"
#include "pc/terminal/terminal.h"
#include "pqs_out/pqs_out.h"

int main(int argc, char** argv) {
  pc::StartProgram({"pqs_out", &pc::GiveBackTerminalNow});
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::TerminalOptions options;
  options.settings = pc::SettingsFromProcess("");
  // The terminal is opened only through this callback, so --help and --version are answered
  // without one.
  return pqs::PqsOutProgram(
      args, options.settings,
      [&options](std::string& error) { return pc::OpenTerminalConsole(options, error); }, stdout,
      stderr);
}
