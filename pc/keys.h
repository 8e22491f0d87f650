// The keyboard as the BIOS gives it: key events of an ASCII code and a PC
// scan code, a type-ahead buffer, and the mouse as the pointer's cell.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// One key as INT 16h AH=00h returns it: AL the character (0 for an
// extended key), AH the scan code.
struct Key {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  // A character the terminal sent that code page 437 has no byte for (€, Ł,
  // an emoji): ascii is then kNoCp437Byte. 0 for every other key.
  char32_t code = 0;
  uint16_t Word() const { return static_cast<uint16_t>(scan << 8 | ascii); }
  // E0h with a scan code is a grey key of the enhanced keyboard; E0h alone
  // is the character α (typed, or from a terminal's UTF-8).
  bool Extended() const { return ascii == 0 || (ascii == 0xE0 && scan != 0); }
  friend bool operator==(const Key&, const Key&) = default;
};

// The byte a key of a character outside code page 437 carries: the
// stand-in ■, so that a program that reads bytes only sees a character it
// does not know.
inline constexpr uint8_t kNoCp437Byte = 0xFE;
// The key of a character typed: its CP437 byte where it has one, else
// kNoCp437Byte and the character.
Key UnicodeKey(char32_t code);
// The character a key types (0 for an extended key).
char32_t KeyCharacter(Key key);

// PC scan codes of the keys the programs use.
namespace scan {
inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kBackspace = 0x0E;
inline constexpr uint8_t kTab = 0x0F;  // Shift-Tab: ascii 0, scan 0x0F
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPgUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPgDn = 0x51;
inline constexpr uint8_t kIns = 0x52;
inline constexpr uint8_t kDel = 0x53;
inline constexpr uint8_t kCtrlLeft = 0x73;
inline constexpr uint8_t kCtrlRight = 0x74;
inline constexpr uint8_t kCtrlEnd = 0x75;
inline constexpr uint8_t kCtrlPgDn = 0x76;
inline constexpr uint8_t kCtrlHome = 0x77;
inline constexpr uint8_t kCtrlPgUp = 0x84;
inline constexpr uint8_t kF11 = 0x85;
inline constexpr uint8_t kF12 = 0x86;
}  // namespace scan

// The keys the programs act on by name. A character key is named by its
// character whatever its scan code (Ctrl+M is Enter; DOS gives no scan code
// with a character), an extended key by its scan code, grey keys included.
enum class KeyName : uint8_t {
  Other,  // a character without a name, or an extended key without one
  Esc,
  Enter,
  Backspace,
  Tab,
  ShiftTab,
  Home,
  End,
  Up,
  Down,
  Left,
  Right,
  PgUp,
  PgDn,
  Ins,
  Del,
  CtrlHome,
  CtrlEnd,
  CtrlPgUp,
  CtrlPgDn,
  CtrlLeft,
  CtrlRight,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};
KeyName NameOf(Key key);

// Handy constructors for the common keys.
Key CharKey(uint8_t ascii);          // a printable character, with its scan code
Key ExtendedKey(uint8_t scan_code);  // ascii 0
inline Key EnterKey() { return Key{13, scan::kEnter}; }
inline Key EscKey() { return Key{27, scan::kEsc}; }
inline Key BackspaceKey() { return Key{8, scan::kBackspace}; }
inline Key TabKey() { return Key{9, scan::kTab}; }
inline Key ShiftTabKey() { return Key{0, scan::kTab}; }

// A mouse report, in 0-based screen cells.
struct MouseEvent {
  enum class Kind : uint8_t { Press, Release, Move };
  Kind kind = Kind::Move;
  int col = 0;
  int row = 0;
  bool left_down = false;  // the left button's state after this event
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // INT 16h AH=00h: waits for a key and takes it.
  virtual Key ReadKey() = 0;
  // INT 16h AH=01h: the next key if one is waiting, without taking it.
  virtual std::optional<Key> PeekKey() = 0;
  // Empties the type-ahead buffer.
  virtual void FlushKeys() = 0;
  // Mouse reports are produced only while enabled (and the terminal asked
  // to send them only then).
  virtual void EnableMouse(bool on) = 0;
  virtual std::optional<MouseEvent> PollMouse() = 0;
  // Waits a little (about one tick at most) for a key or a mouse report; for
  // loops that poll both without spinning.
  virtual void Idle() = 0;
};

// The keyboard with DOS character input without echo (INT 21h AH=08h) on
// top: an extended key arrives as 0, then its scan code on the next call.
// A program that reads both characters and whole keys reads both here, so
// that the scan code of a key half taken is neither lost to a whole-key
// reader nor read later as a character.
class DosInput : public Keyboard {
 public:
  explicit DosInput(Keyboard& keyboard) : keyboard_(keyboard) {}
  uint8_t ReadChar();
  // One key by two ReadChar calls: an extended key is the 0 and the scan
  // code after it; a character comes without a scan code.
  Key ReadCharKey();
  bool CharWaiting() { return PeekKey().has_value(); }  // AH=0Bh
  // Drops the scan code of a key half taken.
  void Reset() { pending_.reset(); }

  // The keyboard's own calls; a key half taken comes first, whole.
  Key ReadKey() override;
  std::optional<Key> PeekKey() override;
  void FlushKeys() override;
  void EnableMouse(bool on) override { keyboard_.EnableMouse(on); }
  std::optional<MouseEvent> PollMouse() override { return keyboard_.PollMouse(); }
  void Idle() override { keyboard_.Idle(); }

 private:
  Keyboard& keyboard_;
  std::optional<uint8_t> pending_;
};

}  // namespace pc
