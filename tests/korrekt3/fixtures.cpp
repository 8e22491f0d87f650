#include "tests/korrekt3/fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "korrekt3/dictionary/block_reader.h"

namespace korrekt3::testing {

namespace {

std::string CurrentFolder() {
  std::array<char, 4096> buffer{};
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

bool CellOf(const std::string& letters, int& row, int& column) {
  if (letters.size() != 2) return false;
  row = LetterCode(letters[0]) - 1;
  column = LetterCode(letters[1]);
  return row >= 0 && column > 0;
}

}  // namespace

ScratchFolder::ScratchFolder() : previous_(CurrentFolder()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "k3test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
}

ScratchFolder::~ScratchFolder() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
  if (path_.empty()) return;
  std::error_code ignored;
  // Give back write permission a test may have taken away, then remove.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchFolder::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}

TestBlock BlockOf(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  TestBlock block;
  bool broken = false;
  for (const std::string& word : words) {
    if (word.size() < 3) continue;
    if (!broken && word[2] >= 'n' && word[2] <= 'z') {
      block.breakOffset = static_cast<uint16_t>(block.bytes.size());
      broken = true;
    }
    block.bytes.push_back(kGroupStart);
    for (size_t i = 2; i + 1 < word.size(); ++i) block.bytes.push_back(LetterCode(word[i]));
    block.bytes.push_back(static_cast<uint8_t>(0xE0 + LetterCode(word.back())));
  }
  if (!broken) block.breakOffset = static_cast<uint16_t>(block.bytes.size());
  return block;
}

TestDictionary DictionaryOf(const std::vector<std::string>& words) {
  std::map<std::string, std::vector<std::string>> cells;
  for (const std::string& word : words) {
    if (word.size() >= 3) cells[word.substr(0, 2)].push_back(word);
  }
  TestDictionary dictionary;
  for (const auto& [cell, list] : cells) dictionary.blocks[cell] = BlockOf(list);
  return dictionary;
}

void WriteDictionary(const std::string& base, const TestDictionary& dictionary) {
  std::array<uint32_t, 28 * 28> pointer{};
  std::array<uint16_t, 28 * 28> size{};
  std::array<uint16_t, 28 * 28> split{};
  std::string data(1, '\0');
  for (const auto& [cell, block] : dictionary.blocks) {
    int row = 0;
    int column = 0;
    if (!CellOf(cell, row, column)) continue;
    const size_t at = static_cast<size_t>(28 * row + column);
    pointer[at] = static_cast<uint32_t>(data.size());
    size[at] = static_cast<uint16_t>(block.bytes.size());
    split[at] = block.breakOffset;
    data.append(block.bytes.begin(), block.bytes.end());
  }
  std::string index;
  for (uint32_t v : pointer) PutLittle(index, v, 4);
  for (uint16_t v : size) PutLittle(index, v, 2);
  for (uint16_t v : split) PutLittle(index, v, 2);
  const auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  put(base + ".D", data);
  put(base + ".I", index);
  put(base + ".A", dictionary.application);
  put(base + ".s", dictionary.small);
}

}  // namespace korrekt3::testing
