// The suite's start menu.
#pragma once

#include "pc/console.h"

namespace menu {

// The whole program on a console; the result is the exit code (0).
int MenuMain(pc::Console& console);

}  // namespace menu
