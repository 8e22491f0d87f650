// What every program's main sets up once, first thing, for the whole
// process; only the programs' mains link it (tests keep the library's
// own operator new and the default signal actions).
#pragma once

namespace pc {

struct ProgramStart {
  const char* name = "";  // in the out-of-memory line
  // Gives the terminal back before that line is written (the terminal back
  // end's GiveBackTerminalNow); async-signal-safe; none for a program
  // without a console.
  void (*give_back)() = nullptr;
};

// - SIGXFSZ ignored: a write past the file size limit fails with a result
//   the program reports, instead of ending it with the file half written.
// - The out-of-memory policy: an allocation that fails ends the program at
//   once with "NAME: out of memory" on standard error and exit code 1, the
//   terminal given back first, instead of an exception nobody catches and
//   an abort. Allocations that ask with nothrow still get nullptr and are
//   told to the user in the program's own words.
// Called again, it only takes the new name and give_back.
void StartProgram(const ProgramStart& start);

}  // namespace pc
