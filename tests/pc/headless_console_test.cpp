// The headless back end's script and virtual clock, which every
// whole-program test relies on.
#include <gtest/gtest.h>

#include <iterator>

#include "pc/headless/headless.h"

namespace {

using pc::HeadlessConsole;
using pc::Key;

TEST(HeadlessConsole, TypeParsesCharactersAndNamedKeys) {
  HeadlessConsole c;
  ASSERT_TRUE(c.Type("a{Enter}{Ctrl+Left}{{{F2}"));
  auto& kb = c.keyboard();
  EXPECT_EQ(kb.ReadKey(), pc::CharKey('a'));
  EXPECT_EQ(kb.ReadKey(), pc::EnterKey());
  EXPECT_EQ(kb.ReadKey(), pc::ExtendedKey(pc::scan::kCtrlLeft));
  EXPECT_EQ(kb.ReadKey().ascii, '{');
  EXPECT_EQ(kb.ReadKey(), pc::ExtendedKey(0x3C));
  EXPECT_EQ(c.ExhaustedReads(), 0);
}

TEST(HeadlessConsole, UnknownNameAddsNothing) {
  for (const char* script : {"x{Nope}", "x{U+}", "x{U+12G}", "x{U+110000}"}) {
    HeadlessConsole c;
    EXPECT_FALSE(c.Type(script)) << script;
    EXPECT_EQ(c.PendingEvents(), 0u) << script;
  }
}

// A character as a UTF-8 keyboard sends it: its CP437 byte where it has
// one, else the stand-in byte with the character.
TEST(HeadlessConsole, TypesCharactersByTheirCodePoints) {
  HeadlessConsole c;
  ASSERT_TRUE(c.Type("{U+E9}{U+20AC}{U+1F600}{U+41}"));
  auto& kb = c.keyboard();
  EXPECT_EQ(kb.ReadKey(), (Key{0x82, 0}));
  EXPECT_EQ(kb.ReadKey(), (Key{pc::kNoCp437Byte, 0, U'\u20AC'}));
  const Key emoji = kb.ReadKey();
  EXPECT_EQ(pc::KeyCharacter(emoji), U'\U0001F600');
  EXPECT_EQ(kb.ReadKey(), pc::CharKey('A'));
}

TEST(HeadlessConsole, KeysArriveOnTheVirtualClock) {
  HeadlessConsole c;
  c.Type("a{Pause:30}b");
  auto& kb = c.keyboard();
  auto& clock = c.clock();
  EXPECT_TRUE(kb.PeekKey().has_value());  // a is there at once
  kb.ReadKey();
  EXPECT_FALSE(kb.PeekKey().has_value());  // b comes 30 ticks later
  EXPECT_FALSE(clock.WaitTicksOrKey(10));
  EXPECT_EQ(clock.Ticks(), 10u);
  EXPECT_TRUE(clock.WaitTicksOrKey(100));  // ends early, key left waiting
  EXPECT_EQ(clock.Ticks(), 30u);
  EXPECT_EQ(kb.ReadKey(), pc::CharKey('b'));
}

TEST(HeadlessConsole, ReadKeyWaitsForTheNextKeyAndFlushDropsOnlyArrivedOnes) {
  HeadlessConsole c;
  c.Type("x{Pause:5}y{Pause:50}z");
  auto& kb = c.keyboard();
  c.clock().WaitTicks(20);  // x and y arrive during this wait
  kb.FlushKeys();
  EXPECT_EQ(kb.ReadKey(), pc::CharKey('z'));
  EXPECT_EQ(c.Now(), 55u);
}

TEST(HeadlessConsole, ExhaustedScriptAnswersEscForWaitsAndNothingForPolls) {
  HeadlessConsole c;
  EXPECT_FALSE(c.keyboard().PeekKey().has_value());
  EXPECT_EQ(c.keyboard().ReadKey(), pc::EscKey());
  EXPECT_EQ(c.ExhaustedReads(), 1);
}

TEST(HeadlessConsole, MouseReportsOnlyWhileEnabled) {
  HeadlessConsole c;
  c.AddMouse({pc::MouseEvent::Kind::Press, 5, 1, true});
  auto& kb = c.keyboard();
  EXPECT_FALSE(kb.PollMouse().has_value());
  kb.EnableMouse(true);
  auto m = kb.PollMouse();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->col, 5);
  EXPECT_FALSE(kb.PollMouse().has_value());
}

TEST(HeadlessConsole, TonesAreLoggedAndTakeTheirTime) {
  HeadlessConsole c;
  c.speaker().Tone(150, 160);
  ASSERT_EQ(c.Tones().size(), 1u);
  EXPECT_EQ(c.Tones()[0].hz, 150);
  EXPECT_EQ(c.Now(), 3u);  // 160 ms is about three ticks
}

TEST(HeadlessConsole, RecordsTheScreenAtEachWait) {
  using Wait = HeadlessConsole::Wait;
  HeadlessConsole c;
  c.Type("a{Pause:40}b");
  auto& kb = c.keyboard();
  auto& clock = c.clock();
  auto& s = c.screen();
  s.Put(0, 0, '1', 0x07);
  kb.ReadKey();  // nothing is recorded until it is switched on
  c.RecordScreens(true);
  s.Put(0, 0, '2', 0x07);
  clock.WaitTicks(5);
  s.Put(0, 0, '3', 0x07);
  kb.Idle();
  kb.Idle();  // the same screen: no second copy
  clock.WaitTicksOrKey(50);
  s.Put(0, 0, '4', 0x07);
  EXPECT_EQ(kb.ReadKey(), pc::CharKey('b'));  // the copy comes before the key is taken
  c.RecordScreens(false);
  clock.WaitTicks(5);

  struct Expected {
    Wait wait;
    uint32_t ticks;
    char shown;
  };
  const Expected expected[] = {{Wait::Ticks, 5, '2'},
                               {Wait::Idle, 0, '3'},
                               {Wait::TicksOrKey, 50, '3'},
                               {Wait::Key, 0, '4'}};
  ASSERT_EQ(c.RecordedScreens().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const HeadlessConsole::RecordedScreen& r = c.RecordedScreens()[i];
    EXPECT_EQ(r.wait, expected[i].wait);
    EXPECT_EQ(r.ticks, expected[i].ticks);
    EXPECT_EQ(r.screen.At(0, 0).ch, expected[i].shown);
  }
  s.Put(0, 0, '5', 0x07);
  EXPECT_EQ(c.RecordedScreens().back().screen.At(0, 0).ch, '4') << "copies, not views";

  c.RecordScreens(true);
  EXPECT_TRUE(c.RecordedScreens().empty()) << "switching on starts afresh";
}

// A script's signal, as the terminal back end would deliver SIGHUP or
// SIGTERM: unasked for, it is only noted (the program would have ended
// there); asked for, it is the finish request, and no wait waits any more.
TEST(HeadlessConsole, SignalsInTheScript) {
  {
    HeadlessConsole c;
    ASSERT_TRUE(c.Type("a{Signal:15}b"));
    EXPECT_EQ(c.keyboard().ReadKey(), pc::CharKey('a'));
    EXPECT_EQ(c.keyboard().ReadKey(), pc::CharKey('b'));
    EXPECT_EQ(c.UnreportedSignal(), 15);
    EXPECT_EQ(c.FinishSignal(), 0);
  }
  {
    HeadlessConsole c;
    c.ReportFinishSignals();
    ASSERT_TRUE(c.Type("a{Pause:5}{Signal:1}b"));
    c.AddSignal(15);
    EXPECT_EQ(c.keyboard().ReadKey(), pc::CharKey('a'));
    EXPECT_EQ(c.FinishSignal(), 0);
    c.RecordScreens(true);
    EXPECT_EQ(c.keyboard().ReadKey(), Key{}) << "the key after the signal is not given";
    EXPECT_EQ(c.FinishSignal(), 1) << "the first signal counts";
    EXPECT_EQ(c.Now(), 5u);
    EXPECT_FALSE(c.keyboard().PeekKey());
    c.clock().WaitTicks(100);
    EXPECT_FALSE(c.clock().WaitTicksOrKey(100));
    c.speaker().Tone(150, 160);
    EXPECT_EQ(c.Now(), 5u) << "waits return at once";
    EXPECT_TRUE(c.Tones().empty());
    EXPECT_EQ(c.RecordedScreens().size(), 1u) << "only the wait that met the signal";
    EXPECT_EQ(c.UnreportedSignal(), 0);
  }
}

}  // namespace
