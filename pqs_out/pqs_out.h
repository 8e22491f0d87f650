// The print redirector: copies a print file to a printer port, a serial
// port or a file, with a progress bar, a prompt while the printer refuses,
// a cancel and an interruption. The device settings are in target.h.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/program.h"
#include "pqs_out/target.h"

namespace pqs {

inline constexpr int kExitDone = 0;
inline constexpr int kExitNotDone = 1;
// The banner: no valid command line; or no terminal.
inline constexpr int kExitUsage = pc::kExitUsage;

// The whole program: --help and --version (on a command line without FFh)
// are answered on out before any console is opened; otherwise the copy on
// the console that open gives, with the settings' warnings on err once the
// terminal is given back.
int PqsOutProgram(const std::vector<std::string>& args, const pc::Settings& settings,
                  const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err);

// args are the program's arguments (without its name); DOS would have seen
// them joined by single blanks. The result is the exit code: 0, 1, or 2
// after the banner. settings name the ports' devices and the print
// scheduler (target.h). notes, when given, get the system's own words for
// a target that could not be output to, for standard error.
int PqsOutMain(pc::Console& console, const pc::Settings& settings,
               const std::vector<std::string>& args, std::vector<std::string>* notes = nullptr);

// The same with the targets opened by opener (tests hand in a fake printer).
int PqsOutMain(pc::Console& console, const std::vector<std::string>& args, TargetOpener& opener,
               std::vector<std::string>* notes = nullptr);

// The chunk the print file is sent in: 16, 128, 1024 or 2048 bytes by its
// length; a device takes one byte at a time.
size_t ChunkSize(int64_t length, bool device);

// Per cent done once the bytes before position (1-based) were sent.
int Percentage(int64_t position, int64_t length);

}  // namespace pqs
