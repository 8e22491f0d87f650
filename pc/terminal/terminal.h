// The terminal back end: the console drawn in a real terminal.
//
// Settings (environment variables):
//   PC_ADAPTER   force the display adapter: MDA, HERCULES, CGA, EGA, MCGA, VGA
//                (default: MDA when the terminal shows no colour, i.e.
//                NO_COLOR is set or TERM is "dumb" or names no colours; VGA otherwise)
#pragma once

#include <memory>
#include <string>

#include "pc/console.h"

namespace pc {

struct TerminalOptions {
  // What the program leaves on the screen stays in the terminal after it
  // ends, with the shell's prompt below it.
  bool keep_screen = true;
};

// Takes over the terminal on standard input and output (raw mode, signal
// handlers that give the terminal back on every way out). nullptr, with the
// reason in error, when standard input or output is no terminal.
std::unique_ptr<Console> OpenTerminalConsole(const TerminalOptions& options, std::string& error);

// Gives the terminal back at once (its mode, colours, cursor), as the
// signal handlers do, drawing nothing; for a program that must end where
// its console can no longer help, e.g. when memory ran out. Safe anywhere,
// also in a signal handler, and a no-op while no console holds the terminal.
void GiveBackTerminalNow();

// The adapter the settings above choose; nullptr stands for an unset
// variable. TERM names no colours when it is empty, "dumb", a "vt" model or
// ends in "-m" or "-mono".
Adapter ChooseAdapter(const char* pc_adapter, const char* no_color, const char* term);

}  // namespace pc
