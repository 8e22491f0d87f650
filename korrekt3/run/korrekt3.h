// The spell checker's entry: the whole run on a console.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace korrekt3 {

// The exit codes.
inline constexpr int kExitChecked = 0;             // checked to its end, or the user chose Exit
inline constexpr int kExitFailed = 1;              // stopped on a failure; the message was shown
inline constexpr int kExitUsage = pc::kExitUsage;  // wrong command line, or no terminal

// The whole program: --help and --version are answered on out before any
// console is opened; otherwise the run on the console that open gives,
// with the settings' warnings and the run's notes on err once the terminal
// is given back. args are the arguments without the program name;
// settings are the run's environment and folders, read once in main.
int Korrekt3Program(const std::vector<std::string>& args, const pc::Settings& settings,
                    const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err);

// The run on a console; the result is the exit code above, or 128 + the
// signal when a SIGHUP or SIGTERM finished the run (as Exit does). notes
// gets the lines for standard error that the run leaves (why it was
// refused or stopped); end_line, when given, the line that says what a
// check that ran to its end (or to the user's Exit) did.
int Korrekt3Main(pc::Console& console, const pc::Settings& settings,
                 const std::vector<std::string>& args, std::vector<std::string>& notes,
                 std::string* end_line = nullptr);
int Korrekt3Main(pc::Console& console, const pc::Settings& settings,
                 const std::vector<std::string>& args);

struct Session;
// The whole run on a session a test can look into afterwards (its settings
// already in it); the exit code.
int RunKorrekt3(Session& s, const std::vector<std::string>& args, std::vector<std::string>& notes);
int RunKorrekt3(Session& s, const std::vector<std::string>& args);

}  // namespace korrekt3
