#include "pc/text.h"

#include <algorithm>

#include "pc/text_fold_table.h"

namespace pc {

namespace {

// What a first byte promises: the character's length and the range its
// second byte must fall in. The narrow ranges shut out over-long forms
// (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
struct Lead {
  uint8_t length;
  uint8_t low;
  uint8_t high;
};

constexpr Lead LeadOf(uint8_t b) {
  if (b < 0x80) return {1, 0, 0};
  if (b < 0xC2) return {0, 0, 0};  // a continuation byte, or C0/C1 (over-long)
  if (b < 0xE0) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// 00h-1Fh as the screen shows them; 20h-7Eh are ASCII.
constexpr uint16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters CP437 cannot draw, with the cell that comes nearest; sorted.
struct Nearest {
  char32_t first;
  char32_t last;
  uint8_t cell;
};
constexpr Nearest kNearest[] = {
    {0x00A0, 0x00A0, ' '},                          // no-break space
    {0x00A8, 0x00A8, '"'},                          // diaeresis
    {0x00AD, 0x00AD, '-'},                          // soft hyphen
    {0x00AF, 0x00AF, '-'},                          // macron
    {0x00B4, 0x00B4, '\''},                         // acute accent
    {0x00B8, 0x00B8, ','},                          // cedilla
    {0x00D7, 0x00D7, 'x'},                          // multiplication sign
    {0x02B9, 0x02B9, '\''},                         // modifier letter prime
    {0x02BA, 0x02BA, '"'},                          // modifier letter double prime
    {0x02BB, 0x02BC, '\''},                         // modifier letter turned comma, apostrophe
    {0x02C6, 0x02C6, '^'},                          // modifier letter circumflex
    {0x02C8, 0x02C8, '\''},                         // modifier letter vertical line
    {0x02DC, 0x02DC, '~'},                          // small tilde
    {0x03B2, 0x03B2, 0xE1},                         // beta: the sharp s glyph has always served
    {0x03BC, 0x03BC, 0xE6},                         // mu: the micro sign
    {0x2000, 0x200A, ' '},                          // the typographic spaces
    {0x2010, 0x2015, '-'},                          // hyphens and dashes ‐ ‑ ‒ – — ―
    {0x2018, 0x201B, '\''},                         // ‘ ’ ‚ ‛
    {0x201C, 0x201F, '"'},                          // “ ” „ ‟
    {0x2022, 0x2022, 0xF9},                         // bullet
    {0x2024, 0x2024, '.'},                          // one dot leader
    {0x2026, 0x2026, '.'},                          // ellipsis
    {0x2027, 0x2027, 0xFA},                         // hyphenation point
    {0x202F, 0x202F, ' '},                          // narrow no-break space
    {0x2030, 0x2030, '%'},                          // per mille
    {0x2032, 0x2032, '\''},                         // prime
    {0x2033, 0x2033, '"'},                          // double prime
    {0x2035, 0x2035, '`'},                          // reversed prime
    {0x2039, 0x2039, '<'},                          // single angle quotation marks
    {0x203A, 0x203A, '>'},  {0x2044, 0x2044, '/'},  // fraction slash
    {0x205F, 0x205F, ' '},                          // medium mathematical space
    {0x2126, 0x2126, 0xEA},                         // ohm sign: omega
    {0x2212, 0x2212, '-'},                          // minus sign
    {0x2215, 0x2215, '/'},                          // division slash
    {0x2217, 0x2217, '*'},                          // asterisk operator
    {0x2223, 0x2223, '|'},                          // divides
    {0x223C, 0x223C, '~'},                          // tilde operator
    {0x256D, 0x256D, 0xDA},                         // rounded corners: the square ones
    {0x256E, 0x256E, 0xBF}, {0x256F, 0x256F, 0xD9},
    {0x2570, 0x2570, 0xC0}, {0x3000, 0x3000, ' '},  // ideographic space
};

// The control-range byte whose picture is code (§ is 15h), 0 when none is,
// leaving out the bytes the teletype acts on (tab, BEL, BS, LF, CR) and NUL.
uint8_t ControlPicture(char32_t code) {
  if (code == 0x2302) return 0x7F;  // ⌂
  for (uint8_t b = 1; b < 0x20; ++b) {
    if (b == 0x07 || b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0D) continue;
    if (kLow[b] == code) return b;
  }
  return 0;
}

bool IsAsciiLetter(char32_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

}  // namespace

// ---- UTF-8 ----

uint8_t Utf8Length(uint8_t lead) { return LeadOf(lead).length; }

size_t Utf8ValidPrefix(const char* data, size_t available) {
  if (available == 0) return 0;
  Lead lead = LeadOf(static_cast<uint8_t>(data[0]));
  if (lead.length == 0) return 0;
  size_t k = 1;
  while (k < lead.length && k < available) {
    uint8_t b = static_cast<uint8_t>(data[k]);
    uint8_t low = k == 1 ? lead.low : 0x80;
    uint8_t high = k == 1 ? lead.high : 0xBF;
    if (b < low || b > high) break;
    ++k;
  }
  return k;
}

Utf8Char DecodeUtf8(const char* data, size_t available) {
  if (available == 0) return {};
  uint8_t first = static_cast<uint8_t>(data[0]);
  if (first < 0x80) return {first, 1};
  Lead lead = LeadOf(first);
  if (lead.length == 0 || Utf8ValidPrefix(data, available) != lead.length) return {};
  char32_t code = first & (0x7Fu >> lead.length);
  for (size_t i = 1; i < lead.length; ++i)
    code = code << 6 | (static_cast<uint8_t>(data[i]) & 0x3Fu);
  return {code, lead.length};
}

void Utf8Validator::Feed(const char* data, size_t count) {
  size_t i = 0;
  while (valid_ && i < count) {
    if (need_ == 0) {
      i += AsciiWords(data + i, count - i);
      if (i == count) break;
      uint8_t b = static_cast<uint8_t>(data[i++]);
      if (b < 0x80) continue;
      Lead lead = LeadOf(b);
      if (lead.length == 0) {
        valid_ = false;
        break;
      }
      need_ = static_cast<uint8_t>(lead.length - 1);
      low_ = lead.low;
      high_ = lead.high;
    } else {
      uint8_t b = static_cast<uint8_t>(data[i++]);
      if (b < low_ || b > high_) {
        valid_ = false;
        break;
      }
      --need_;
      low_ = 0x80;
      high_ = 0xBF;
    }
  }
}

bool Utf8Validator::Finish() {
  if (need_ != 0) valid_ = false;
  need_ = 0;
  return valid_;
}

bool IsValidUtf8(std::string_view text) {
  Utf8Validator validator;
  validator.Feed(text.data(), text.size());
  return validator.Finish();
}

void AppendUtf8(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// ---- Code page 437 ----

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte < 0x80) return byte;
  if (byte == 0xFF) return 0x20;  // a no-break space would puzzle copy and paste
  return kHigh[byte - 0x80];
}

char32_t Cp437TextToUnicode(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte == 0xFF) return 0xA0;
  return kHigh[byte - 0x80];
}

uint8_t Cp437FromUnicode(char32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<uint8_t>(code);
  if (code < 0xA0) return 0;
  if (code == 0xA0) return 0xFF;
  for (int i = 0; i < 127; ++i)
    if (kHigh[i] == code) return static_cast<uint8_t>(0x80 + i);
  return 0;
}

// ---- Windows-1252 ----

namespace {
// 80h-9Fh; 0 where the code page leaves the byte free.
constexpr uint16_t k1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}  // namespace

char32_t Cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0 && k1252[byte - 0x80] != 0) return k1252[byte - 0x80];
  return byte;
}

uint8_t Cp1252FromUnicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<uint8_t>(code);
  for (int i = 0; i < 32; ++i)
    if (k1252[i] == code) return static_cast<uint8_t>(0x80 + i);
  // The five free bytes read as themselves and are written back so.
  if (code >= 0x80 && code < 0xA0 && k1252[code - 0x80] == 0) return static_cast<uint8_t>(code);
  return 0;
}

// ---- Showing text ----

uint8_t DisplayCell(char32_t code) {
  if (code < 0x80) return static_cast<uint8_t>(code);  // controls keep their byte
  const Nearest* end = kNearest + std::size(kNearest);
  const Nearest* n = std::lower_bound(kNearest, end, code,
                                      [](const Nearest& e, char32_t c) { return e.last < c; });
  if (n != end && n->first <= code) return n->cell;
  if (uint8_t cell = Cp437FromUnicode(code)) return cell;
  if (uint8_t cell = ControlPicture(code)) return cell;
  if (code >= 0xFF01 && code <= 0xFF5E)
    return static_cast<uint8_t>(code - 0xFEE0);  // full-width ASCII
  std::string_view plain = FoldLetter(code);
  if (!plain.empty()) return static_cast<uint8_t>(plain[0]);
  return kStandIn;
}

std::string Utf8ToCells(std::string_view utf8) {
  std::string cells;
  cells.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      cells += static_cast<char>(b);
      ++i;
      continue;
    }
    Utf8Char c = DecodeUtf8(utf8.data() + i, utf8.size() - i);
    if (c.length == 0) {
      cells += static_cast<char>(kStandIn);
      ++i;
    } else {
      cells += static_cast<char>(DisplayCell(c.code));
      i += c.length;
    }
  }
  return cells;
}

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], char32_t code) {
  const Range* end = ranges + N;
  const Range* r =
      std::lower_bound(ranges, end, code, [](const Range& e, char32_t c) { return e.last < c; });
  return r != end && r->first <= code;
}

// Two columns on a terminal: the East Asian wide and full-width characters
// and the emoji shown as pictures. Wider than the standard's list where in
// doubt: a character counted wide is only shown by a stand-in.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x4DBF},   {0x4E00, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

// Characters that take no column: they join the one before them.
constexpr Range kJoining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x2064},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0x1F3FB, 0x1F3FF}, {0xE0000, 0xE007F}, {0xE0100, 0xE01EF},
};

// The characters a terminal draws in one column, left to right, as
// themselves: Latin, Greek, Cyrillic, Armenian, Georgian, the general
// punctuation, currency, letter-like symbols, arrows, mathematics, boxes and
// shapes. Others (right-to-left scripts, the marks of the Indic scripts)
// show by their CP437 cell, so that no cell is drawn out of its column.
constexpr Range kDrawable[] = {
    {0x00A0, 0x02FF}, {0x0370, 0x0482}, {0x048A, 0x052F}, {0x0531, 0x058F},
    {0x10A0, 0x10FF}, {0x1E00, 0x1FFF}, {0x2010, 0x2027}, {0x2030, 0x205E},
    {0x2070, 0x209F}, {0x20A0, 0x20C0}, {0x2100, 0x218F}, {0x2190, 0x23FF},
    {0x2500, 0x25FF}, {0x2C60, 0x2C7F}, {0xA720, 0xA7FF}, {0xFB00, 0xFB06},
};

CellChar CellOf(char32_t code) {
  if (code < 0x80) return {static_cast<uint8_t>(code), 0};
  const uint8_t cell = DisplayCell(code);
  if (IsWide(code) || Cp437ToUnicode(cell) == code || !InRanges(kDrawable, code)) return {cell, 0};
  return {cell, code};
}

}  // namespace

bool IsWide(char32_t code) { return code >= 0x1100 && InRanges(kWide, code); }

bool JoinsPrevious(char32_t code) { return code >= 0x0300 && InRanges(kJoining, code); }

std::vector<CellChar> TextCells(std::string_view utf8) {
  std::vector<CellChar> cells;
  cells.reserve(utf8.size());
  char32_t last = 0;  // the character the last cell stands for, 0 for none
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      cells.push_back({b, 0});
      last = b;
      ++i;
      continue;
    }
    const Utf8Char c = DecodeUtf8(utf8.data() + i, utf8.size() - i);
    if (c.length == 0) {
      cells.push_back({kStandIn, 0});
      last = 0;
      ++i;
      continue;
    }
    i += c.length;
    if (last != 0 && JoinsPrevious(c.code)) {
      if (const char32_t letter = ComposeLetter(last, c.code); letter != 0) {
        cells.back() = CellOf(letter);
        last = letter;
      }
      continue;
    }
    cells.push_back(CellOf(c.code));
    last = c.code;
  }
  return cells;
}

size_t CellBytes(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const Utf8Char first = DecodeUtf8(utf8.data(), utf8.size());
  size_t at = first.length == 0 ? 1 : first.length;
  if (first.length == 0) return at;
  while (at < utf8.size()) {
    const Utf8Char c = DecodeUtf8(utf8.data() + at, utf8.size() - at);
    if (c.length == 0 || !JoinsPrevious(c.code)) break;
    at += c.length;
  }
  return at;
}

bool IsCombiningMark(char32_t code) {
  return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
         (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
         (code >= 0xFE20 && code <= 0xFE2F);
}

char32_t ComposeLetter(char32_t base, char32_t mark) {
  using text_tables::Composition;
  using text_tables::kCompositions;
  const Composition* end = kCompositions + text_tables::kCompositionCount;
  const Composition* c =
      std::lower_bound(kCompositions, end, Composition{base, mark, 0},
                       [](const Composition& a, const Composition& b) {
                         return a.base != b.base ? a.base < b.base : a.mark < b.mark;
                       });
  return c != end && c->base == base && c->mark == mark ? c->letter : 0;
}

std::string DisplayText(std::string_view text) {
  if (!IsValidUtf8(text)) return std::string(text);
  // A name may come decomposed (a + U+0308 for ä, as some systems store
  // names): its marks join the letter before them instead of taking cells.
  std::string cells;
  cells.reserve(text.size());
  char32_t last = 0;  // the character the last cell shows, 0 at the start
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = DecodeUtf8(text.data() + i, text.size() - i);
    i += c.length;
    if (last != 0 && IsCombiningMark(c.code)) {
      char32_t letter = ComposeLetter(last, c.code);
      if (letter != 0 && DisplayCell(letter) != kStandIn) {
        cells.back() = static_cast<char>(DisplayCell(letter));
        last = letter;
      }
      continue;
    }
    cells += static_cast<char>(DisplayCell(c.code));
    last = c.code;
  }
  return cells;
}

// ---- Letters ----

bool IsLetter(char32_t code) {
  if (code < 0x80) return IsAsciiLetter(code);
  using text_tables::kLetterRanges;
  const text_tables::LetterRange* end = kLetterRanges + text_tables::kLetterRangeCount;
  const text_tables::LetterRange* r =
      std::lower_bound(kLetterRanges, end, code,
                       [](const text_tables::LetterRange& e, char32_t c) { return e.last < c; });
  return r != end && r->first <= code;
}

std::string_view FoldLetter(char32_t code) {
  static constexpr char kAscii[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (code >= 'A' && code <= 'Z') return std::string_view(kAscii + (code - 'A'), 1);
  if (code >= 'a' && code <= 'z') return std::string_view(kAscii + 26 + (code - 'a'), 1);
  if (code < 0x80) return {};
  using text_tables::kFolds;
  const text_tables::Fold* end = kFolds + text_tables::kFoldCount;
  const text_tables::Fold* f = std::lower_bound(
      kFolds, end, code, [](const text_tables::Fold& e, char32_t c) { return e.code < c; });
  if (f == end || f->code != code) return {};
  return std::string_view(f->text, f->length);
}

bool IsApostrophe(char32_t code) { return code == 0x27 || code == 0x2019 || code == 0x02BC; }

}  // namespace pc
