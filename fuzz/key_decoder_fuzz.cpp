// Random terminal bytes through the key decoder. However the bytes are
// split between reads, the same events come out; once 50 ms pass without
// a byte, nothing is left pending; a key event is one the keyboard can give.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pc/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk sizes of the split read.
  const size_t seed = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  pc::term::KeyDecoder whole;
  std::vector<pc::term::InputEvent> a;
  whole.Feed(bytes, a);
  whole.Elapsed(pc::term::KeyDecoder::kEscTimeoutMs, a);
  if (whole.NeedMore()) fuzz::Fail("bytes still pending after the Esc wait");

  pc::term::KeyDecoder split;
  std::vector<pc::term::InputEvent> b;
  size_t at = 0;
  size_t step = 0;
  while (at < bytes.size()) {
    size_t n = 1 + (seed + step * 7) % 5;
    ++step;
    if (n > bytes.size() - at) n = bytes.size() - at;
    split.Feed(bytes.substr(at, n), b);
    // A short pause between reads never settles a sequence.
    split.Elapsed(pc::term::KeyDecoder::kEscTimeoutMs - 1, b);
    at += n;
  }
  split.Elapsed(pc::term::KeyDecoder::kEscTimeoutMs, b);
  if (a != b) fuzz::Fail("the events depend on how the bytes were split");

  for (const pc::term::InputEvent& e : a) {
    if (e.kind == pc::term::InputEvent::Kind::Key && e.key.ascii == 0 && e.key.scan == 0) {
      fuzz::Fail("an empty key");
    }
    if (e.kind == pc::term::InputEvent::Kind::Mouse && (e.mouse.col < 0 || e.mouse.row < 0)) {
      fuzz::Fail("a mouse report off the screen");
    }
  }

  // ParseInput on its own: an event or a drop always takes bytes, never more
  // than it was given.
  for (size_t i = 0; i < bytes.size();) {
    pc::term::Parsed p = pc::term::ParseInput(bytes.substr(i));
    if (p.result == pc::term::Parsed::Result::NeedMore) break;
    if (p.length == 0 || p.length > bytes.size() - i)
      fuzz::Fail("a parse took no bytes or too many");
    i += p.length;
  }
  return 0;
}
