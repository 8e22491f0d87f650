/*
 * Hands the arguments, without the program's name, to PqsOutProgram, with a callback that opens
 * the terminal when called.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "pc/terminal/terminal.h"
#include "pqs_out/pqs_out.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return pqs::PqsOutProgram(
      args,
      [](std::string& error) { return pc::OpenTerminalConsole(pc::TerminalOptions{}, error); },
      stdout, stderr);
}
