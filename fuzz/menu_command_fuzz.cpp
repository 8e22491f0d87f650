// The menu's command lookup on random command lines and PATH values, in a
// folder holding an executable, a script without "#!", a batch file, a
// file without the execute bit and a folder. A program found is an
// executable regular file; the arguments are the line's words after the
// first, none holding a blank or a tab; a script goes through the interpreter.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "menu/services.h"

namespace {

void MakeFolderOnce() {
  static bool done = false;
  if (done) return;
  fuzz::EnterScratchFolder();
  mkdir("bin", 0755);
  mkdir("sub.exe", 0755);
  fuzz::WriteFile("bin/tool", "#!/bin/sh\nexit 0\n");
  fuzz::WriteFile("bin/plain", "exit 0\n");
  fuzz::WriteFile("CHAIN.BAT", "exit 0\n");
  fuzz::WriteFile("data.exe", "not a program\n");
  chmod("bin/tool", 0755);
  chmod("bin/plain", 0755);
  chmod("CHAIN.BAT", 0755);
  chmod("data.exe", 0644);
  done = true;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string w;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MakeFolderOnce();
  if (size == 0) return 0;
  // First byte: how the environment looks; then the PATH up to a newline,
  // then the command line.
  const uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t newline = rest.find('\n');
  std::string_view path =
      newline == std::string_view::npos ? std::string_view{} : rest.substr(0, newline);
  std::string_view line = newline == std::string_view::npos ? rest : rest.substr(newline + 1);
  if (line.find('\0') != std::string_view::npos) return 0;  // no argv can carry a NUL

  menu::CommandEnvironment env;
  if (mode & 1) env.path = std::string(path);
  if (mode & 2) env.comspec = (mode & 4) ? std::string("/bin/sh") : std::string();

  menu::CommandLookup found = menu::FindCommand(line, env, pc::DiskFiles());
  if (found.path_missing != !env.path.has_value()) fuzz::Fail("path_missing");
  if (!found.found) return 0;
  struct stat st {};
  const std::vector<std::string> words = Words(line);
  if (words.empty()) fuzz::Fail("found a program for an empty line");
  const std::vector<std::string>& args = found.launch.args;
  // A script adds its own path before the words; the shell found on PATH
  // as the command itself (the line "sh x") does not.
  const bool shell =
      found.launch.program == "/bin/sh" || (env.comspec && found.launch.program == *env.comspec);
  const bool interpreted = shell && args.size() == words.size();
  const std::string& file = interpreted && !args.empty() ? args[0] : found.launch.program;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) {
    fuzz::Fail("the program found is no executable file");
  }
  const size_t skip = interpreted ? 1 : 0;
  if (args.size() != words.size() - 1 + skip) fuzz::Fail("arguments are not the other words");
  for (size_t i = skip; i < args.size(); ++i) {
    if (args[i] != words[i + 1 - skip]) fuzz::Fail("an argument changed");
  }
  return 0;
}
