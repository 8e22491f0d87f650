// What the programs' entries share: the options every program answers
// before a screen is drawn, and the frame round a run on a console, so
// that what goes to standard error is written where the user can read it.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/settings.h"

namespace pc {

// A wrong command line, or no terminal to run on.
inline constexpr int kExitUsage = 2;

// Opens the console a program runs on; nullptr, with the reason in error,
// when there is none (the terminal back end's OpenTerminalConsole, or a
// headless console in tests).
using ConsoleOpener = std::function<std::unique_ptr<Console>(std::string& error)>;

enum class Asked { Nothing, Help, Version };
// Help when an argument is "--help" or "-h", else the version when one is
// "--version"; no other argument is an option.
Asked AskedFor(const std::vector<std::string>& args);

// Writes the answer to --help or --version on out: 0, or 1 with a message
// on err when it could not be written (a full disk, a closed pipe).
int WriteAnswer(const char* name, const char* text, std::FILE* out, std::FILE* err);

// The console's own settings that are set but do not parse (the system's
// figures and the terminal's adapter), one line each.
std::vector<std::string> ConsoleSettingWarnings(const Settings& settings);

// The run of a program on its console: it returns the exit code and may
// leave lines for standard error in notes.
using ConsoleRun = std::function<int(Console& console, std::vector<std::string>& notes)>;

// Opens the console, runs run on it and closes it again (the terminal is
// given back), then writes each warning and each note as "name: line" on
// err. Without a console: the warnings, "name: reason", and kExitUsage.
int RunOnConsole(const char* name, const ConsoleOpener& open,
                 const std::vector<std::string>& warnings, std::FILE* err, const ConsoleRun& run);

}  // namespace pc
