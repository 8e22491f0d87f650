// A headless run of the spell checker for the stress run: every dialog is
// answered with Ignore, and the auxiliary list of remembered decisions is
// looked at before each answer, so its growth and its limit can be seen.
//
//   stress_driver DOCUMENT   (the dictionary in the current folder)
//
// Prints the dialogs answered, each capacity the list reached (with the
// dialog at which it was first seen) and the list's largest length.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korrekt3/run/config.h"
#include "korrekt3/run/korrekt3.h"
#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"

namespace {

class IgnoringKeyboard : public pc::Keyboard {
 public:
  korrekt3::Session* session = nullptr;
  long reads = 0;
  uint32_t largest_length = 0;
  std::vector<std::pair<uint32_t, long>> capacities;  // capacity, first dialog

  pc::Key ReadKey() override {
    ++reads;
    if (session) {
      const korrekt3::WordText& aux = session->Dictionary.AuxiliaryList;
      if (capacities.empty() || capacities.back().first != aux.capacity) {
        capacities.emplace_back(aux.capacity, reads);
      }
      if (aux.length > largest_length) largest_length = aux.length;
    }
    return pc::CharKey('I');
  }
  std::optional<pc::Key> PeekKey() override { return std::nullopt; }
  void FlushKeys() override {}
  void EnableMouse(bool) override {}
  std::optional<pc::MouseEvent> PollMouse() override { return std::nullopt; }
  void Idle() override {}
};

// The headless console with the keyboard above in place of its script.
class StressConsole : public pc::Console {
 public:
  pc::HeadlessConsole inner;
  IgnoringKeyboard keys;

  pc::Screen& screen() override { return inner.screen(); }
  pc::Keyboard& keyboard() override { return keys; }
  pc::Clock& clock() override { return inner.clock(); }
  pc::Speaker& speaker() override { return inner.speaker(); }
  pc::System& system() override { return inner.system(); }
  // The document and the dictionary in the current folder.
  pc::Files& files() override { return pc::DiskFiles(); }
  void Present() override {}
  void ReleaseTerminal() override {}
  void ReclaimTerminal() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stress_driver DOCUMENT\n");
    return 2;
  }
  auto console = std::make_unique<StressConsole>();
  auto session = std::make_unique<korrekt3::Session>(*console);
  console->keys.session = session.get();
  korrekt3::RunKorrekt3(*session, {argv[1]});
  std::printf("dialogs %ld\n", console->keys.reads);
  std::printf("auxiliary capacities");
  for (const auto& [capacity, at] : console->keys.capacities) {
    std::printf(" %u@%ld", capacity, at);
  }
  std::printf("\nauxiliary largest length %u\n", console->keys.largest_length);
  return 0;
}
