#include <cstdio>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  std::string error;
  auto console = pc::OpenTerminalConsole(pc::TerminalOptions{}, error);
  if (!console) {
    std::fprintf(stderr, "korrekt3: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return korrekt3::Korrekt3Main(*console, args);
}
