/*
 * Decodes a block's byte stream into words in one forward pass. Next builds successive words in a
 * single shared buffer, cutting it back and appending, so Codes and Length describe a word only
 * until the following call. With a key set, a mismatch goes to SkipGroup, which moves the position
 * to a later group start, by memchr or through the table from IndexGroups. The DecodeWord
 * functions turn the codes into text behind the cell's two characters.
 */
#include "korrekt3/dictionary/block_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace korrekt3 {

namespace {

constexpr uint8_t kLastPlain = 0x1C;
constexpr uint8_t kLastBranch = 0xE0;

bool IsLetterCode(uint8_t code) { return code >= 1 && code <= 27; }

// The byte must be at least 1. Bytes 28 apart share a code: 0x1E (30) gives 29 % 28 + 1 = 2, and
// so does 0x3A (58).
uint8_t CodeOf(uint8_t byte) { return static_cast<uint8_t>((byte - 1) % 28 + 1); }

}  // namespace

uint8_t LetterCode(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 1);
  if (c == '\'') return 27;
  return 0;
}

char LetterOfCode(uint8_t code) {
  if (code >= 1 && code <= 26) return static_cast<char>('a' + code - 1);
  if (code == 27) return '\'';
  return 0;
}

BlockReader::BlockReader(const uint8_t* block, size_t length, size_t begin, size_t end)
    : block_(block), pos_(begin + 1), end_(std::min(end, length)) {
  if (block_ == nullptr || begin >= end_) {
    pos_ = 0;
    end_ = 0;
  }
}

void BlockReader::SetKey(const uint8_t* key, size_t key_length) {
  key_ = key;
  key_length_ = key ? key_length : 0;
}

GroupIndex IndexGroups(const uint8_t* block, size_t length) {
  GroupIndex index;
  index.made = true;
  // Offsets are kept in 16 bits, so a longer block stays unusable here; SetGroups then ignores the
  // index and SkipGroup scans instead.
  if (block == nullptr || length > 0xFFFF) return index;
  for (size_t at = 0; at < length; ++at) index.count += block[at] == kGroupStart;
  index.starts.reset(new (std::nothrow) uint16_t[std::max<size_t>(index.count, 1)]);
  index.leads.reset(new (std::nothrow) uint8_t[std::max<size_t>(index.count, 1)]);
  if (!index.starts || !index.leads) return index;
  size_t i = 0;
  for (size_t at = 0; at < length; ++at) {
    if (block[at] != kGroupStart) continue;
    const uint8_t next = at + 1 < length ? block[at + 1] : 0;
    index.starts[i] = static_cast<uint16_t>(at);
    index.leads[i] = next <= kLastPlain && IsLetterCode(next) ? next : 0;
    ++i;
  }
  index.usable = true;
  return index;
}

// Leaves pos_ on the group start byte, not behind it, so that Next reads it and resets level_ and
// branched_.
void BlockReader::SkipGroup() {
  k_ = 0;
  if (groups_ == nullptr) {
    const void* next = std::memchr(block_ + pos_, kGroupStart, end_ - pos_);
    pos_ = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - block_) : end_;
    return;
  }
  // Each group whose first letter differs from the key's would be read up
  // to that letter and left; the state after it is that of its group start.
  const uint16_t* starts = groups_->starts.get();
  const uint8_t* leads = groups_->leads.get();
  const size_t count = groups_->count;
  // Next also passes group starts while reading, so group_ may lag behind pos_.
  if (group_ < count && starts[group_] < pos_) {
    group_ = static_cast<size_t>(std::lower_bound(starts + group_, starts + count, pos_) - starts);
  }
  const uint8_t wanted = key_length_ > 0 ? key_[0] : 0;
  // The leads cover the whole block, but the range may end sooner: a lead at or past end_ must not
  // decide.
  while (group_ < count && starts[group_] + 1u < end_) {
    const uint8_t lead = leads[group_];
    if (lead == 0 || lead == wanted) break;
    ++group_;
  }
  pos_ = group_ < count && starts[group_] < end_ ? starts[group_] : end_;
}

bool BlockReader::Next() {
  if (finished_) return false;
  while (pos_ < end_) {
    const uint8_t byte = block_[pos_++];
    if (byte == kGroupStart) {
      k_ = 0;
      level_ = 0;
      branched_ = false;
      continue;
    }
    if (byte == kWordEnd) {
      word_ended_ = true;
      return true;
    }
    if (byte <= kLastPlain) {
      if (!IsLetterCode(byte)) continue;
      if (word_ended_) {
        k_ = 0;
        level_ = 0;
      }
      if (key_ != nullptr && !branched_) {
        // No letter has code 0, so a plain letter past the key's end is a mismatch too. Branch and
        // final letters are not compared, so a returned word can still differ from the key.
        const uint8_t wanted = k_ < key_length_ ? key_[k_] : 0;
        if (byte != wanted) {
          SkipGroup();
          continue;
        }
      }
      if (k_ < kMaxCodes) codes_[k_++] = byte;
      word_ended_ = false;
      continue;
    }
    const uint8_t code = CodeOf(byte);
    if (byte <= kLastBranch) {
      if (!IsLetterCode(code)) continue;
      const uint8_t level = static_cast<uint8_t>((byte - 1) / 28);
      // Example: 01 1E E3 20 FE. 01 appends a; 1E (level 1, b) records length 1; E3 ends "abc". 20
      // (level 1, d) is no deeper, so the length returns to 1 and FE completes "ad".
      if (level > level_) {
        recorded_[level] = k_;
      } else {
        k_ = recorded_[level];
      }
      if (k_ < kMaxCodes) codes_[k_++] = code;
      level_ = level;
      word_ended_ = false;
      branched_ = true;
      continue;
    }
    // A final letter.
    if (IsLetterCode(code) && k_ < kMaxCodes) codes_[k_++] = code;
    word_ended_ = true;
    return true;
  }
  // Set before the leftover is handed out: k_ keeps its value, and later calls would otherwise
  // return the same word again.
  finished_ = true;
  return k_ > 0;
}

// The view points into out and is valid only while that buffer lives and is unchanged.
std::string_view DecodeWordInto(char first, char second, const uint8_t* codes, uint16_t k,
                                std::array<char, 2 + kMaxDecodedCodes>& out) {
  out[0] = first;
  out[1] = second;
  size_t length = 2;
  const uint16_t n = std::min(k, kMaxDecodedCodes);
  for (uint16_t i = 0; i < n; ++i) {
    const char c = LetterOfCode(codes[i]);
    if (c != 0) out[length++] = c;
  }
  return std::string_view(out.data(), length);
}

std::string DecodeWord(char first, char second, const uint8_t* codes, uint16_t k) {
  std::array<char, 2 + kMaxDecodedCodes> buffer;
  return std::string(DecodeWordInto(first, second, codes, k, buffer));
}

bool CellCharacters(int row, int column, char& first, char& second) {
  if (row < 0 || row > 26 || column < 1 || column > 27) return false;
  first = LetterOfCode(static_cast<uint8_t>(row + 1));
  second = LetterOfCode(static_cast<uint8_t>(column));
  return true;
}

std::vector<std::string> DecodeBlockWords(const uint8_t* block, size_t length, int row,
                                          int column) {
  std::vector<std::string> words;
  char first = 0;
  char second = 0;
  if (!CellCharacters(row, column, first, second)) return words;
  BlockReader reader(block, length, 0, length);
  while (reader.Next()) words.push_back(DecodeWord(first, second, reader.Codes(), reader.Length()));
  return words;
}

}  // namespace korrekt3
