// Terminal input bytes to BIOS key events and mouse reports.
//
// Pure and incremental: the caller feeds whatever read() gave and, while a
// sequence is unfinished, tells how long no byte has come. A lone Esc is
// only known as such once 50 ms pass without the rest of a sequence. The
// decoder never reads a terminal or a clock itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keys.h"

namespace pc::term {

struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  Key key;
  MouseEvent mouse;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What the bytes at the front of a buffer are.
struct Parsed {
  enum class Result : uint8_t { NeedMore, Event, Drop };
  Result result = Result::NeedMore;
  size_t length = 0;  // bytes taken (Event and Drop)
  InputEvent event;
};

// Looks at the start of bytes (never empty) and says what it holds.
Parsed ParseInput(std::string_view bytes);

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 50;

  // Decodes bytes, appending every finished event to out.
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);
  // elapsed_ms without a byte since the last Feed: from 50 ms on, an
  // unfinished sequence is settled (a lone Esc becomes the Esc key, a
  // broken sequence is dropped).
  void Elapsed(int elapsed_ms, std::vector<InputEvent>& out);
  // True while bytes wait for the rest of their sequence.
  bool NeedMore() const { return !pending_.empty(); }
  void Reset() { pending_.clear(); }

 private:
  void Drain(std::vector<InputEvent>& out);
  std::string pending_;
};

}  // namespace pc::term
