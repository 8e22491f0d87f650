#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string* g_folder = nullptr;

void RemoveAtExit() {
  if (g_folder) RemoveFolder(*g_folder);
}

}  // namespace

const std::string& EnterScratchFolder() {
  if (!g_folder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
      std::perror("fuzz scratch folder");
      std::abort();
    }
    g_folder = new std::string(pattern);
    std::atexit(RemoveAtExit);
  }
  return *g_folder;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

void Remove(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
}

}  // namespace fuzz

// The programs flush every file they finish to the disk; for the fuzz runs
// that only costs time, so the targets' own fsync answers at once.
extern "C" int fsync(int) { return 0; }
