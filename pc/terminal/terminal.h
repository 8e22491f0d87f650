// The terminal back end: the console drawn in a real terminal.
//
// The terminal is shared with the caller and with children: only the cells
// the program draws are sent, the rest keeps what the terminal showed (see
// renderer.h for how a closed window gives the terminal's text back). A
// job-control stop (SIGTSTP) hands the terminal to the shell in its usual
// mode, with the normal screen, the cursor shown and no mouse reports;
// SIGCONT takes it back and draws everything again.
//
// Settings (variables of the settings record in TerminalOptions):
//   PC_ADAPTER   force the display adapter: MDA, HERCULES, CGA, EGA, MCGA, VGA
//                (default: MDA when the terminal shows no colour, i.e.
//                NO_COLOR is set or TERM is "dumb" or names no colours; VGA otherwise)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc/adapter_setting.h"  // ChooseAdapter, TerminalSettingWarnings
#include "pc/console.h"
#include "pc/settings.h"

namespace pc {

struct TerminalOptions {
  // What the program leaves on the screen stays in the terminal after it
  // ends, with the shell's prompt below it.
  bool keep_screen = true;
  // PC_ADAPTER, NO_COLOR and TERM, and the system's figures (system.h).
  Settings settings;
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

// Whether the terminal TERM names keeps a normal screen under an alternate
// one: not when TERM is empty, "dumb", "linux" (the Linux console) or a
// "vt" model number ("vt100"), nullptr standing for an unset variable.
bool HasAlternateScreen(const char* term);

}  // namespace pc
