// The replacement entry under random keys, on a random buffer and width.
// Afterwards the text ends with a 0 inside the field, no longer than the
// field; without Enter in the keys it is the starting text again (cut to
// the field); the entry is left after at most two Esc once the keys have
// run out, a start longer than the field too; and no control character
// gets in that the start did not hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "korrekt3/dialog/edit_field.h"
#include "korrekt3/window/window.h"
#include "pc/headless/headless.h"

namespace {

pc::Key KeyOf(uint8_t t) {
  static const uint8_t kExtended[] = {pc::scan::kHome,
                                      pc::scan::kUp,
                                      pc::scan::kPgUp,
                                      pc::scan::kLeft,
                                      pc::scan::kRight,
                                      pc::scan::kEnd,
                                      pc::scan::kDown,
                                      pc::scan::kPgDn,
                                      pc::scan::kDel,
                                      pc::scan::kCtrlHome,
                                      pc::scan::kCtrlPgUp,
                                      pc::scan::kCtrlLeft,
                                      pc::scan::kCtrlRight,
                                      pc::scan::kCtrlEnd,
                                      pc::scan::kCtrlPgDn,
                                      pc::scan::kF1,
                                      0x3C,
                                      pc::scan::kIns,
                                      pc::scan::kF12,
                                      0x00};
  if (t < 20) return pc::ExtendedKey(kExtended[t]);
  if (t == 20) return pc::EnterKey();
  if (t == 21) return pc::EscKey();
  if (t == 22) return pc::BackspaceKey();
  if (t == 23) return pc::Key{0xE0, pc::scan::kLeft};
  return pc::Key{t, 0x10};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t buffer_size = 1 + data[0] % 40;
  const auto width = static_cast<uint16_t>(data[1] % 48);
  const size_t text_length = std::min<size_t>(data[2] % 48, buffer_size);
  size_t at = 3;
  std::vector<char> buffer(buffer_size, 0);
  for (size_t i = 0; i < text_length && at < size; ++i) buffer[i] = static_cast<char>(data[at++]);
  const void* nul = std::memchr(buffer.data(), 0, buffer.size());
  const size_t start_length =
      nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer.data()) : buffer.size();
  const size_t field = std::min<size_t>(width, buffer_size - 1);
  const std::string starting(buffer.data(), std::min(start_length, field));

  pc::HeadlessConsole console;
  bool enter = false;
  for (; at < size; ++at) {
    pc::Key key = KeyOf(data[at]);
    if (key == pc::EnterKey()) enter = true;
    console.AddKey(key);
  }
  korrekt3::WindowService windows(console.screen());
  windows.OpenWindow(korrekt3::WindowDef{0, 10, 79, 14});
  windows.GotoXY(2, 2);
  korrekt3::EditField(windows, console.keyboard(), buffer, width);

  if (console.ExhaustedReads() > 2) fuzz::Fail("the entry did not end on Esc");
  const void* end = std::memchr(buffer.data(), 0, buffer.size());
  if (!end) fuzz::Fail("no 0 after the text");
  const auto length = static_cast<size_t>(static_cast<const char*>(end) - buffer.data());
  if (length > field) fuzz::Fail("text longer than the field");
  if (!enter && std::string(buffer.data(), length) != starting) {
    fuzz::Fail("Esc did not give back the starting text");
  }
  const auto control = [](char c) {
    return static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) == 127;
  };
  if (std::none_of(starting.begin(), starting.end(), control) &&
      std::any_of(buffer.data(), buffer.data() + length, control)) {
    fuzz::Fail("a control character was typed into the text");
  }
  return 0;
}
