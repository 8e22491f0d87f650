// The named keys and the DOS character input over the keyboard.
#include "pc/keys.h"

#include <gtest/gtest.h>

#include "pc/headless/headless.h"

namespace pc {
namespace {

TEST(KeyName, CharactersByCodeExtendedKeysByScanCode) {
  struct Case {
    Key key;
    KeyName name;
  };
  const Case cases[] = {
      {EscKey(), KeyName::Esc},
      {EnterKey(), KeyName::Enter},
      {BackspaceKey(), KeyName::Backspace},
      {TabKey(), KeyName::Tab},
      {Key{13, 0}, KeyName::Enter},  // as DOS gives it, without a scan code
      {CharKey('a'), KeyName::Other},
      {CharKey(' '), KeyName::Other},
      {Key{224, 0}, KeyName::Other},  // the character, not a lead byte
      {ShiftTabKey(), KeyName::ShiftTab},
      {ExtendedKey(scan::kHome), KeyName::Home},
      {ExtendedKey(scan::kUp), KeyName::Up},
      {ExtendedKey(scan::kPgUp), KeyName::PgUp},
      {ExtendedKey(scan::kLeft), KeyName::Left},
      {ExtendedKey(scan::kRight), KeyName::Right},
      {ExtendedKey(scan::kEnd), KeyName::End},
      {ExtendedKey(scan::kDown), KeyName::Down},
      {ExtendedKey(scan::kPgDn), KeyName::PgDn},
      {ExtendedKey(scan::kIns), KeyName::Ins},
      {ExtendedKey(scan::kDel), KeyName::Del},
      {ExtendedKey(scan::kCtrlHome), KeyName::CtrlHome},
      {ExtendedKey(scan::kCtrlPgUp), KeyName::CtrlPgUp},
      {ExtendedKey(scan::kCtrlLeft), KeyName::CtrlLeft},
      {ExtendedKey(scan::kCtrlRight), KeyName::CtrlRight},
      {ExtendedKey(scan::kCtrlEnd), KeyName::CtrlEnd},
      {ExtendedKey(scan::kCtrlPgDn), KeyName::CtrlPgDn},
      {ExtendedKey(0x3B), KeyName::F1},
      {ExtendedKey(0x3E), KeyName::F4},
      {ExtendedKey(0x44), KeyName::F10},
      {ExtendedKey(scan::kF12), KeyName::F12},
      {Key{0xE0, scan::kLeft}, KeyName::Left},    // grey arrow
      {ExtendedKey(scan::kEsc), KeyName::Other},  // Alt+Esc: Esc is a character
      {ExtendedKey(0x2D), KeyName::Other},        // Alt+X
      {Key{}, KeyName::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(c.key), c.name) << "ascii " << int(c.key.ascii) << " scan " << int(c.key.scan);
}

TEST(DosInput, ExtendedKeyArrivesAsZeroThenScanCode) {
  HeadlessConsole c;
  c.Type("{Up}q");
  DosInput dos(c.keyboard());
  EXPECT_EQ(dos.ReadChar(), 0);
  EXPECT_TRUE(dos.CharWaiting());
  EXPECT_EQ(dos.ReadChar(), scan::kUp);
  EXPECT_EQ(dos.ReadChar(), 'q');
}

// A whole-key reader after a character reader: the key whose 0 was taken
// comes whole, and its scan code is not read again as a character.
TEST(DosInput, KeyHalfTakenComesWholeToTheNextReader) {
  HeadlessConsole c;
  c.Type("{Up}q{Left}x");
  DosInput dos(c.keyboard());
  EXPECT_EQ(dos.ReadChar(), 0);
  EXPECT_EQ(dos.PeekKey(), ExtendedKey(scan::kUp));
  EXPECT_EQ(dos.ReadKey(), ExtendedKey(scan::kUp));
  EXPECT_EQ(dos.ReadCharKey(), (Key{'q', 0}));
  EXPECT_EQ(dos.ReadChar(), 0);
  dos.FlushKeys();  // drops the half-taken Left with the rest
  EXPECT_FALSE(dos.CharWaiting());
  c.AddKey(Key{0xE0, scan::kRight});  // grey: a 0 and the scan code, as any other
  EXPECT_EQ(dos.ReadCharKey(), ExtendedKey(scan::kRight));
}

}  // namespace
}  // namespace pc
