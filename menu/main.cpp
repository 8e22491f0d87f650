#include <cstdio>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return menu::MenuProgram(
      args,
      [](std::string& error) { return pc::OpenTerminalConsole(pc::TerminalOptions{}, error); },
      stdout, stderr);
}
