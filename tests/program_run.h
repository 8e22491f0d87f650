// A whole program run from its command line on a headless console, shared
// by the test runners: what it wrote on each stream, its exit code, and the
// screen it left and what standard error held when its console was closed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/headless/headless.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace suite_test {

inline std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[512];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  return text;
}

struct ProgramOutcome {
  int code = -1;
  std::string out;
  std::string err;
  bool opened = false;       // a console was opened
  std::string screen;        // its last screen, as text
  std::string err_at_close;  // what standard error held when it was closed
};

// A console that keeps its last screen for after it was closed.
class KeptConsole : public pc::HeadlessConsole {
 public:
  KeptConsole(ProgramOutcome& outcome, std::FILE* err) : outcome_(outcome), err_(err) {
    outcome_.opened = true;
  }
  ~KeptConsole() override {
    outcome_.screen = screen().DumpText();
    outcome_.err_at_close = Contents(err_);
  }

 private:
  ProgramOutcome& outcome_;
  std::FILE* err_;
};

using ProgramEntry =
    std::function<int(const std::vector<std::string>& args, const pc::Settings& settings,
                      const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err)>;

// Runs entry with the settings and keys typed on its console, whose files
// are files (nullptr: an empty in-memory disk); terminal false: the opener finds
// no terminal.
inline ProgramOutcome RunProgram(const ProgramEntry& entry, const pc::Settings& settings,
                                 const std::vector<std::string>& args, const std::string& keys,
                                 bool terminal = true, pc::Files* files = nullptr) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
  ProgramOutcome o;
  const pc::ConsoleOpener open = [&](std::string& error) -> std::unique_ptr<pc::Console> {
    if (!terminal) {
      error = "standard input is no terminal";
      return nullptr;
    }
    auto console = std::make_unique<KeptConsole>(o, err.get());
    console->SetFiles(files);
    console->Type(keys);
    return console;
  };
  o.code = entry(args, settings, open, out.get(), err.get());
  o.out = Contents(out.get());
  o.err = Contents(err.get());
  return o;
}

// text is the whole of actual when it ends with a line end or is empty,
// else its start.
inline bool Answers(const std::string& actual, const std::string& text) {
  if (text.empty() || text.back() == '\n') return actual == text;
  return actual.compare(0, text.size(), text) == 0;
}

// What a table row of command lines expects: the exit code, both streams
// (as Answers takes them) and, with screen, a console that was opened and
// showed it, with nothing written on standard error while it was up;
// without, no console at all.
inline void ExpectOutcome(const ProgramOutcome& o, int code, const std::string& out,
                          const std::string& err, const char* screen) {
  EXPECT_EQ(o.code, code);
  EXPECT_TRUE(Answers(o.out, out)) << o.out;
  EXPECT_TRUE(Answers(o.err, err)) << o.err;
  EXPECT_EQ(o.opened, screen != nullptr);
  if (screen) {
    EXPECT_NE(o.screen.find(screen), std::string::npos) << o.screen;
    EXPECT_EQ(o.err_at_close, "") << "written while the screen was taken";
  }
}

}  // namespace suite_test
