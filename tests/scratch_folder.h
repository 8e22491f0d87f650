// A scratch folder for one test, shared by the test runners: a fresh folder
// under the system's temporary folder, removed afterwards (with the write
// permission a test may have taken from it given back first). The process's
// current folder is left alone: the code under test is handed the folder's
// files, where relative names are taken in the folder, and settings that
// name it as the current folder.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "pc/folder_files.h"
#include "pc/settings.h"

namespace suite_test {

class ScratchFolder {
 public:
  ScratchFolder() : path_(MakeFolder()), files_(path_, pc::DiskFiles()) {}
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when no folder could be made (a test should stop then).
  const std::string& Path() const { return path_; }
  // The disk with relative names taken in the folder, for a console
  // (SetFiles) or any code that is handed a file service.
  pc::Files& files() { return files_; }
  // Settings that name the folder as the current one.
  pc::Settings Settings() const {
    pc::Settings settings;
    settings.working_folder = path_;
    return settings;
  }
  // A name in the folder as the test itself reaches it.
  std::string Full(const std::string& name) const {
    return !name.empty() && name.front() == '/' ? name : path_ + "/" + name;
  }

  // Names are relative to the folder unless they start with '/'; missing
  // folders on the way are made. A mode, e.g. 0755 for a program, is set
  // after writing; without one the file keeps the mode it has or gets.
  void Write(const std::string& name, std::string_view bytes,
             std::optional<mode_t> mode = std::nullopt) const {
    const std::string full = Full(name);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (mode) chmod(full.c_str(), *mode);
  }
  // Empty when the file is missing.
  std::string Read(const std::string& name) const {
    std::ifstream in(Full(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Full(name)); }

 private:
  static std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }

  std::string path_;
  pc::FolderFiles files_;
};

}  // namespace suite_test
