/*
 * Builds keys from characters and scan codes, names them, and layers DOS character input over
 * another keyboard. CharKey and UnicodeKey give a character its scan code or CP437 byte, and
 * NameOf goes the other way, from key to name. DosInput splits an extended key into two reads and
 * holds the second half in pending_, which its character and whole-key calls share.
 */
#include "pc/keys.h"

#include "pc/text.h"
#include "pc/text_util.h"

namespace pc {

namespace {
// Scan codes of the US keyboard's main block, by unshifted character.
uint8_t ScanOfChar(uint8_t c) {
  static constexpr const char* kRows[] = {
      "1234567890-=",  // 0x02..0x0D
      "qwertyuiop[]",  // 0x10..0x1B
      "asdfghjkl;'`",  // 0x1E..0x29
      "\\zxcvbnm,./",  // 0x2B..0x35
  };
  // The scan code is the row's start plus the position in the row. '@' maps to '2', position 1 of
  // the first row, giving 0x03; '{' maps to '[', position 10 of the second, giving 0x1A.
  static constexpr uint8_t kStarts[] = {0x02, 0x10, 0x1E, 0x2B};
  static constexpr const char kShifted[] = "!@#$%^&*()_+";
  static constexpr const char kShiftedOthers[] = "{}:\"~|<>?";
  // Pairs with kShiftedOthers by position, so both strings must keep the same length and order.
  static constexpr const char kOthersBase[] = "[];'`\\,./";
  c = AsciiLower(c);
  for (int i = 0; kShifted[i]; ++i)
    if (c == static_cast<uint8_t>(kShifted[i])) c = static_cast<uint8_t>("1234567890-="[i]);
  for (int i = 0; kShiftedOthers[i]; ++i)
    if (c == static_cast<uint8_t>(kShiftedOthers[i])) c = static_cast<uint8_t>(kOthersBase[i]);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (c == static_cast<uint8_t>(kRows[r][i])) return static_cast<uint8_t>(kStarts[r] + i);
  switch (c) {
    case ' ': return scan::kSpace;
    case 13: return scan::kEnter;
    case 27: return scan::kEsc;
    case 8: return scan::kBackspace;
    case 9: return scan::kTab;
    default: break;
  }
  if (c >= 1 && c <= 26) return ScanOfChar(static_cast<uint8_t>('a' + c - 1));  // Ctrl+letter
  return 0;
}
}  // namespace

Key CharKey(uint8_t ascii) { return Key{ascii, ScanOfChar(ascii)}; }

Key UnicodeKey(char32_t code) {
  if (code < 0x80) return CharKey(static_cast<uint8_t>(code));
  // Scan code 0 matters for α: its byte 0xE0 with a scan code would count as a grey key.
  if (const uint8_t byte = Cp437FromUnicode(code); byte != 0) return Key{byte, 0};
  return Key{kNoCp437Byte, 0, code};
}

char32_t KeyCharacter(Key key) {
  if (key.Extended()) return 0;
  return key.code != 0 ? key.code : Cp437TextToUnicode(key.ascii);
}
Key ExtendedKey(uint8_t scan_code) { return Key{0, scan_code}; }

KeyName NameOf(Key key) {
  if (!key.Extended()) {
    switch (key.ascii) {
      case 27: return KeyName::Esc;
      case 13: return KeyName::Enter;
      case 8: return KeyName::Backspace;
      case 9: return KeyName::Tab;
      default: return KeyName::Other;
    }
  }
  // Relies on F1 to F10 being consecutive both as scan codes and in KeyName: 0x3F is four past kF1
  // and gives F5.
  if (key.scan >= scan::kF1 && key.scan <= scan::kF10)
    return static_cast<KeyName>(static_cast<int>(KeyName::F1) + key.scan - scan::kF1);
  struct Named {
    uint8_t scan;
    KeyName name;
  };
  // kTab means Shift-Tab here, because a plain Tab has ascii 9 and was named above.
  static constexpr Named kExtended[] = {
      {scan::kTab, KeyName::ShiftTab},
      {scan::kHome, KeyName::Home},
      {scan::kEnd, KeyName::End},
      {scan::kUp, KeyName::Up},
      {scan::kDown, KeyName::Down},
      {scan::kLeft, KeyName::Left},
      {scan::kRight, KeyName::Right},
      {scan::kPgUp, KeyName::PgUp},
      {scan::kPgDn, KeyName::PgDn},
      {scan::kIns, KeyName::Ins},
      {scan::kDel, KeyName::Del},
      {scan::kCtrlHome, KeyName::CtrlHome},
      {scan::kCtrlEnd, KeyName::CtrlEnd},
      {scan::kCtrlPgUp, KeyName::CtrlPgUp},
      {scan::kCtrlPgDn, KeyName::CtrlPgDn},
      {scan::kCtrlLeft, KeyName::CtrlLeft},
      {scan::kCtrlRight, KeyName::CtrlRight},
      {scan::kF11, KeyName::F11},
      {scan::kF12, KeyName::F12},
  };
  for (const Named& n : kExtended)
    if (n.scan == key.scan) return n.name;
  return KeyName::Other;
}

uint8_t DosInput::ReadChar() {
  if (pending_) {
    uint8_t c = *pending_;
    pending_.reset();
    return c;
  }
  Key key = keyboard_.ReadKey();
  // A grey key also reads as 0 first, so its 0xE0 is not taken for α. Up gives 0, then 0x48.
  if (key.Extended()) {
    pending_ = key.scan;
    return 0;
  }
  return key.ascii;
}

Key DosInput::ReadCharKey() {
  uint8_t c = ReadChar();
  return c == 0 ? ExtendedKey(ReadChar()) : Key{c, 0};
}

// Rebuilds a half-taken key from its scan code with ascii 0, so a grey key loses its 0xE0 here.
Key DosInput::ReadKey() {
  if (!pending_) return keyboard_.ReadKey();
  Key rest = ExtendedKey(*pending_);
  pending_.reset();
  return rest;
}

std::optional<Key> DosInput::PeekKey() {
  if (pending_) return ExtendedKey(*pending_);
  return keyboard_.PeekKey();
}

void DosInput::FlushKeys() {
  pending_.reset();
  keyboard_.FlushKeys();
}

}  // namespace pc
