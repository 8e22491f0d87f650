/*
 * Turns plain word lists into the four dictionary files a test run reads. DictionaryOf sorts words
 * into cells by their first two letters and BlockOf encodes a cell's words as bytes.
 * WriteDictionary then lays the blocks end to end and records where they landed in three parallel
 * tables of 28 by 28 entries, indexed alike by cell.
 */
#include "tests/korrekt3/fixtures.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "korrekt3/dictionary/block_reader.h"

namespace korrekt3::testing {

namespace {

void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The row is the first letter's code less one, the column the second's code unchanged, so codes 1
// and 2 give entry 28 * 0 + 2 = 2. Code 0 is refused in either place.
bool CellOf(const std::string& letters, int& row, int& column) {
  if (letters.size() != 2) return false;
  row = LetterCode(letters[0]) - 1;
  column = LetterCode(letters[1]);
  return row >= 0 && column > 0;
}

}  // namespace

TestBlock BlockOf(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  TestBlock block;
  bool broken = false;
  for (const std::string& word : words) {
    if (word.size() < 3) continue;
    if (!broken && word[2] >= 'n' && word[2] <= 'z') {
      block.break_offset = static_cast<uint16_t>(block.bytes.size());
      broken = true;
    }
    // The first two letters are left to the cell: "star" becomes the group start, the code of a,
    // then 0xE0 plus the code of r.
    block.bytes.push_back(kGroupStart);
    for (size_t i = 2; i + 1 < word.size(); ++i) block.bytes.push_back(LetterCode(word[i]));
    block.bytes.push_back(static_cast<uint8_t>(0xE0 + LetterCode(word.back())));
  }
  // With no word from n on, the break lies at the block's end.
  if (!broken) block.break_offset = static_cast<uint16_t>(block.bytes.size());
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
  constexpr size_t kCells = size_t{28} * 28;
  std::array<uint32_t, kCells> pointer{};
  std::array<uint16_t, kCells> size{};
  std::array<uint16_t, kCells> split{};
  // The leading byte keeps real blocks off offset 0, the pointer of an absent cell.
  std::string data(1, '\0');
  for (const auto& [cell, block] : dictionary.blocks) {
    int row = 0;
    int column = 0;
    if (!CellOf(cell, row, column)) continue;
    const size_t at = 28 * static_cast<size_t>(row) + static_cast<size_t>(column);
    pointer[at] = static_cast<uint32_t>(data.size());
    size[at] = static_cast<uint16_t>(block.bytes.size());
    split[at] = block.break_offset;
    data.append(block.bytes.begin(), block.bytes.end());
  }
  std::string index;
  // Table order and widths fix the layout: 784 * 4, then 784 * 2 twice, 6272 bytes.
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
