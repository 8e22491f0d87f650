#include <cstdio>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "pc/terminal/terminal.h"

int main() {
  std::string error;
  auto console = pc::OpenTerminalConsole(pc::TerminalOptions{}, error);
  if (!console) {
    std::fprintf(stderr, "menu: %s\n", error.c_str());
    return 2;
  }
  return menu::MenuMain(*console);
}
