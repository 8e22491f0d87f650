// The spell checker's entry: the whole run on a console.
#pragma once

#include <string>
#include <vector>

#include "pc/console.h"

namespace korrekt3 {

// args are the command line's arguments (without the program name). The
// result is the exit code: 0 on every path, but 128 + the signal when a
// SIGHUP or SIGTERM finished the run (as Exit does).
int Korrekt3Main(pc::Console& console, const std::vector<std::string>& args);

struct Session;
// The whole run on a session a test can look into afterwards; the exit code.
int RunKorrekt3(Session& s, const std::vector<std::string>& args);

}  // namespace korrekt3
