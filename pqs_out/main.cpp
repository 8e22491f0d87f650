#include <cstdio>
#include <string>
#include <vector>

#include "pqs_out/pqs_out.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  std::string error;
  auto console = pc::OpenTerminalConsole(pc::TerminalOptions{}, error);
  if (!console) {
    std::fprintf(stderr, "pqs_out: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return pqs::PqsOutMain(*console, args);
}
