#include <cstdio>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return korrekt3::Korrekt3Program(
      args, [](std::string& error) { return pc::OpenTerminalConsole(pc::TerminalOptions{}, error); },
      stdout, stderr);
}
