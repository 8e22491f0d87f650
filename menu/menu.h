// The suite's start menu.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "menu/services.h"
#include "pc/console.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace menu {

// The colour schemes of the bar.
MenuScheme ColourScheme();
MenuScheme MonochromeScheme();

// The whole program on a console; the result is the exit code (0).
// settings give PATH, COMSPEC and the folder the commands run in.
int MenuMain(pc::Console& console, const pc::Settings& settings);

// The whole program: --help and --version are answered on out before any
// console is opened; other arguments are not read. Otherwise the menu on
// the console that open gives, with the settings' warnings on err once the
// terminal is given back. The exit code: 0, or 2 without a terminal.
int MenuProgram(const std::vector<std::string>& args, const pc::Settings& settings,
                const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err);

}  // namespace menu
