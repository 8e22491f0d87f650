// What the fuzz targets share: a private scratch folder, made current once
// per process, and whole-file reads and writes in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// Makes a fresh folder under TMPDIR current (once) and returns its path.
const std::string& EnterScratchFolder();

void WriteFile(const std::string& name, std::string_view bytes);
// Empty when missing.
std::string ReadFile(const std::string& name);
bool Exists(const std::string& name);
void Remove(const std::string& name);

// Writes base.D, .I, .A and .s holding the words (lower case, 3 to 27
// letters), each word a group of its own, and the two small texts.
void WriteDictionary(const std::string& base, std::vector<std::string> words,
                     std::string_view application, std::string_view small);
// The same four files as (name, bytes), for a target's in-memory disk; made
// through the scratch folder.
std::vector<std::pair<std::string, std::string>> DictionaryFiles(std::vector<std::string> words,
                                                                 std::string_view application,
                                                                 std::string_view small);

// A broken property: says which and stops, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
