#include "pc/terminal/key_decoder.h"

#include "pc/text.h"
#include "pc/text_util.h"

namespace pc::term {

namespace {

constexpr char kEsc = '\x1b';
// Longer than any sequence we know: past it a sequence is garbage.
constexpr size_t kMaxSequence = 32;
// What an unfinished sequence may hold before it is thrown away unfinished.
constexpr size_t kMaxPending = 4096;

// Modifier bits as xterm counts them (its parameter is 1 + these).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// The keys a sequence can name (the layer's own key names), each with its
// BIOS scan codes: plain (Shift gives the same), with Ctrl, with Alt.
using Name = KeyName;

struct ScanCodes {
  Name name;
  uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes kScanCodes[] = {
    {Name::Up, 0x48, 0x48, 0x8D, 0x98},       {Name::Down, 0x50, 0x50, 0x91, 0xA0},
    {Name::Right, 0x4D, 0x4D, 0x74, 0x9D},    {Name::Left, 0x4B, 0x4B, 0x73, 0x9B},
    {Name::Home, 0x47, 0x47, 0x77, 0x97},     {Name::End, 0x4F, 0x4F, 0x75, 0x9F},
    {Name::PgUp, 0x49, 0x49, 0x84, 0x99},     {Name::PgDn, 0x51, 0x51, 0x76, 0xA1},
    {Name::Ins, 0x52, 0x52, 0x92, 0xA2},      {Name::Del, 0x53, 0x53, 0x93, 0xA3},
    {Name::F1, 0x3B, 0x54, 0x5E, 0x68},       {Name::F2, 0x3C, 0x55, 0x5F, 0x69},
    {Name::F3, 0x3D, 0x56, 0x60, 0x6A},       {Name::F4, 0x3E, 0x57, 0x61, 0x6B},
    {Name::F5, 0x3F, 0x58, 0x62, 0x6C},       {Name::F6, 0x40, 0x59, 0x63, 0x6D},
    {Name::F7, 0x41, 0x5A, 0x64, 0x6E},       {Name::F8, 0x42, 0x5B, 0x65, 0x6F},
    {Name::F9, 0x43, 0x5C, 0x66, 0x70},       {Name::F10, 0x44, 0x5D, 0x67, 0x71},
    {Name::F11, 0x85, 0x87, 0x89, 0x8B},      {Name::F12, 0x86, 0x88, 0x8A, 0x8C},
    {Name::ShiftTab, 0x0F, 0x0F, 0x94, 0xA5},
};

// "ESC [ n ~" (xterm, the Linux console, rxvt, tmux/screen).
struct TildeKey {
  int number;
  Name name;
};
constexpr TildeKey kTildeKeys[] = {
    {1, Name::Home}, {2, Name::Ins},  {3, Name::Del},  {4, Name::End},  {5, Name::PgUp},
    {6, Name::PgDn}, {7, Name::Home}, {8, Name::End},  {11, Name::F1},  {12, Name::F2},
    {13, Name::F3},  {14, Name::F4},  {15, Name::F5},  {17, Name::F6},  {18, Name::F7},
    {19, Name::F8},  {20, Name::F9},  {21, Name::F10}, {23, Name::F11}, {24, Name::F12},
};

// The final letter of "ESC [ A" or "ESC O A" style keys. rxvt's lower-case
// forms carry a modifier of their own: Shift after "[", Ctrl after "O".
struct LetterKey {
  char letter;
  Name name;
  int csi_mods;  // modifier implied after "ESC ["
  int ss3_mods;  // modifier implied after "ESC O"
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Name::Up, 0, 0},
    {'B', Name::Down, 0, 0},
    {'C', Name::Right, 0, 0},
    {'D', Name::Left, 0, 0},
    {'H', Name::Home, 0, 0},
    {'F', Name::End, 0, 0},
    {'P', Name::F1, 0, 0},
    {'Q', Name::F2, 0, 0},
    {'R', Name::F3, 0, 0},
    {'S', Name::F4, 0, 0},
    {'Z', Name::ShiftTab, 0, 0},
    {'a', Name::Up, kShift, kCtrl},
    {'b', Name::Down, kShift, kCtrl},
    {'c', Name::Right, kShift, kCtrl},
    {'d', Name::Left, kShift, kCtrl},
};

// The Linux console's "ESC [ [ A" to "ESC [ [ E".
constexpr Name kLinuxF[] = {Name::F1, Name::F2, Name::F3, Name::F4, Name::F5};

Parsed MakeKey(Key key, size_t length) {
  Parsed p;
  p.result = Parsed::Result::Event;
  p.length = length;
  p.event.kind = InputEvent::Kind::Key;
  p.event.key = key;
  return p;
}

Parsed MakeDrop(size_t length) {
  Parsed p;
  p.result = Parsed::Result::Drop;
  p.length = length;
  return p;
}

Parsed NeedMore() { return Parsed{}; }

Parsed NamedKey(Name name, int mods, size_t length) {
  for (const ScanCodes& s : kScanCodes) {
    if (s.name != name) continue;
    // The BIOS reports one modifier; Ctrl wins, then Alt, then Shift.
    uint8_t code = (mods & kCtrl)    ? s.ctrl
                   : (mods & kAlt)   ? s.alt
                   : (mods & kShift) ? s.shift
                                     : s.plain;
    return MakeKey(ExtendedKey(code), length);
  }
  return MakeDrop(length);
}

// xterm's modifier parameter: 1 + the bits; anything else is no modifier.
int ModsOf(int parameter) { return parameter >= 2 && parameter <= 16 ? (parameter - 1) & 7 : 0; }

Parsed ParseMouse(std::string_view b, size_t final_at, char final) {
  // "ESC [ < button ; column ; row M" (pressed or moved) or "... m" (released).
  int values[3] = {0, 0, 0};
  int n = 0;
  bool digits = false;
  for (size_t i = 3; i < final_at; ++i) {
    char c = b[i];
    if (c >= '0' && c <= '9') {
      if (values[n] > 100000) return MakeDrop(final_at + 1);
      values[n] = values[n] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && digits && n < 2) {
      ++n;
      digits = false;
    } else {
      return MakeDrop(final_at + 1);
    }
  }
  if (n != 2 || !digits || values[1] < 1 || values[2] < 1) return MakeDrop(final_at + 1);
  int button = values[0];
  if (button & 64) return MakeDrop(final_at + 1);  // the wheel
  bool motion = (button & 32) != 0;
  int which = button & 3;
  Parsed p;
  p.result = Parsed::Result::Event;
  p.length = final_at + 1;
  p.event.kind = InputEvent::Kind::Mouse;
  p.event.mouse.col = values[1] - 1;
  p.event.mouse.row = values[2] - 1;
  if (final == 'm') {
    if (which != 0) return MakeDrop(final_at + 1);
    p.event.mouse.kind = MouseEvent::Kind::Release;
    p.event.mouse.left_down = false;
  } else if (motion) {
    p.event.mouse.kind = MouseEvent::Kind::Move;
    p.event.mouse.left_down = which == 0;
  } else {
    if (which != 0) return MakeDrop(final_at + 1);
    p.event.mouse.kind = MouseEvent::Kind::Press;
    p.event.mouse.left_down = true;
  }
  return p;
}

// The old "ESC [ M b x y" report, sent by terminals that know no SGR
// reports: three bytes of 32 + the value.
Parsed ParseX10Mouse(std::string_view b) {
  if (b.size() < 6) return NeedMore();
  int button = static_cast<unsigned char>(b[3]) - 32;
  int col = static_cast<unsigned char>(b[4]) - 33;
  int row = static_cast<unsigned char>(b[5]) - 33;
  if (button < 0 || col < 0 || row < 0 || (button & 64)) return MakeDrop(6);
  Parsed p;
  p.result = Parsed::Result::Event;
  p.length = 6;
  p.event.kind = InputEvent::Kind::Mouse;
  p.event.mouse.col = col;
  p.event.mouse.row = row;
  int which = button & 3;
  if (which == 3) {  // this form does not say which button went up
    p.event.mouse.kind = MouseEvent::Kind::Release;
  } else if (which != 0) {
    return MakeDrop(6);
  } else {
    p.event.mouse.kind = (button & 32) ? MouseEvent::Kind::Move : MouseEvent::Kind::Press;
    p.event.mouse.left_down = true;
  }
  return p;
}

Parsed ParseCsi(std::string_view b) {
  // b starts with "ESC [".
  if (b.size() < 3) return NeedMore();
  if (b[2] == '[') {  // the Linux console's F1-F5
    if (b.size() < 4) return NeedMore();
    char c = b[3];
    if (c >= 'A' && c <= 'E') return NamedKey(kLinuxF[c - 'A'], 0, 4);
    return MakeDrop(4);
  }
  if (b[2] == 'M') return ParseX10Mouse(b);
  // Parameter bytes, then one final byte. rxvt ends its Shift forms with
  // "$", which xterm would call an intermediate; nothing else sends it.
  size_t i = 2;
  for (; i < b.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == '$' || (c >= 0x40 && c <= 0x7E)) break;
    if (c < 0x20 || c > 0x3F) return MakeDrop(i);  // broken: drop up to here
  }
  // An overlong one is still waited for, so that its tail is not typed.
  if (i == b.size()) return i >= kMaxPending ? MakeDrop(i) : NeedMore();
  if (i >= kMaxSequence) return MakeDrop(i + 1);
  char final = b[i];
  size_t length = i + 1;
  if (b[2] == '<') {
    if (final == 'M' || final == 'm') return ParseMouse(b, i, final);
    return MakeDrop(length);
  }
  // Up to two numeric parameters; anything else is not a key of ours.
  int params[2] = {-1, -1};
  int n = 0;
  for (size_t k = 2; k < i; ++k) {
    char c = b[k];
    if (c >= '0' && c <= '9') {
      if (params[n] < 0) params[n] = 0;
      if (params[n] > 1000) return MakeDrop(length);
      params[n] = params[n] * 10 + (c - '0');
    } else if (c == ';' && n == 0) {
      n = 1;
    } else {
      return MakeDrop(length);
    }
  }
  int mods = ModsOf(params[1]);
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (final == '^') mods |= kCtrl;
    if (final == '$') mods |= kShift;
    if (final == '@') mods |= kCtrl | kShift;
    for (const TildeKey& t : kTildeKeys)
      if (t.number == params[0]) return NamedKey(t.name, mods, length);
    return MakeDrop(length);
  }
  // "ESC [ A" or xterm's "ESC [ 1 ; 5 A".
  if (params[0] > 1) return MakeDrop(length);
  for (const LetterKey& l : kLetterKeys)
    if (l.letter == final) return NamedKey(l.name, mods | l.csi_mods, length);
  return MakeDrop(length);
}

Parsed ParseSs3(std::string_view b) {
  // b starts with "ESC O"; some terminals put a modifier digit before the letter.
  size_t i = 2;
  int mods = 0;
  if (i < b.size() && b[i] >= '2' && b[i] <= '8') {
    mods = ModsOf(b[i] - '0');
    ++i;
  }
  if (i >= b.size()) return NeedMore();
  char c = b[i];
  if (c == 'M') return MakeKey(EnterKey(), i + 1);  // keypad Enter
  for (const LetterKey& l : kLetterKeys)
    if (l.letter == c && l.name != Name::ShiftTab)
      return NamedKey(l.name, mods | l.ss3_mods, i + 1);
  return MakeDrop(i + 1);
}

Parsed ParseUtf8(std::string_view b) {
  Utf8Char c = DecodeUtf8(b.data(), b.size());
  if (c.length == 0) {
    size_t valid = Utf8ValidPrefix(b.data(), b.size());
    if (valid == b.size()) return NeedMore();  // the rest of the character is still on its way
    return MakeDrop(valid > 0 ? valid : 1);    // the wrong byte starts afresh
  }
  // A character code page 437 has no byte for (€, ő, CJK) comes with the
  // character itself.
  if (c.code < 0xA0) return MakeDrop(c.length);  // C1 controls are no keys
  return MakeKey(UnicodeKey(c.code), c.length);
}

Parsed ParsePlain(unsigned char c) {
  switch (c) {
    case 0x7F:
    case 0x08: return MakeKey(BackspaceKey(), 1);
    case 0x0D:
    case 0x0A: return MakeKey(EnterKey(), 1);
    case 0x09: return MakeKey(TabKey(), 1);
    case 0x00: return MakeKey(ExtendedKey(0x03), 1);  // Ctrl+2 (Ctrl+Space)
    case 0x1C: return MakeKey(Key{0x1C, 0x2B}, 1);    // Ctrl+Backslash
    case 0x1D: return MakeKey(Key{0x1D, 0x1B}, 1);    // Ctrl+]
    case 0x1E: return MakeKey(Key{0x1E, 0x07}, 1);    // Ctrl+6
    case 0x1F: return MakeKey(Key{0x1F, 0x0C}, 1);    // Ctrl+-
    default: break;
  }
  return MakeKey(CharKey(c), 1);  // printable, or Ctrl+letter as 1-26
}

}  // namespace

Parsed ParseInput(std::string_view b) {
  if (b.empty()) return NeedMore();
  unsigned char c = static_cast<unsigned char>(b[0]);
  if (c >= 0x80) return ParseUtf8(b);
  if (c != static_cast<unsigned char>(kEsc)) return ParsePlain(c);
  if (b.size() < 2) return NeedMore();
  char second = b[1];
  if (second == '[') return ParseCsi(b);
  if (second == 'O') return ParseSs3(b);
  // Esc typed twice: the first one is a key of its own.
  if (second == kEsc) return MakeKey(EscKey(), 1);
  // Alt+letter, as the BIOS gives it: no character, the letter's scan code.
  if (IsAsciiLetter(second))
    return MakeKey(ExtendedKey(CharKey(static_cast<uint8_t>(second)).scan), 2);
  return MakeDrop(2);
}

void KeyDecoder::Drain(std::vector<InputEvent>& out) {
  size_t at = 0;
  while (at < pending_.size()) {
    Parsed p = ParseInput(std::string_view(pending_).substr(at));
    if (p.result == Parsed::Result::NeedMore) break;
    if (p.result == Parsed::Result::Event) out.push_back(p.event);
    at += p.length;
  }
  pending_.erase(0, at);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  pending_.append(bytes);
  Drain(out);
}

void KeyDecoder::Elapsed(int elapsed_ms, std::vector<InputEvent>& out) {
  if (pending_.empty() || elapsed_ms < kEscTimeoutMs) return;
  // Nothing more is coming: a lone Esc is the key, anything else unfinished
  // is a broken sequence and goes whole.
  if (pending_ == "\x1b") out.push_back(InputEvent{InputEvent::Kind::Key, EscKey(), {}});
  pending_.clear();
}

}  // namespace pc::term
