// The red error window in which the run and the dialog show what the
// dictionary engine reported (the engine itself shows nothing).
#pragma once

#include <string_view>

#include "korrekt3/window/window.h"
#include "pc/console.h"

namespace korrekt3 {

// Shows the message (cut to 76 characters) and waits for one key.
void ShowError(WindowService& windows, pc::Console& console, pc::DosInput& dos,
               std::string_view message);

}  // namespace korrekt3
