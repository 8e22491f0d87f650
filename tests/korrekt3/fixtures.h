// Test helpers for korrekt3: a scratch folder made current for one test,
// and a small dictionary set written from a few blocks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/scratch_folder.h"

namespace korrekt3::testing {

// The scratch folder made current for one test.
using ScratchFolder = suite_test::ScratchFolder;

// One block of the main dictionary and its break offset.
struct TestBlock {
  std::vector<uint8_t> bytes;
  uint16_t break_offset = 0;
};

// A block holding the words (all of one cell, 3 to 27 letters), each in a
// group of its own and sorted, the break before the first word whose third
// letter is n to z. Well formed, so exact and suggesting searches work.
TestBlock BlockOf(std::vector<std::string> words);

struct TestDictionary {
  std::map<std::string, TestBlock> blocks;  // by the cell's two letters, "st"
  std::string application = "Boston,\r\nMary,";
  std::string small = ",an,be,";
};

// The words grouped by cell into blocks (BlockOf each).
TestDictionary DictionaryOf(const std::vector<std::string>& words);

// Writes base.D, base.I, base.A and base.s; the blocks lie in the data file
// in cell order, after one unused byte.
void WriteDictionary(const std::string& base, const TestDictionary& dictionary);

}  // namespace korrekt3::testing
