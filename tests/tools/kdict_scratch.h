// A scratch folder for one test, and running the tool's commands with their
// output caught, in it as their current folder (the process's stays).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/folder_files.h"
#include "pc/settings.h"
#include "tools/kdict.h"

namespace kdict::testing {

struct Run {
  int code = 0;
  std::string out;
  std::string err;
};

Run Kdict(const std::vector<std::string>& args, const pc::Settings& settings = {});

class Scratch {
 public:
  Scratch() : path_(MakeFolder()), files_(path_, pc::DiskFiles()) {}
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& Path() const { return path_; }
  // The disk with relative names taken in the folder.
  pc::Files& files() { return files_; }
  // A name as the test reaches it: relative ones in the folder.
  std::string Full(const std::string& name) const {
    return !name.empty() && name.front() == '/' ? name : path_ + "/" + name;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Full(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Full(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A command run with the folder as its current one.
  Run Kdict(const std::vector<std::string>& args, pc::Settings settings = {}) const {
    settings.working_folder = path_;
    return testing::Kdict(args, settings);
  }

 private:
  static std::string MakeFolder() {
    char pattern[] = "/tmp/kdict-test-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
  }

  std::string path_;
  pc::FolderFiles files_;
};

inline std::string Drain(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  std::fclose(f);
  return text;
}

// Runs a command with the settings given (none by default).
inline Run Kdict(const std::vector<std::string>& args, const pc::Settings& settings) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Run run;
  run.code = KdictMain(args, settings, out, err);
  run.out = Drain(out);
  run.err = Drain(err);
  return run;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace kdict::testing
