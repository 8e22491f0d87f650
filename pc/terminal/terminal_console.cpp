// Stub until the terminal back end lands.
#include "pc/terminal/terminal.h"

namespace pc {

std::unique_ptr<Console> OpenTerminalConsole(const TerminalOptions&, std::string& error) {
  error = "no terminal back end yet";
  return nullptr;
}

}  // namespace pc
