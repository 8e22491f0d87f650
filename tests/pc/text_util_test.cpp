#include "pc/text_util.h"

#include <gtest/gtest.h>

namespace {

// The C library's case mapping follows the locale, so a Latin-1 byte could
// change case under one; the suite's names are ASCII and stay put otherwise.
TEST(TextUtil, CaseMapsAsciiLettersOnly) {
  struct Case {
    char in, upper, lower;
  } cases[] = {{'a', 'A', 'a'},   {'Z', 'Z', 'z'},          {'@', '@', '@'},
               {'[', '[', '['},   {'`', '`', '`'},          {'{', '{', '{'},
               {'5', '5', '5'},   {'\xE9', '\xE9', '\xE9'}, {'\xC9', '\xC9', '\xC9'},
               {'\0', '\0', '\0'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.in)));
    EXPECT_EQ(pc::AsciiUpper(c.in), c.upper);
    EXPECT_EQ(pc::AsciiLower(c.in), c.lower);
    EXPECT_EQ(pc::AsciiUpper(static_cast<uint8_t>(c.in)), static_cast<uint8_t>(c.upper));
  }
  EXPECT_EQ(pc::AsciiUpper("lpt1.bat caf\xE9"), "LPT1.BAT CAF\xE9");
  EXPECT_EQ(pc::AsciiUpper(std::string_view("a\0b", 3)), std::string("A\0B", 3));
}

TEST(TextUtil, AFieldsTextEndsAtItsFirstNul) {
  using namespace std::string_view_literals;
  EXPECT_EQ(pc::UpToNul("word\0\0\0"sv), "word");
  EXPECT_EQ(pc::UpToNul("a\0b\0"sv), "a");
  EXPECT_EQ(pc::UpToNul("full"sv), "full");  // no 0 byte: the whole field
  EXPECT_EQ(pc::UpToNul("\0rest"sv), "");
}

TEST(TextUtil, AttributeSplitsAndJoinsItsTwoColours) {
  for (int attr = 0; attr < 256; ++attr) {
    const auto a = static_cast<uint8_t>(attr);
    EXPECT_EQ(pc::Attribute(pc::Foreground(a), pc::Background(a)), a);
  }
  EXPECT_EQ(pc::Foreground(0x9E), 0x0E);
  EXPECT_EQ(pc::Background(0x9E), 0x09);       // the blink bit goes with the background
  EXPECT_EQ(pc::Attribute(0x1F, 0x17), 0x7F);  // each colour kept to four bits
}

}  // namespace
