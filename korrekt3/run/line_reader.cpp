#include "korrekt3/run/line_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "korrekt3/run/next_word.h"

namespace korrekt3 {

namespace {
constexpr int kCR = 13;
constexpr int kLF = 10;
constexpr int kEndOfText = 26;

// The bytes a line's reading must stop at: the line ends and the mark.
constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> special{};
  special[kCR] = special[kLF] = special[kEndOfText] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecial();

// The bytes before the first line end or mark in from[0..room), and how
// many of them continue a UTF-8 character (counted when utf8): eight bytes
// at a time, as one number, where a byte-wise look costs most.
size_t PlainRun(const char* from, size_t room, bool utf8, size_t& continuing) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // The top bit of each byte that is 0; the lowest one set is exact.
  const auto zero_bytes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  const auto count = [](uint64_t tops) { return static_cast<size_t>(((tops >> 7) * kOnes) >> 56); };
  size_t n = 0;
  continuing = 0;
  for (; n + 8 <= room; n += 8) {
    uint64_t w;
    std::memcpy(&w, from + n, 8);
    const uint64_t special = zero_bytes(w ^ (kOnes * kLF)) | zero_bytes(w ^ (kOnes * kCR)) |
                             zero_bytes(w ^ (kOnes * kEndOfText));
    // 10xxxxxx: the top bit set, the next one clear.
    uint64_t tops = utf8 ? w & ~(w << 1) & kHigh : 0;
    if (special != 0) {
      const int before = std::countr_zero(special) >> 3;
      tops &= (uint64_t{1} << (8 * before)) - 1;
      continuing += count(tops);
      return n + static_cast<size_t>(before);
    }
    continuing += count(tops);
  }
  for (; n < room && !kSpecial[static_cast<unsigned char>(from[n])]; ++n) {
    continuing += utf8 && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80;
  }
  return n;
}

// A byte that continues the character before it rather than starting one.
bool Continues(Encoding encoding, int b) {
  return encoding == Encoding::Utf8 && (b & 0xC0) == 0x80;
}
}  // namespace

LineReader::LineReader(ByteSource read, Encoding encoding, LineEnds ends)
    : read_(std::move(read)),
      encoding_(encoding),
      ends_(ends),
      large_(new (std::nothrow) char[kReadBufferSize]) {}

LineReader::LineReader(pc::File& file, Encoding encoding, LineEnds ends)
    : LineReader([&file](char* data, size_t count) { return file.Read(data, count); }, encoding,
                 ends) {}

int LineReader::Refill() {
  if (physical_end_) return kPhysicalEnd;
  const long n = read_(Buffer(), Capacity());
  if (n < 0) return kReadFailed;
  if (n == 0) {
    physical_end_ = true;
    return kPhysicalEnd;
  }
  fill_ = static_cast<uint32_t>(n);
  pos_ = 0;
  return static_cast<unsigned char>(Buffer()[pos_]);
}

LineResult LineReader::ReadPiece(char* text, Piece& piece) {
  piece = Piece{};
  text[0] = 0;
  if (state_ == State::Ended) return LineResult::End;
  if (state_ == State::Failed) return LineResult::Error;

  piece.line_number = line_number_;
  piece.column = column_;
  piece.starts_in_run = carry_inside_run_;
  uint16_t length = carry_length_;
  std::memcpy(text, carry_.data(), carry_length_);
  carry_length_ = 0;
  carry_inside_run_ = false;
  const bool line_start = column_ == 0 && length == 0;
  uint16_t characters = 0;
  for (uint16_t i = 0; i < length; ++i) {
    if (!Continues(encoding_, static_cast<unsigned char>(text[i]))) ++characters;
  }

  const auto fail = [&] {
    state_ = State::Failed;
    text[0] = 0;
    return LineResult::Error;
  };
  const auto end_with = [&piece](const char* end, uint8_t count) {
    std::memcpy(piece.end, end, count);
    piece.end_length = count;
  };
  bool line_over = true;
  for (;;) {
    // The bytes of the line itself straight from the buffer, as many as
    // surely fit (a byte adds at most one character), up to one that needs
    // a look of its own.
    while (pos_ < fill_) {
      const size_t room = std::min<size_t>(
          {static_cast<size_t>(fill_ - pos_), static_cast<size_t>(kLineBytes - length),
           static_cast<size_t>(kLineCapacity > characters ? kLineCapacity - characters : 0)});
      const char* from = Buffer() + pos_;
      size_t continuing = 0;
      const size_t n = PlainRun(from, room, encoding_ == Encoding::Utf8, continuing);
      std::memcpy(text + length, from, n);
      length = static_cast<uint16_t>(length + n);
      characters = static_cast<uint16_t>(characters + n - continuing);
      pos_ = static_cast<uint32_t>(pos_ + n);
      if (n < room || n == 0) break;
    }
    const int b = Peek();
    if (b == kReadFailed) return fail();
    if (b == kPhysicalEnd) {
      if (length == 0 && line_start) {
        state_ = State::Ended;
        return LineResult::End;
      }
      break;
    }
    if (b == kEndOfText && line_start && length == 0) {
      Take();
      state_ = State::Ended;
      ended_at_mark_ = true;
      return LineResult::End;
    }
    if (b == kLF) {
      Take();
      end_with("\n", 1);
      break;
    }
    if (b == kCR) {
      Take();
      if (ends_ == LineEnds::CrLf) continue;
      const int next = Peek();
      if (next == kReadFailed) return fail();
      if (next == kLF) {
        Take();
        end_with("\r\n", 2);
      } else {
        end_with("\r", 1);
      }
      break;
    }
    if (b == kEndOfText && ends_ == LineEnds::CrLf) {
      Take();
      break;
    }
    const bool full =
        length == kLineBytes || (characters >= kLineCapacity && !Continues(encoding_, b));
    if (full) {
      // The piece ends between words: here when the next byte separates
      // them, else after the last place that does.
      line_over = false;
      if (!SeparatesWords(encoding_, static_cast<unsigned char>(b))) {
        const uint16_t cut = LastWordBoundary(encoding_, text, length, carry_inside_run_);
        carry_length_ = static_cast<uint16_t>(length - cut);
        std::memcpy(carry_.data(), text + cut, carry_length_);
        for (uint16_t i = cut; i < length; ++i) {
          if (!Continues(encoding_, static_cast<unsigned char>(text[i]))) --characters;
        }
        length = cut;
      }
      break;
    }
    Take();
    text[length++] = static_cast<char>(b);
    if (!Continues(encoding_, b)) ++characters;
  }

  text[length] = 0;
  piece.length = length;
  piece.line_goes_on = !line_over;
  if (ends_ == LineEnds::CrLf) end_with("\r\n", 2);
  if (line_over) {
    ++line_number_;
    column_ = 0;
  } else {
    column_ += characters;
  }
  return LineResult::Line;
}

LineReader::CopyResult LineReader::CopyRest(const std::function<bool(const char*, size_t)>& write) {
  if (!ended_at_mark_) return CopyResult::Done;
  const char mark = kEndOfText;
  bool mark_written = false;
  if (ends_ == LineEnds::AsRead) {
    if (!write(&mark, 1)) return CopyResult::WriteFailed;
    mark_written = true;
  }
  for (;;) {
    const int b = Peek();
    if (b == kReadFailed) return CopyResult::ReadFailed;
    if (b == kPhysicalEnd) return CopyResult::Done;
    if (!mark_written) {
      if (!write(&mark, 1)) return CopyResult::WriteFailed;
      mark_written = true;
    }
    if (!write(Buffer() + pos_, fill_ - pos_)) return CopyResult::WriteFailed;
    pos_ = fill_;
  }
}

}  // namespace korrekt3
