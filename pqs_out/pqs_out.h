// The print redirector.
#pragma once

#include <string>
#include <vector>

#include "pc/console.h"

namespace pqs {

// args are the program's arguments (without its name); DOS would have seen
// them joined by single blanks. The result is the exit code, 0 or 1.
int PqsOutMain(pc::Console& console, const std::vector<std::string>& args);

}  // namespace pqs
