// Shared by the redirector's tests: a scratch folder to run in, a print
// file maker, a printer that refuses on request, and screen readers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pc/headless/headless.h"
#include "pqs_out/pqs_out.h"
#include "pqs_out/target.h"
#include "tests/scratch_folder.h"

namespace pqs_test {

inline const std::string kFF = "\xFF";

// Runs each test in a fresh folder of its own.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  static std::string Pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
  }
  // Names relative to the scratch folder, as the code under test reaches
  // them through files().
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(scratch_.Full(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(scratch_.Full(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  pc::Files& files() { return scratch_.files(); }

  suite_test::ScratchFolder scratch_;
  const std::filesystem::path dir_ = scratch_.Path();
};

// A printer in memory: takes what it is sent unless told to refuse.
struct FakePrinter : pqs::TargetOpener {
  std::string taken;
  std::vector<size_t> asked;  // the size of every write
  int refusals = 0;           // writes still to refuse (-1: refuse all)
  bool create_fails = false;
  bool open_fails = false;
  std::vector<std::string> created;
  std::function<void(size_t call)> before_write;  // call counts from 0

  bool Create(const std::string& name, int) override {
    created.push_back(name);
    return !create_fails;
  }
  std::unique_ptr<pqs::Target> Open(const std::string&, bool) override {
    if (open_fails) return nullptr;
    return std::make_unique<Port>(*this);
  }

  struct Port : pqs::Target {
    explicit Port(FakePrinter& p) : printer(p) {}
    size_t Write(const uint8_t* data, size_t count) override {
      if (printer.before_write) printer.before_write(printer.asked.size());
      printer.asked.push_back(count);
      if (printer.refusals != 0) {
        if (printer.refusals > 0) --printer.refusals;
        return 0;
      }
      printer.taken.append(reinterpret_cast<const char*>(data), count);
      return count;
    }
    FakePrinter& printer;
  };
};

// Cells of the program's own 1-based (col, row).
inline std::string TextAt(pc::Screen& s, int col, int row, size_t n) {
  return s.RowText(row - 1).substr(static_cast<size_t>(col - 1), n);
}
inline uint8_t AttrAt(pc::Screen& s, int col, int row) { return s.At(col - 1, row - 1).attr; }
// True when every cell of the span has the attribute.
inline bool SpanAttr(pc::Screen& s, int col, int row, int n, uint8_t attr) {
  for (int i = 0; i < n; ++i)
    if (AttrAt(s, col + i, row) != attr) return false;
  return true;
}

}  // namespace pqs_test
