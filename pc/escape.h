// Text from outside (a file name, a setting's value, a folder) shown to the
// user: on standard error or in a screen row it must not speak to the
// terminal. Every control character is written as an escape instead: ESC
// as \e, BEL as \a, the usual \b \t \n \v \f \r, any other as \xHH (C1
// controls and the marks that turn the writing direction as \u0085 and so
// on). Text that is already ours (the fixed words of a message) has none,
// so a whole message line may go through it as well.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// A byte that is no part of valid UTF-8 (a CP437 or Windows-1252 name) is
// written as \xHH as well: a terminal that is not in UTF-8 takes 0x9B for
// a control, and the text before the screen is taken reaches it raw.
std::string Escaped(std::string_view text);

}  // namespace pc
