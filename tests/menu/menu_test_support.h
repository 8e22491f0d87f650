// Shared fixtures of the menu tests: the screens the program showed while it
// waited, a scratch folder to work in, and a scoped environment variable.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "pc/headless/headless.h"
#include "tests/scratch_folder.h"

namespace menu_test {

// The screens the menu showed while it waited, from a headless console
// that records them. The menu waits at its delays, at a notice's prompt (a
// key read), and in the bar: a key read, or Idle when nothing was typed.
// Start-up waits for nothing, so the first copy is the bar's.
using Shot = pc::HeadlessConsole::RecordedScreen;
using Wait = pc::HeadlessConsole::Wait;

inline std::vector<const Shot*> Waits(const pc::HeadlessConsole& c, Wait wait, uint32_t ticks = 0) {
  std::vector<const Shot*> found;
  for (const Shot& s : c.RecordedScreens())
    if (s.wait == wait && s.ticks == ticks) found.push_back(&s);
  return found;
}
inline std::vector<const Shot*> Delays(const pc::HeadlessConsole& c, uint32_t ticks) {
  return Waits(c, Wait::Ticks, ticks);
}
// The bar waiting for a user who typed nothing more: in these scripts, each
// time the program came back to it.
inline std::vector<const Shot*> BarReturns(const pc::HeadlessConsole& c) {
  return Waits(c, Wait::Idle);
}
// The prompt after a notice's delay of the given ticks: the key wait that
// comes next; null when the delay is not there once or no key wait follows.
inline const Shot* PromptAfterDelay(const pc::HeadlessConsole& c, uint32_t ticks) {
  const std::vector<Shot>& shots = c.RecordedScreens();
  std::vector<const Shot*> delays = Delays(c, ticks);
  if (delays.size() != 1) return nullptr;
  size_t next = static_cast<size_t>(delays[0] - shots.data()) + 1;
  if (next >= shots.size() || shots[next].wait != Wait::Key) return nullptr;
  return &shots[next];
}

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
using ScratchFolder = suite_test::ScratchFolder;

}  // namespace menu_test
