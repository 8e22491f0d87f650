// The one escape for text from outside: every control the terminal would
// act on is written as an escape; letters in any script stay as they are.
#include "pc/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

TEST(Escaped, ControlsBecomeEscapesAndLettersStay) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"letter.txt", "letter.txt"},
      {"Łódź café ’—’ 日本", "Łódź café ’—’ 日本"},
      {"\x1b]0;TITLE\a\x1b[31mRED", "\\e]0;TITLE\\a\\e[31mRED"},
      {"a\nb\rc\td\be\vf\fg", "a\\nb\\rc\\td\\be\\vf\\fg"},
      {std::string("nul\0x", 5) + "\x7f\x01", "nul\\x00x\\x7f\\x01"},
      {"\x9b"
       "31m",
       "\\x9b31m"},  // a raw C1 control
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},  // the same in UTF-8
      {"a\xe2\x80\xae"
       "b",
       "a\\u202eb"},                        // the writing turned round
      {"caf\xe9 \x81", "caf\\xe9 \\x81"},   // bytes of another code page
      {"\xe2\x82", "\\xe2\\x82"},           // a sequence cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong slash
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pc
