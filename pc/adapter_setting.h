// Which display adapter a program shows: PC_ADAPTER, else what the terminal
// can show. Plain reading of settings, so that a program's warnings are
// worded without the terminal back end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/screen.h"
#include "pc/settings.h"

namespace pc {

// The adapter the settings choose; nullptr stands for an unset variable.
// PC_ADAPTER forces one (MDA, HERCULES, CGA, EGA, MCGA, VGA); else MDA when
// the terminal shows no colour (NO_COLOR set, or TERM empty, "dumb", a "vt"
// model number ("vt100", not "vte") or ending in "-m" or "-mono"); else VGA.
Adapter ChooseAdapter(const char* pc_adapter, const char* no_color, const char* term);

// "vt100", "vt220": a terminal model by number (not "vte", a colour one).
bool IsVtModel(std::string_view term);

// One line when PC_ADAPTER is set to no adapter, naming it and the adapter
// used instead; else none.
std::vector<std::string> TerminalSettingWarnings(const Settings& settings);

}  // namespace pc
