/*
 * Gives the fuzz targets a temporary working folder and builds small dictionaries in it.
 * EnterScratchFolder makes the folder current, so the relative names passed to the file helpers
 * afterwards land there, and an exit handler removes it. WriteDictionary packs sorted words into
 * groups by their first two letters and writes an index beside them; DictionaryFiles reads the
 * result back into memory.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace fuzz {

namespace {

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Set once and never freed, so the string is still valid when the exit handler reads it. An abort
// skips that handler and leaves the folder behind.
std::string* g_folder = nullptr;

void RemoveAtExit() {
  if (g_folder) RemoveFolder(*g_folder);
}

}  // namespace

const std::string& EnterScratchFolder() {
  if (!g_folder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so chdir and the stored path see the real name.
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
  // Looks at the link itself, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

void Remove(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
}

namespace {

uint8_t Code(char c) { return c == '\'' ? 27 : static_cast<uint8_t>(c - 'a' + 1); }

void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

void WriteDictionary(const std::string& base, std::vector<std::string> words,
                     std::string_view application, std::string_view small) {
  // Sorting keeps each two-letter group contiguous, which one offset and size per cell rely on,
  // and puts third letters n to z last.
  std::sort(words.begin(), words.end());
  std::array<uint32_t, 28 * 28> pointer{};
  std::array<uint16_t, 28 * 28> size{};
  std::array<uint16_t, 28 * 28> split{};
  std::array<bool, 28 * 28> broken{};
  // The leading zero byte keeps every group off offset 0, the value empty cells hold.
  std::string data(1, '\0');
  for (const std::string& w : words) {
    if (w.size() < 3) continue;
    // "cat" gives 28 * 2 + 1 = 57.
    const size_t cell = 28 * (Code(w[0]) - 1u) + Code(w[1]);
    if (size[cell] == 0) pointer[cell] = static_cast<uint32_t>(data.size());
    // The break: the first word whose third letter is n to z.
    if (!broken[cell] && w[2] >= 'n') {
      split[cell] = size[cell];
      broken[cell] = true;
    }
    std::string block(1, '\xFF');
    for (size_t i = 2; i + 1 < w.size(); ++i) block.push_back(static_cast<char>(Code(w[i])));
    // The first two letters are implied by the cell. "cats" becomes FF 14 F3: the marker, t as 20,
    // then s as E0h + 19.
    block.push_back(static_cast<char>(0xE0 + Code(w.back())));
    data += block;
    size[cell] = static_cast<uint16_t>(size[cell] + block.size());
  }
  for (size_t cell = 0; cell < size.size(); ++cell) {
    // Without a break the split equals the size, so the whole group lies before it.
    if (!broken[cell]) split[cell] = size[cell];
  }
  std::string index;
  for (uint32_t v : pointer) PutLittle(index, v, 4);
  for (uint16_t v : size) PutLittle(index, v, 2);
  for (uint16_t v : split) PutLittle(index, v, 2);
  WriteFile(base + ".D", data);
  WriteFile(base + ".I", index);
  WriteFile(base + ".A", application);
  WriteFile(base + ".s", small);
}

std::vector<std::pair<std::string, std::string>> DictionaryFiles(std::vector<std::string> words,
                                                                 std::string_view application,
                                                                 std::string_view small) {
  EnterScratchFolder();
  // The fixed name means each call overwrites the previous call's four files.
  WriteDictionary("dict", std::move(words), application, small);
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* ext : {".D", ".I", ".A", ".s"}) {
    files.emplace_back(std::string("dict") + ext, ReadFile(std::string("dict") + ext));
  }
  return files;
}

}  // namespace fuzz

// The programs flush every file they finish to the disk; for the fuzz runs
// that only costs time, so the targets' own fsync answers at once.
extern "C" int fsync(int) { return 0; }
