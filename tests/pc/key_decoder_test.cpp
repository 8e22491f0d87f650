/*
 * Checks how raw terminal bytes turn into key and mouse events. A table pairs byte strings with
 * the events they must give, and the table test feeds each string whole and then a byte at a time.
 * The decoder keeps an unfinished sequence between calls of Feed, NeedMore tells that it holds
 * one, and Elapsed settles it once 50 ms have passed. Events are appended to the caller's vector,
 * so one vector gathers the result of several calls. The last test repeats the comparison of whole
 * and split input on pseudo-random bytes.
 */
#include "pc/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::term {
namespace {

InputEvent K(Key key) { return InputEvent{InputEvent::Kind::Key, key, {}}; }
InputEvent X(uint8_t scan_code) { return K(ExtendedKey(scan_code)); }
// Columns and rows count from 0 here, while the terminal's reports count from 1.
InputEvent M(MouseEvent::Kind kind, int col, int row, bool left_down) {
  return InputEvent{InputEvent::Kind::Mouse, {}, MouseEvent{kind, col, row, left_down}};
}

// The events are in the order of the bytes; an empty list means that the whole input is dropped.
// The name appears in the trace of a failing case.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> events;
};

const std::vector<Case>& Cases() {
  using MK = MouseEvent::Kind;
  // In the CSI forms the modifier is 1 plus Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl, and 6, Ctrl with
  // Shift, gives the same key as Ctrl alone. The x10 mouse form adds 32 to each value: 23h is 3, a
  // release, and 25h 23h is column 5, row 3, so the event has 4 and 2.
  static const std::vector<Case> cases = {
      {"letters",
       "aZ5 ",
       {K(Key{'a', 0x1E}), K(Key{'Z', 0x2C}), K(Key{'5', 0x06}), K(Key{' ', 0x39})}},
      {"enter CR and LF", "\r\n", {K(EnterKey()), K(EnterKey())}},
      {"tab and shift-tab", "\t\x1b[Z", {K(TabKey()), K(ShiftTabKey())}},
      {"backspace 7F and 08", "\x7f\x08", {K(BackspaceKey()), K(BackspaceKey())}},
      {"ctrl letters", "\x01\x1a", {K(Key{1, 0x1E}), K(Key{26, 0x2C})}},
      {"xterm arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {X(0x48), X(0x50), X(0x4D), X(0x4B)}},
      {"xterm arrows SS3", "\x1bOA\x1bOD", {X(0x48), X(0x4B)}},
      {"home end CSI SS3 tilde",
       "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~",
       {X(0x47), X(0x4F), X(0x47), X(0x4F), X(0x47), X(0x4F)}},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {X(0x52), X(0x53), X(0x49), X(0x51)}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(0x3B), X(0x3C), X(0x3D), X(0x3E)}},
      {"F5-F12 tilde",
       "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {X(0x3F), X(0x40), X(0x44), X(0x85), X(0x86)}},
      {"rxvt and old xterm F1-F5", "\x1b[11~\x1b[14~", {X(0x3B), X(0x3E)}},
      {"linux console F1-F5", "\x1b[[A\x1b[[E", {X(0x3B), X(0x3F)}},
      {"rxvt home end", "\x1b[7~\x1b[8~", {X(0x47), X(0x4F)}},
      {"xterm ctrl keys",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {X(0x73), X(0x74), X(0x77), X(0x75), X(0x84), X(0x76)}},
      {"xterm shift alt and ctrl-shift",
       "\x1b[1;2A\x1b[1;3D\x1b[1;6C",
       {X(0x48), X(0x9B), X(0x74)}},
      {"xterm modified F keys",
       "\x1b[1;5P\x1b[1;2Q\x1b[15;3~\x1b[24;5~",
       {X(0x5E), X(0x55), X(0x6C), X(0x8A)}},
      {"SS3 with modifier digit", "\x1bO5D", {X(0x73)}},
      {"rxvt ctrl forms",
       "\x1bOd\x1bOc\x1b[7^\x1b[8^\x1b[5^",
       {X(0x73), X(0x74), X(0x77), X(0x75), X(0x84)}},
      {"rxvt shift forms", "\x1b[a\x1b[d\x1b[2$", {X(0x48), X(0x4B), X(0x52)}},
      {"alt letter", "\x1bx", {X(0x2D)}},
      {"esc twice", "\x1b\x1b[A", {K(EscKey()), X(0x48)}},
      {"utf-8 to code page 437", "\xc3\xa9\xe2\x94\x80", {K(Key{0x82, 0}), K(Key{0xC4, 0})}},
      {"utf-8 without a 437 glyph comes with its character",
       "\xe2\x82\xacq",
       {K(Key{kNoCp437Byte, 0, U'\u20AC'}), K(Key{'q', 0x10})}},
      {"letters and emoji without a 437 glyph too",
       "\xc5\x91\xe4\xb8\xad\xf0\x9f\x98\x80q",
       {K(Key{kNoCp437Byte, 0, U'\u0151'}), K(Key{kNoCp437Byte, 0, U'\u4E2D'}),
        K(Key{kNoCp437Byte, 0, U'\U0001F600'}), K(Key{'q', 0x10})}},
      {"C1 controls are no keys", "\xc2\x85q", {K(Key{'q', 0x10})}},
      {"no-break space", "\xc2\xa0", {K(Key{0xFF, 0})}},
      {"over-long form of a 437 glyph dropped", "\xe0\x83\xa9q", {K(Key{'q', 0x10})}},
      {"surrogate and above U+10FFFF dropped",
       "\xed\xa0\x80\xf4\x90\x80\x80q",
       {K(Key{'q', 0x10})}},
      {"broken character keeps the byte that broke it", "\xc3q", {K(Key{'q', 0x10})}},
      {"unknown CSI dropped whole", "\x1b[99~\x1b[?1;2cq\x1b[I", {K(Key{'q', 0x10})}},
      {"unknown SS3 dropped", "\x1bOzq", {K(Key{'q', 0x10})}},
      {"broken CSI dropped, the next one kept", "\x1b[1;\x1b[B", {X(0x50)}},
      {"stray continuation byte", "\x80q", {K(Key{'q', 0x10})}},
      {"sgr mouse",
       "\x1b[<0;1;1M\x1b[<32;5;3M\x1b[<0;80;25m",
       {M(MK::Press, 0, 0, true), M(MK::Move, 4, 2, true), M(MK::Release, 79, 24, false)}},
      {"sgr mouse wheel, right button and broken dropped",
       "\x1b[<64;1;1M\x1b[<2;3;3M\x1b[<0;0;1M\x1b[<0;1M",
       {}},
      {"x10 mouse",
       std::string("\x1b[M", 3) + "\x20\x21\x21" + "\x1b[M\x23\x25\x23",
       {M(MK::Press, 0, 0, true), M(MK::Release, 4, 2, false)}},
  };
  return cases;
}

// Each case must settle without Elapsed, so input that ends in a lone Esc or a cut sequence does
// not belong in the table.
TEST(KeyDecoder, DecodesTableWholeAndByteByByte) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole;
    std::vector<InputEvent> got;
    whole.Feed(c.bytes, got);
    EXPECT_EQ(got, c.events);
    EXPECT_FALSE(whole.NeedMore());

    // A sequence split over reads decodes the same.
    KeyDecoder split;
    std::vector<InputEvent> pieces;
    for (char b : c.bytes) split.Feed(std::string(1, b), pieces);
    EXPECT_EQ(pieces, c.events);
  }
}

TEST(KeyDecoder, TypedCharactersOfTheHighHalfAreCharacters) {
  // α is E0h, the byte that also marks the enhanced keyboard's grey keys.
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\xce\xb1\xc3\xa9", out);
  ASSERT_EQ(out.size(), 2u);
  // The scan code of 0 is what sets the typed character apart from the grey key below, which has
  // the same first byte.
  EXPECT_EQ(out[0].key, (Key{0xE0, 0}));
  EXPECT_FALSE(out[0].key.Extended());
  EXPECT_FALSE(out[1].key.Extended());
  EXPECT_TRUE((Key{0xE0, 0x48}).Extended());  // grey Up
}

// Esc is a key by itself and also the first byte of the arrow and function key sequences, so only
// time can tell which it is.
TEST(KeyDecoder, LoneEscWaitsFiftyMilliseconds) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b", out);
  EXPECT_TRUE(d.NeedMore());
  d.Elapsed(49, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.NeedMore());
  d.Elapsed(50, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, EscKey());
  EXPECT_FALSE(d.NeedMore());
}

TEST(KeyDecoder, SequenceCompletedBeforeTimeoutIsAKey) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b", out);
  d.Elapsed(49, out);
  // The held Esc joins these bytes as one Down key; it must not come out as Esc followed by two
  // characters.
  d.Feed("[B", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, ExtendedKey(0x50));
}

TEST(KeyDecoder, UnfinishedSequencesAreDroppedAtTimeout) {
  for (const char* bytes : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[<0;1", "\xe2\x94"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.Feed(bytes, out);
    EXPECT_TRUE(d.NeedMore());
    d.Elapsed(50, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(d.NeedMore());
    // A plain letter shows that nothing of the dropped sequence remains: after a leftover "ESC [ 1
    // ; 5" the k would be taken as its last byte.
    d.Feed("k", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key.ascii, 'k');
  }
}

TEST(KeyDecoder, OverlongSequenceIsDroppedWithoutWaiting) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  // The digits and the ~ must go with the sequence they belong to, leaving z as the one key, with
  // no call of Elapsed.
  d.Feed("\x1b[" + std::string(100, '1') + "~z", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key.ascii, 'z');
}

}  // namespace
}  // namespace pc::term

namespace pc::term {
namespace {

// However read() happens to cut the input, the keys are the same.
TEST(KeyDecoder, AnySplitOfRandomBytesDecodesAlike) {
  // The fixed seed gives the same inputs on every run, so a failure can be repeated; the unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // Pieces of escape sequences and UTF-8 characters, so that random strings often form whole,
  // broken and unfinished ones.
  const std::string alphabet = "\x1b[O<;~^$@0123456789ABCDHFPQRSZabcdMmxq\r\x7f\xc3\xa9\xe2\x94";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    size_t length = next() % 24;
    for (size_t i = 0; i < length; ++i) bytes += alphabet[next() % alphabet.size()];
    KeyDecoder whole, split;
    std::vector<InputEvent> a, b;
    whole.Feed(bytes, a);
    for (size_t at = 0; at < bytes.size();) {
      size_t n = 1 + next() % 4;
      // The last piece may be shorter than n: with 10 bytes, at 8 and n 4, substr gives 2 bytes
      // and at becomes 12, which ends the loop.
      split.Feed(std::string_view(bytes).substr(at, n), b);
      at += n;
    }
    // Both decoders may still hold an unfinished tail; timing it out brings a final lone Esc into
    // the comparison too.
    whole.Elapsed(50, a);
    split.Elapsed(50, b);
    ASSERT_EQ(a, b) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace pc::term
