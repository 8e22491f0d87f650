/*
 * Settles what can be answered without a screen, then frames a run so that standard error is
 * written only while no console is open. RunOnConsole gets the console from the caller's opener,
 * lends it to the run, destroys it and then prints warnings before notes. WriteLines escapes each
 * line on the way out.
 */
#include "pc/program.h"

#include "pc/adapter_setting.h"
#include "pc/escape.h"
#include "pc/system.h"

namespace pc {

namespace {

// The lines carry names and values from outside: nothing in them reaches
// the terminal as a control.
void WriteLines(const char* name, const std::vector<std::string>& lines, std::FILE* err) {
  for (const std::string& line : lines) std::fprintf(err, "%s: %s\n", name, Escaped(line).c_str());
}

}  // namespace

Asked AskedFor(const std::vector<std::string>& args) {
  bool version = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return Asked::Help;
    // Only noted, so a later help option still wins: "--version -h" gives Help.
    if (a == "--version") version = true;
  }
  return version ? Asked::Version : Asked::Nothing;
}

int WriteAnswer(const char* name, const char* text, std::FILE* out, std::FILE* err) {
  std::fputs(text, out);
  // Text may sit in the buffer until the flush, so a write error can first show there.
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  std::fprintf(err, "%s: error writing to standard output\n", name);
  return 1;
}

std::vector<std::string> ConsoleSettingWarnings(const Settings& settings) {
  std::vector<std::string> lines = TerminalSettingWarnings(settings);
  // The returned vector lives until the loop ends, so its strings can be moved out.
  for (std::string& line : SystemSettingWarnings(settings)) lines.push_back(std::move(line));
  return lines;
}

int RunOnConsole(const char* name, const ConsoleOpener& open,
                 const std::vector<std::string>& warnings, std::FILE* err, const ConsoleRun& run) {
  std::string error;
  std::unique_ptr<Console> console = open(error);
  if (!console) {
    WriteLines(name, warnings, err);
    WriteLines(name, {error}, err);
    return kExitUsage;
  }
  std::vector<std::string> notes;
  const int code = run(*console, notes);
  // Written before the terminal is given back, they would be drawn over.
  console.reset();
  WriteLines(name, warnings, err);
  WriteLines(name, notes, err);
  std::fflush(err);
  return code;
}

}  // namespace pc
