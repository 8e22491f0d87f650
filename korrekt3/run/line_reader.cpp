#include "korrekt3/run/line_reader.h"

namespace korrekt3 {

namespace {
constexpr int kPhysicalEnd = -1;
constexpr int kReadFailed = -2;
constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr char kEndOfText = 26;
}  // namespace

int LineReader::NextByte() {
  if (pos_ == fill_) {
    long n = file_.Read(buffer_.data(), buffer_.size());
    if (n < 0) return kReadFailed;
    if (n == 0) return kPhysicalEnd;
    fill_ = static_cast<uint16_t>(n);
    pos_ = 0;
  }
  return static_cast<unsigned char>(buffer_[pos_++]);
}

LineResult LineReader::ReadLine(char* line, uint16_t& length) {
  length = 0;
  line[0] = 0;
  if (state_ == State::Ended) return LineResult::End;
  if (state_ == State::Failed) return LineResult::Error;

  while (length < kLineCapacity) {
    int b = NextByte();
    if (b == kReadFailed) {
      state_ = State::Failed;
      line[length] = 0;
      return LineResult::Error;
    }
    if (b == kPhysicalEnd || b == kEndOfText) {
      // An end inside a line only ends that line; reading goes on after a
      // mark there, while the physical end is met again on the next call.
      if (length == 0) {
        state_ = State::Ended;
        endedAtMark_ = b == kEndOfText;
        return LineResult::End;
      }
      break;
    }
    if (b == kCR) continue;
    if (b == kLF) break;
    line[length++] = static_cast<char>(b);
  }
  line[length] = 0;
  return LineResult::Line;
}

LineReader::CopyResult LineReader::CopyRest(const std::function<bool(const char*, size_t)>& write) {
  if (!endedAtMark_) return CopyResult::Done;
  bool first = true;
  for (;;) {
    if (pos_ == fill_) {
      long n = file_.Read(buffer_.data(), buffer_.size());
      if (n < 0) return CopyResult::ReadFailed;
      if (n == 0) return CopyResult::Done;
      fill_ = static_cast<uint16_t>(n);
      pos_ = 0;
    }
    if (first) {
      const char mark = kEndOfText;
      if (!write(&mark, 1)) return CopyResult::WriteFailed;
      first = false;
    }
    if (!write(buffer_.data() + pos_, fill_ - pos_)) return CopyResult::WriteFailed;
    pos_ = fill_;
  }
}

}  // namespace korrekt3
