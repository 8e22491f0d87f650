#include "korrekt3/run/next_word.h"

#include <array>
#include <cstring>
#include <string>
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

// What a character above 127 is to the cutter.
Character Classify(char32_t code, uint8_t bytes) {
  // U+02BC is a letter too, but in a word it is its apostrophe.
  if (pc::IsApostrophe(code)) return {Kind::InnerApostrophe, bytes, code};
  // The characters a Western letter is full of, without the tables: the
  // letters of Latin-1 and Latin Extended-A, the quotes and dashes.
  if (code >= 0xC0 && code <= 0x17F && code != 0xD7 && code != 0xF7) {
    return {Kind::Letter, bytes, code};
  }
  if (code >= 0x2000 && code <= 0x206F) return {Kind::Separator, bytes, code};
  if (pc::IsLetter(code)) return {Kind::Letter, bytes, code};
  if (pc::IsCombiningMark(code)) return {Kind::Mark, bytes, code};
  return {Kind::Separator, bytes, code};
}

// A byte above 127 in UTF-8 or Windows-1252: decode to know. A stray byte
// in UTF-8 is the Windows-1252 character of that byte.
Character LookWide(Encoding encoding, const char* text, uint16_t at, uint16_t length) {
  const DocumentChar c = CharAt(encoding, text + at, static_cast<size_t>(length - at));
  return Classify(c.code, c.bytes);
}

inline Character Look(Encoding encoding, const char* text, uint16_t at, uint16_t length) {
  const auto c = static_cast<unsigned char>(text[at]);
  const Kind kind = kByteKinds[c];
  if (kind != Kind::Wide) return {kind, 1, c};
  if (encoding == Encoding::Cp437) return {Kind::Separator, 1, c};
  return LookWide(encoding, text, at, length);
}

// Fills key and shown of a word that holds characters above 127; false
// when one of its letters has no plain form.
bool FoldWord(Encoding encoding, const char* text, uint16_t start, uint16_t end, FoundWord& word) {
  uint16_t key_length = 0;
  size_t shown_length = 0;
  bool foldable = true;
  word.apostrophe = 0;
  std::string utf8;
  for (uint16_t at = start; at < end;) {
    const Character c = Look(encoding, text, at, end);
    if (c.code < 0x80) {
      word.key[key_length++] = static_cast<char>(c.code);
      word.shown[shown_length++] = static_cast<char>(c.code);
    } else {
      std::string_view plain = c.kind == Kind::InnerApostrophe ? "'" : "";
      if (c.kind == Kind::Letter) {
        plain = pc::FoldLetter(c.code);
        if (plain.empty()) foldable = false;
      }
      if (key_length + plain.size() < kKeyBufferSize) {
        for (char p : plain) word.key[key_length++] = p;
      }
      utf8.clear();
      pc::AppendUtf8(utf8, c.code);
      if (shown_length + utf8.size() < kWrittenBufferSize) {
        std::memcpy(word.shown + shown_length, utf8.data(), utf8.size());
        shown_length += utf8.size();
      }
      if (c.kind == Kind::InnerApostrophe && word.apostrophe == 0) word.apostrophe = c.code;
    }
    at = static_cast<uint16_t>(at + c.bytes);
  }
  word.key_length = key_length;
  word.shown_length = static_cast<uint16_t>(shown_length);
  return foldable;
}

// Text that is no words: URLs, e-mail addresses and file paths, each
// passed over whole. They are told by the run of non-blank characters they
// stand in (a "token"), leading and trailing punctuation aside.
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

bool IsAsciiAlnum(char c) { return pc::IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (pc::AsciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// scheme://..., www.x, mailto:x
bool IsUrl(std::string_view t) {
  if (StartsWithNoCase(t, "www.") && t.size() > 4 && IsAsciiAlnum(t[4])) return true;
  if (StartsWithNoCase(t, "mailto:") && t.size() > 7) return true;
  const size_t colon = t.find("://");
  if (colon == std::string_view::npos || colon == 0 || colon + 3 >= t.size()) return false;
  if (!pc::IsAsciiLetter(t[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    if (!IsAsciiAlnum(t[i]) && t[i] != '+' && t[i] != '-' && t[i] != '.') return false;
  }
  return true;
}

// name@host.domain
bool IsAddress(std::string_view t) {
  const size_t at = t.find('@');
  if (at == 0 || at == std::string_view::npos || t.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view host = t.substr(at + 1);
  const size_t dot = host.find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < host.size() &&
         IsAsciiAlnum(host[dot + 1]);
}

// /usr/share, ~/letters, ./a, ../a, C:\TEXT, ..\TEXT, dir/file.txt, a/b/c
bool IsPath(std::string_view t) {
  if (t.size() < 2) return false;
  if (t[0] == '/' || t.starts_with("~/") || t.starts_with("./") || t.starts_with("../") ||
      t.starts_with(".\\") || t.starts_with("..\\")) {
    return true;
  }
  if (t.size() > 2 && pc::IsAsciiLetter(t[0]) && t[1] == ':' && (t[2] == '\\' || t[2] == '/')) {
    return true;
  }
  const size_t slash = t.find_last_of("/\\");
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= t.size()) return false;
  if (t.find_first_of("/\\") != slash) return true;  // two parts of a folder
  const size_t dot = t.find('.', slash + 1);         // a file with an extension
  return dot != std::string_view::npos && dot > slash + 1 && dot + 1 < t.size() &&
         IsAsciiAlnum(t[dot + 1]);
}

std::string_view Trimmed(std::string_view t) {
  constexpr std::string_view kOpen = "([{<\"'`";
  constexpr std::string_view kClose = ")]}>\"'`,;:.!?";
  while (!t.empty() && kOpen.find(t.front()) != std::string_view::npos) t.remove_prefix(1);
  while (!t.empty() && kClose.find(t.back()) != std::string_view::npos) t.remove_suffix(1);
  return t;
}

// Where the token that holds text[at] begins and ends.
uint16_t TokenStart(const char* text, uint16_t at) {
  while (at > 0 && !IsBlank(static_cast<unsigned char>(text[at - 1]))) --at;
  return at;
}
uint16_t TokenEnd(const char* text, uint16_t length, uint16_t at) {
  while (at < length && !IsBlank(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// The end of the URL, address or path whose first letter stands at start;
// 0 when the word there is an ordinary one. A token is judged at its first
// letter only: one with a letter before start was judged already.
uint16_t NotWordsEnd(const char* text, uint16_t length, uint16_t start) {
  uint16_t from = start;
  for (; from > 0; --from) {
    const auto c = static_cast<unsigned char>(text[from - 1]);
    if (IsBlank(c)) break;
    if (pc::IsAsciiLetter(static_cast<char>(c)) || c >= 0x80) return 0;
  }
  const uint16_t end = TokenEnd(text, length, start);
  const std::string_view token(text + from, end - from);
  if (token.find_first_of(":@/\\.") == std::string_view::npos) return 0;
  const std::string_view t = Trimmed(token);
  return IsUrl(t) || IsAddress(t) || IsPath(t) ? end : 0;
}

// Whether the word text[start, run_end) may begin a URL, address or path:
// what stands right before or after it says so. A word followed by a
// blank, the line's end or a full stop and a blank (most words) is an
// ordinary one at the cost of a look or two.
bool MayBeNotWords(const char* text, uint16_t length, uint16_t start, uint16_t run_end) {
  if (start > 0) {
    const char before = text[start - 1];
    if (before == '/' || before == '\\' || before == '~' || before == '.' || before == ':' ||
        before == '@') {
      return true;
    }
  }
  if (run_end >= length) return false;
  const char after = text[run_end];
  if (after == '.') {
    return run_end + 1 < length && !IsBlank(static_cast<unsigned char>(text[run_end + 1])) &&
           text[run_end + 1] != '\r' && text[run_end + 1] != '\n';
  }
  return after == ':' || after == '@' || after == '/' || after == '\\' || after == '-' ||
         after == '_' || after == '+' || (after >= '0' && after <= '9');
}

// A piece that would end inside something that looks like a URL, address or
// path ends before it instead (when anything stands before it), so that it
// is judged whole in the next piece.
uint16_t KeepNotWordsWhole(const char* text, uint16_t end) {
  if (end == 0 || IsBlank(static_cast<unsigned char>(text[end - 1]))) return end;
  const uint16_t from = TokenStart(text, end);
  if (from == 0) return end;
  const std::string_view token(text + from, end - from);
  const bool looks_so = token.find_first_of(":@/\\") != std::string_view::npos ||
                        StartsWithNoCase(Trimmed(token), "www.");
  return looks_so ? from : end;
}

}  // namespace

bool NextWord(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
              FoundWord& word) {
  const bool wide = encoding != Encoding::Cp437;
  while (scan.byte < length) {
    if (!scan.inside_run) {
      // Up to the next letter; plain bytes without a decode.
      size_t at = scan.byte;
      uint16_t column = scan.column;
      while (at < length) {
        const Kind kind = kByteKinds[static_cast<unsigned char>(text[at])];
        if (kind == Kind::Letter) break;
        size_t bytes = 1;
        if (kind == Kind::Wide && wide) {
          const Character c = LookWide(encoding, text, static_cast<uint16_t>(at), length);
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
      if (kByteKinds[b] != Kind::Wide || !wide) break;
      const auto here = static_cast<uint16_t>(at);
      const Character c = LookWide(encoding, text, here, length);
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
    if (!scan.inside_run && MayBeNotWords(text, length, start, static_cast<uint16_t>(at))) {
      if (const uint16_t end = NotWordsEnd(text, length, start); end != 0) {
        scan.column = static_cast<uint16_t>(
            scan.column + CountCharacters(encoding, std::string_view(text + start, end - start)));
        scan.byte = end;
        continue;
      }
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
      word.shown_length = characters;
      word.apostrophe = 0;
      word.memory_key = WordMemory::LookupKeyOfPacked(low, high, characters);
    } else if (!pass_over) {
      pass_over = !FoldWord(encoding, text, start, scan.byte, word);
      word.memory_key = WordMemory::Key{};
    }
    if (pass_over) continue;
    word.start = start;
    word.length = static_cast<uint16_t>(scan.byte - start);
    word.column = column;
    word.characters = characters;
    word.key[word.key_length] = 0;
    word.shown[word.shown_length] = 0;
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

uint16_t SkipKnownWords(Encoding encoding, const char* text, uint16_t length, ScanPosition& scan,
                        const WordMemory& found) {
  if (scan.inside_run) return 0;
  uint16_t words = 0;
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
    // Or one that may begin a URL, address or path, which the cutter
    // passes over whole.
    const bool goes_on =
        (at < length && between(at) == 0) ||
        MayBeNotWords(text, length, static_cast<uint16_t>(start), static_cast<uint16_t>(at));
    const WordMemory::Key key = WordMemory::LookupKeyOfPacked(low, high, at - start);
    if (goes_on || !key.Usable() || !(key.Single() || found.Contains(key))) {
      at = start;
      break;
    }
    column += at - start;
    ++words;
  }
  scan.byte = static_cast<uint16_t>(at);
  scan.column = static_cast<uint16_t>(column);
  return words;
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
  for (uint16_t i = 0; i <= word.length; ++i) current_word[i] = word.shown[i];  // ASCII here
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
      // The start of a valid sequence that ends here; else the last byte
      // stands alone (a stray byte, a character of its own).
      for (uint16_t back = 1; back < 4 && back < end; ++back) {
        const auto from = static_cast<uint16_t>(end - 1 - back);
        if ((static_cast<unsigned char>(text[from + 1]) & 0xC0) != 0x80) break;
        const pc::Utf8Char u = pc::DecodeUtf8(text + from, static_cast<size_t>(end - from));
        if (u.length == end - from) {
          start = from;
          break;
        }
      }
    }
    const Character c = Look(encoding, text, start, end);
    if (c.kind == Kind::Separator) {
      inside_run = false;
      return KeepNotWordsWhole(text, end);
    }
    end = start;
  }
  inside_run = true;
  return length;
}

bool SeparatesWords(Encoding encoding, unsigned char b) {
  // Inside a URL, address or path a piece is cut where LastWordBoundary
  // says, before the whole of it.
  if (b == '/' || b == '\\' || b == ':' || b == '@' || b == '.') return false;
  // A byte above 127 in UTF-8 or Windows-1252 may be or begin a letter;
  // the piece then ends at the last separator instead.
  if (b >= 0x80 && encoding != Encoding::Cp437) return false;
  return !pc::IsAsciiLetter(static_cast<char>(b)) && b != '\'';
}

}  // namespace korrekt3
