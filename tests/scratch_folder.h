// A scratch folder for one test, shared by the test runners: a fresh folder
// under the system's temporary folder, made current while the object lives.
// Afterwards the old current folder comes back and the folder is removed,
// with the write permission a test may have taken from it given back first.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace suite_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::array<char, 4096> cwd{};
    if (getcwd(cwd.data(), cwd.size()) != nullptr) previous_ = cwd.data();
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
  }
  ~ScratchFolder() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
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
  std::string Full(const std::string& name) const {
    return !name.empty() && name.front() == '/' ? name : path_ + "/" + name;
  }

  std::string path_;
  std::string previous_;
};

}  // namespace suite_test
