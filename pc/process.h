// Running a child program with the terminal handed over.
#pragma once

#include <string>
#include <vector>

#include "pc/console.h"

namespace pc {

struct ChildResult {
  bool started = false;  // false: the program could not be run at all
  int exit_code = 0;     // the child's exit status, 128 + n after signal n
};

// Runs the program at path (no search) with args as argv[1..], in folder
// (empty: the current one; a relative path is taken there) and the
// process's environment, and waits for it. While it runs the terminal and
// the break key are the child's; the console is released before and
// reclaimed after.
ChildResult RunChild(Console& console, const std::string& path,
                     const std::vector<std::string>& args, const std::string& folder = {});

}  // namespace pc
