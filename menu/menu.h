// The suite's start menu.
#pragma once

#include "menu/services.h"
#include "pc/console.h"

namespace menu {

// The colour schemes of the bar.
MenuScheme ColourScheme();
MenuScheme MonochromeScheme();

// The whole program on a console; the result is the exit code (0).
int MenuMain(pc::Console& console);

}  // namespace menu
