// What the fuzz targets share: a private scratch folder, made current once
// per process, and whole-file reads and writes in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Makes a fresh folder under TMPDIR current (once) and returns its path.
const std::string& EnterScratchFolder();

void WriteFile(const std::string& name, std::string_view bytes);
// Empty when missing.
std::string ReadFile(const std::string& name);
bool Exists(const std::string& name);
void Remove(const std::string& name);

// A broken property: says which and stops, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
