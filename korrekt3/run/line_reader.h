// Reading a text document line by line, the way the pass sees it.
//
// The rules: CR (13) is dropped wherever it stands; LF (10) ends a line and
// is not kept; byte 26 (end of text) ends a line, and when no character of
// the line was read yet it ends the input, so nothing after it is seen; the
// file's physical end acts like byte 26; a line is cut after 241 characters
// and the rest of the physical line becomes the next line(s).
//
// The file is read through a buffer of 1537 bytes, so memory does not grow
// with the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "pc/files.h"

namespace korrekt3 {

inline constexpr uint16_t kLineCapacity = 241;    // characters of one line
inline constexpr uint16_t kLineBufferSize = 242;  // with its terminator
inline constexpr uint16_t kReadBufferSize = 1537;

enum class LineResult { Line, End, Error };

class LineReader {
 public:
  // The file must stay open while the reader is used.
  explicit LineReader(pc::File& file) : file_(file) {}

  // Line: line[0..length) holds the line and line[length] is 0; line must
  // have room for kLineBufferSize bytes. End: the input is over (length 0).
  // Error: a read failed. End and Error stay so on every later call.
  LineResult ReadLine(char* line, uint16_t& length);

  // After End: true when the input ended at an end-of-text mark (byte 26 at
  // a line's start) rather than at the file's physical end.
  bool EndedAtMark() const { return endedAtMark_; }

  // After End at a mark: hands the mark and every byte after it, as they
  // are, to write; nothing when the mark is the file's last byte. What
  // follows the mark is no text to check, but it is the user's and must not
  // vanish from the document.
  enum class CopyResult { Done, ReadFailed, WriteFailed };
  CopyResult CopyRest(const std::function<bool(const char*, size_t)>& write);

 private:
  // The next byte, or -1 at the physical end, -2 on a read error.
  int NextByte();

  pc::File& file_;
  std::array<char, kReadBufferSize> buffer_{};
  uint16_t fill_ = 0;
  uint16_t pos_ = 0;
  enum class State { Reading, Ended, Failed } state_ = State::Reading;
  bool endedAtMark_ = false;
};

}  // namespace korrekt3
