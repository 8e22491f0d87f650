// Shared fixtures of the menu tests: a console that photographs the screen
// whenever the program pauses, a scratch folder to work in, and a scoped
// environment variable.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pc/headless/headless.h"

namespace menu_test {

// A headless console that keeps a copy of the screen at each delay of more
// than one tick, each key wait and each start and end of a bar wait.
class RecordingConsole : public pc::Console, private pc::Clock, private pc::Keyboard {
 public:
  struct Shot {
    std::string label;  // "delay 30", "wait key", "bar", "bar end"
    pc::Screen screen;
  };

  explicit RecordingConsole(pc::Adapter adapter = pc::Adapter::VGA) : inner(adapter) {}

  pc::HeadlessConsole inner;
  std::vector<Shot> shots;

  std::vector<const Shot*> ShotsLabelled(const std::string& label) const {
    std::vector<const Shot*> found;
    for (const Shot& s : shots)
      if (s.label == label) found.push_back(&s);
    return found;
  }

  pc::Screen& screen() override { return inner.screen(); }
  pc::Keyboard& keyboard() override { return *this; }
  pc::Clock& clock() override { return *this; }
  pc::Speaker& speaker() override { return inner.speaker(); }
  pc::System& system() override { return inner.system(); }
  void Present() override {}
  void ReleaseTerminal() override { inner.ReleaseTerminal(); }
  void ReclaimTerminal() override { inner.ReclaimTerminal(); }

 private:
  void Take(std::string label) { shots.push_back({std::move(label), inner.screen()}); }

  uint32_t Ticks() override { return inner.clock().Ticks(); }
  void WaitTicks(uint32_t n) override {
    if (n > 1) Take("delay " + std::to_string(n));
    inner.clock().WaitTicks(n);
  }
  bool WaitTicksOrKey(uint32_t n) override { return inner.clock().WaitTicksOrKey(n); }

  pc::Key ReadKey() override { return inner.keyboard().ReadKey(); }
  std::optional<pc::Key> PeekKey() override { return inner.keyboard().PeekKey(); }
  void FlushKeys() override {
    Take("wait key");
    inner.keyboard().FlushKeys();
  }
  void EnableMouse(bool on) override {
    Take(on ? "bar" : "bar end");
    inner.keyboard().EnableMouse(on);
  }
  std::optional<pc::MouseEvent> PollMouse() override { return inner.keyboard().PollMouse(); }
  void Idle() override { inner.keyboard().Idle(); }
};

// Text of len cells from 1-based (column, row).
inline std::string TextAt(const pc::Screen& s, int column, int row, int len) {
  std::string out;
  for (int c = 0; c < len; ++c) out += static_cast<char>(s.At(column - 1 + c, row - 1).ch);
  return out;
}
inline uint8_t AttrAt(const pc::Screen& s, int column, int row) {
  return s.At(column - 1, row - 1).attr;
}
inline uint8_t CharAt(const pc::Screen& s, int column, int row) {
  return s.At(column - 1, row - 1).ch;
}
// A row from column 1, trailing blanks removed.
inline std::string RowAt(const pc::Screen& s, int row) {
  std::string text = s.RowText(row - 1);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A fresh folder that is the current one for the test's life.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/menu-test-XXXXXX";
    path_ = mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

  // Writes a file; mode 0755 makes it a program.
  void Write(const std::string& name, const std::string& content, mode_t mode = 0644) const {
    std::string full = name.front() == '/' ? name : path_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << content;
    chmod(full.c_str(), mode);
  }

 private:
  std::string path_;
  std::filesystem::path old_;
};

// Sets (or, with nullopt, removes) a variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace menu_test
