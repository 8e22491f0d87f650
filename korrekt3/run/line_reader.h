// Reading a text document in the pieces the pass checks, keeping every
// byte so that the document can be written back exactly as it came.
//
// A line ends at LF, CR LF or a lone CR, and that end is kept with it; a
// last line may have none. Byte 26 (end of text) at the start of a line
// ends the text: the mark and all after it are no text to check and are
// handed on as they are. Every other byte, CRs and control bytes included,
// belongs to its line.
//
// A line longer than kLineCapacity characters is handed on in pieces, each
// ending at the last place between words that fits (never inside a word),
// the pieces before the last without a line end, so that writing them in
// order gives the line back whole.
//
// With LineEnds::CrLf the reader gives the DOS form instead: CR is dropped
// wherever it stands, LF and byte 26 inside a line end it, and every piece
// ends with CR LF, so a long line becomes several (still cut between words).
//
// The file is read through a buffer of 64 KiB, few reads for a long file
// (of 1537 bytes when there is no memory for it), so memory does not grow
// with the file or with the length of its lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "korrekt3/run/encoding.h"
#include "pc/files.h"

namespace korrekt3 {

inline constexpr uint16_t kLineCapacity = 241;  // characters of one piece
// A piece's bytes at most: four a character in UTF-8.
inline constexpr uint16_t kLineBytes = 4 * kLineCapacity;
inline constexpr uint16_t kLineBufferSize = kLineBytes + 1;  // with its terminator
inline constexpr size_t kReadBufferSize = 65536;
inline constexpr size_t kSmallReadBufferSize = 1537;

enum class LineEnds : uint8_t {
  AsRead,  // each line's own end, as read
  CrLf,    // CR LF after every piece
};

// One piece of a line; its text lies in the caller's buffer.
struct Piece {
  uint16_t length = 0;  // bytes of text
  char end[2] = {};     // the line end to write after it
  uint8_t end_length = 0;
  bool line_goes_on = false;   // the line continues in the next piece
  bool starts_in_run = false;  // it begins inside a run of letters too long to be a word
  uint32_t line_number = 1;    // the line it belongs to, from 1
  uint32_t column = 0;         // characters of that line before this piece
};

enum class LineResult { Line, End, Error };

class LineReader {
 public:
  LineReader(ByteSource read, Encoding encoding, LineEnds ends = LineEnds::AsRead);
  // Reads the file, which must stay open while the reader is used.
  explicit LineReader(pc::File& file, Encoding encoding = Encoding::Cp437,
                      LineEnds ends = LineEnds::AsRead);

  // Line: text[0..piece.length) holds the piece and text[piece.length] is
  // 0; text must have room for kLineBufferSize bytes. End: the text is over.
  // Error: a read failed. End and Error stay so on every later call.
  LineResult ReadPiece(char* text, Piece& piece);

  // After End: true when the text ended at an end-of-text mark rather than
  // at the file's physical end.
  bool EndedAtMark() const { return ended_at_mark_; }

  // After End at a mark: hands the mark and every byte after it, as they
  // are, to write. With LineEnds::CrLf a mark that is the file's last byte
  // is left out, as the DOS form always did.
  enum class CopyResult { Done, ReadFailed, WriteFailed };
  CopyResult CopyRest(const std::function<bool(const char*, size_t)>& write);

 private:
  static constexpr int kPhysicalEnd = -1;
  static constexpr int kReadFailed = -2;
  // The next byte without taking it, or kPhysicalEnd, kReadFailed.
  int Peek() { return pos_ < fill_ ? static_cast<unsigned char>(Buffer()[pos_]) : Refill(); }
  int Refill();
  void Take() { ++pos_; }

  ByteSource read_;
  Encoding encoding_;
  LineEnds ends_;
  // The large buffer lies on the heap, where a failed allocation is a
  // result, not a stack that cannot grow.
  char* Buffer() { return large_ ? large_.get() : small_.data(); }
  size_t Capacity() const { return large_ ? kReadBufferSize : small_.size(); }
  std::unique_ptr<char[]> large_;
  std::array<char, kSmallReadBufferSize> small_{};
  uint32_t fill_ = 0;
  uint32_t pos_ = 0;
  bool physical_end_ = false;
  // The part of the last piece's text that went to the next piece.
  std::array<char, kLineBytes> carry_{};
  uint16_t carry_length_ = 0;
  bool carry_inside_run_ = false;
  uint32_t line_number_ = 1;
  uint32_t column_ = 0;
  enum class State { Reading, Ended, Failed } state_ = State::Reading;
  bool ended_at_mark_ = false;
};

}  // namespace korrekt3
