// The redirector's command line: the print file's name, the byte FFh, and
// the target (a device name or a file name).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqs {

// What DOS would have passed as the command tail: the arguments joined by
// single blanks. No 127-character cut: a long path would be cut into the
// name of some other file.
std::string CommandTail(const std::vector<std::string>& args);

struct CommandLine {
  bool valid = false;      // an FFh byte and a non-empty target
  std::string print_file;  // before the first FFh, as it stands
  std::string target;      // after it, trailing blanks, NULs and one ":" removed
  bool device = false;     // target names a printer or serial port
};

CommandLine ParseCommandLine(std::string_view tail);

// The port names a target may be; each has its PQS_ setting.
inline constexpr std::string_view kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2",
                                                    "COM3", "COM4", "PRN",  "AUX"};

// One of kDeviceNames, in any case.
bool IsDeviceName(std::string_view name);

}  // namespace pqs
