#include "korrekt3/run/next_word.h"

#include <array>
#include <cstring>
#include <string_view>

#include "pc/text.h"
#include "pc/text_util.h"

namespace korrekt3 {

namespace {

// What one character is to the cutter.
enum class Kind : uint8_t {
  Separator,
  Letter,
  Apostrophe,       // "'": inside a word or at its end
  InnerApostrophe,  // U+2019, U+02BC: only between letters
  Mark,             // a combining mark: part of the letter before it
  Wide,             // a byte above 127 in UTF-8: decode to know
};

// Each byte's kind as far as the byte alone tells; most text is ASCII.
constexpr std::array<Kind, 256> MakeByteKinds() {
  std::array<Kind, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    kinds[c] = pc::IsAsciiLetter(static_cast<char>(c)) ? Kind::Letter
               : c == '\''                             ? Kind::Apostrophe
               : c >= 0x80                             ? Kind::Wide
                                                       : Kind::Separator;
  }
  return kinds;
}
constexpr std::array<Kind, 256> kByteKinds = MakeByteKinds();
// A letter or "'": the bytes a plain word is made of.
constexpr std::array<bool, 256> MakeWordBytes() {
  std::array<bool, 256> word{};
  for (int b = 0; b < 256; ++b) {
    const Kind kind = kByteKinds[static_cast<size_t>(b)];
    word[static_cast<size_t>(b)] = kind == Kind::Letter || kind == Kind::Apostrophe;
  }
  return word;
}
constexpr std::array<bool, 256> kWordBytes = MakeWordBytes();
// The cutter packs the memory key of exactly those bytes.
constexpr bool CodesAreWordBytes() {
  for (int b = 0; b < 256; ++b) {
    const uint8_t code = WordMemory::LoweredCode(static_cast<unsigned char>(b));
    if ((code != word_codes::kNone) != kWordBytes[static_cast<size_t>(b)]) return false;
  }
  return true;
}
static_assert(CodesAreWordBytes());

struct Character {
  Kind kind = Kind::Separator;
  uint8_t bytes = 1;
  char32_t code = 0;
};

Character LookWide(const char* text, uint16_t at, uint16_t length) {
  const auto c = static_cast<unsigned char>(text[at]);
  const pc::Utf8Char u = pc::DecodeUtf8(text + at, static_cast<size_t>(length - at));
  if (u.length == 0) return {Kind::Separator, 1, c};  // no character: separates words
  // U+02BC is a letter too, but in a word it is its apostrophe.
  if (pc::IsApostrophe(u.code)) return {Kind::InnerApostrophe, u.length, u.code};
  // The characters a Western letter is full of, without the tables: the
  // letters of Latin-1 and Latin Extended-A, the quotes and dashes.
  if (u.code >= 0xC0 && u.code <= 0x17F && u.code != 0xD7 && u.code != 0xF7) {
    return {Kind::Letter, u.length, u.code};
  }
  if (u.code >= 0x2000 && u.code <= 0x206F) return {Kind::Separator, u.length, u.code};
  if (pc::IsLetter(u.code)) return {Kind::Letter, u.length, u.code};
  if (pc::IsCombiningMark(u.code)) return {Kind::Mark, u.length, u.code};
  return {Kind::Separator, u.length, u.code};
}

inline Character Look(Encoding encoding, const char* text, uint16_t at, uint16_t length) {
  const auto c = static_cast<unsigned char>(text[at]);
  const Kind kind = kByteKinds[c];
  if (kind != Kind::Wide) return {kind, 1, c};
  if (encoding == Encoding::Cp437) return {Kind::Separator, 1, c};
  return LookWide(text, at, length);
}

// Fills key and shown of a word that holds characters above 127; false
// when one of its letters has no plain form.
bool FoldWord(const char* text, uint16_t start, uint16_t end, FoundWord& word) {
  uint16_t characters = 0;
  uint16_t key_length = 0;
  bool foldable = true;
  word.apostrophe = 0;
  for (uint16_t at = start; at < end; ++characters) {
    const Character c = Look(Encoding::Utf8, text, at, end);
    if (c.code < 0x80) {
      word.key[key_length++] = static_cast<char>(c.code);
      word.shown[characters] = static_cast<char>(c.code);
    } else {
      std::string_view plain = c.kind == Kind::InnerApostrophe ? "'" : "";
      if (c.kind == Kind::Letter) {
        plain = pc::FoldLetter(c.code);
        if (plain.empty()) foldable = false;
      }
      if (key_length + plain.size() < kKeyBufferSize) {
        for (char p : plain) word.key[key_length++] = p;
      }
      word.shown[characters] = static_cast<char>(pc::DisplayCell(c.code));
      if (c.kind == Kind::InnerApostrophe && word.apostrophe == 0) word.apostrophe = c.code;
    }
    at = static_cast<uint16_t>(at + c.bytes);
  }
  word.key_length = key_length;
  return foldable;
}

}  // namespace

bool NextWord(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
              FoundWord& word) {
  const bool utf8 = encoding == Encoding::Utf8;
  while (scan.byte < length) {
    if (!scan.inside_run) {
      // Up to the next letter; plain bytes without a decode.
      size_t at = scan.byte;
      uint16_t column = scan.column;
      while (at < length) {
        const Kind kind = kByteKinds[static_cast<unsigned char>(text[at])];
        if (kind == Kind::Letter) break;
        size_t bytes = 1;
        if (kind == Kind::Wide && utf8) {
          const Character c = LookWide(text, static_cast<uint16_t>(at), length);
          if (c.kind == Kind::Letter) break;
          bytes = c.bytes;
        }
        at += bytes;
        ++column;
      }
      scan.byte = static_cast<uint16_t>(at);
      scan.column = column;
      if (at >= length) break;
    }
    // The run of the word's characters; then its lookup and screen forms.
    const uint16_t start = scan.byte;
    const uint16_t column = scan.column;
    uint16_t characters = 0;
    bool plain = true;  // only bytes below 128
    size_t at = start;  // a local: the text's bytes may alias scan's
    // The memory key of the plain letters, packed in the same pass.
    uint64_t low = 0;
    uint64_t high = 0;
    while (at < length) {
      const auto b = static_cast<unsigned char>(text[at]);
      // The bytes with a code are the letters and "'": one look for both.
      const uint8_t code = WordMemory::LoweredCode(b);
      if (code != word_codes::kNone) {
        high = high << 5 | low >> 59;
        low = low << 5 | code;
        ++at;
        ++characters;
        continue;
      }
      if (kByteKinds[b] != Kind::Wide || !utf8) break;
      const auto here = static_cast<uint16_t>(at);
      const Character c = LookWide(text, here, length);
      if (c.kind == Kind::Separator) break;
      const auto next = static_cast<uint16_t>(here + c.bytes);
      if (c.kind == Kind::InnerApostrophe &&
          (next >= length || Look(encoding, text, next, length).kind != Kind::Letter)) {
        break;
      }
      plain = false;
      ++characters;
      at = next;
    }
    scan.byte = static_cast<uint16_t>(at);
    scan.column = static_cast<uint16_t>(scan.column + characters);
    // Too long, or holding a letter the lists cannot hold (Cyrillic, CJK):
    // no word to check, passed over whole.
    bool pass_over = scan.inside_run || characters > kWordCapacity;
    scan.inside_run = false;
    if (!pass_over && plain) {
      // Both from the text: a copy of the copy would wait for it. Where the
      // piece holds a whole word's room after it, one fixed copy each,
      // without a call or a branch on the length; the terminators cut it.
      if (start + kWordCapacity <= length) {
        std::memcpy(word.key, text + start, kWordCapacity);
        std::memcpy(word.shown, text + start, kWordCapacity);
      } else {
        std::memcpy(word.key, text + start, characters);
        std::memcpy(word.shown, text + start, characters);
      }
      word.key_length = characters;
      word.apostrophe = 0;
      word.memory_key = WordMemory::LookupKeyOfPacked(low, high, characters);
    } else if (!pass_over) {
      pass_over = !FoldWord(text, start, scan.byte, word);
      word.memory_key = WordMemory::Key{};
    }
    if (pass_over) continue;
    word.start = start;
    word.length = static_cast<uint16_t>(scan.byte - start);
    word.column = column;
    word.characters = characters;
    word.key[word.key_length] = 0;
    word.shown[characters] = 0;
    return true;
  }
  scan.inside_run = false;
  return false;
}

namespace {

// What may stand between the words the fast path passes over: the blanks
// and punctuation of running text, digits, "." and ":" only before a blank
// or punctuation. Anything else (the "/", "@", "\\" or "." inside an address
// or a path, control bytes) is left to the cutter, which sees such a thing
// from its start.
enum class Between : uint8_t { No, Yes, BeforeBreak };
constexpr std::array<Between, 256> MakeBetween() {
  std::array<Between, 256> between{};
  for (const char c : std::string_view(" \t,;\"()!?-'")) {
    between[static_cast<unsigned char>(c)] = Between::Yes;
  }
  for (char c = '0'; c <= '9'; ++c) between[static_cast<unsigned char>(c)] = Between::Yes;
  between['.'] = between[':'] = Between::BeforeBreak;
  return between;
}
constexpr std::array<Between, 256> kBetween = MakeBetween();

}  // namespace

void SkipKnownWords(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
                    const WordMemory& found) {
  if (scan.inside_run) return;
  const bool utf8 = encoding == Encoding::Utf8;
  size_t at = scan.byte;
  size_t column = scan.column;
  // The bytes of a plain word are those with a letter code: A-Z, a-z, "'".
  const auto code_of = [text](size_t i) {
    return WordMemory::LoweredCode(static_cast<unsigned char>(text[i]));
  };
  const auto letter = [](unsigned char b) {
    return static_cast<unsigned char>((b | 0x20) - 'a') < 26;
  };
  // The punctuation of U+2000-U+203F (dashes, quotes), three bytes from
  // E2 80, separates words as the cutter's look at it says: its bytes, or
  // 0 for anything else above 127 (the apostrophe U+2019 among them).
  const auto punctuation = [text, length](size_t i) -> size_t {
    if (i + 2 >= length || static_cast<unsigned char>(text[i]) != 0xE2 ||
        static_cast<unsigned char>(text[i + 1]) != 0x80) {
      return 0;
    }
    const auto last = static_cast<unsigned char>(text[i + 2]);
    if ((last & 0xC0) != 0x80 || pc::IsApostrophe(0x2000 + (last & 0x3Fu))) return 0;
    return 3;
  };
  // The bytes at i that stand between words here: 0 for none.
  const auto between = [&](size_t i) -> size_t {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) return utf8 ? punctuation(i) : 0;
    switch (kBetween[b]) {
      case Between::Yes: return 1;
      case Between::BeforeBreak: {
        if (i + 1 >= length) return 1;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        return next < 0x80 && kBetween[next] != Between::No && (next < '0' || next > '9') ? 1 : 0;
      }
      case Between::No: return 0;
    }
    return 0;
  };
  while (at < length) {
    // Up to the next letter, as the cutter goes; a byte above 127 in
    // UTF-8 may begin a letter, and is the cutter's, as is anything that
    // does not stand between words of running text.
    while (at < length && !letter(static_cast<unsigned char>(text[at]))) {
      const size_t bytes = between(at);
      if (bytes == 0) break;
      at += bytes;
      ++column;
    }
    if (at >= length || !letter(static_cast<unsigned char>(text[at]))) break;
    const size_t start = at;
    uint64_t low = 0;
    uint64_t high = 0;
    for (uint8_t code; at < length && (code = code_of(at)) != word_codes::kNone; ++at) {
      high = high << 5 | low >> 59;
      low = low << 5 | code;
    }
    // A word going on in a character above 127 or into something that is
    // not running text, one too long for the memory, or one it does not
    // hold: the cutter's.
    const bool goes_on = at < length && between(at) == 0;
    const WordMemory::Key key = WordMemory::LookupKeyOfPacked(low, high, at - start);
    if (goes_on || !key.Usable() || !(key.Single() || found.Contains(key))) {
      at = start;
      break;
    }
    column += at - start;
  }
  scan.byte = static_cast<uint16_t>(at);
  scan.column = static_cast<uint16_t>(column);
}

uint16_t NextWord(const char* line, uint16_t line_length, uint16_t& scan_position,
                  uint16_t& word_start, char* current_word) {
  ScanPosition scan;
  scan.byte = scan_position;
  scan.column = scan_position;
  FoundWord word;
  const bool found = NextWord(Encoding::Cp437, line, line_length, scan, word);
  scan_position = scan.byte;
  if (!found) {
    current_word[0] = 0;
    return 0;
  }
  for (uint16_t i = 0; i <= word.length; ++i) current_word[i] = word.shown[i];
  word_start = word.start;
  return word.length;
}

uint16_t LastWordBoundary(Encoding encoding, const char* text, uint16_t length, bool& inside_run) {
  // Back from the end, a character at a time: the last separator is
  // usually a word away.
  const bool utf8 = encoding == Encoding::Utf8;
  for (uint16_t end = length; end > 0;) {
    auto start = static_cast<uint16_t>(end - 1);
    if (utf8) {
      while (start > 0 && end - start < 4 &&
             (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
      }
    }
    const Character c = Look(encoding, text, start, end);
    // A byte that ends no character read from its start stands alone, and
    // a lone byte that is no character separates words.
    if (start + c.bytes != end || c.kind == Kind::Separator) {
      inside_run = false;
      return end;
    }
    end = start;
  }
  inside_run = true;
  return length;
}

bool SeparatesWords(Encoding encoding, unsigned char b) {
  // A byte above 127 in UTF-8 may begin a letter; the piece then ends at
  // the last separator instead.
  if (b >= 0x80 && encoding == Encoding::Utf8) return false;
  return !pc::IsAsciiLetter(static_cast<char>(b)) && b != '\'';
}

}  // namespace korrekt3
