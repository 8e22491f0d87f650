// Names and setting values a hostile neighbour may hand a program, and the
// check that none of their controls reached the terminal: shared by the
// tables of the four programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

// No dot and no slash, so each fits into a file name as its middle part.
inline const std::vector<std::string>& HostileTexts() {
  // The C1 control's escape is ended by a string of its own.
  static const std::vector<std::string> texts = {
      "\x1b]0;TITLE\a\x1b[31mRED",        // the title and the colours, and a bell
      "x\nforged: done",                  // a line of its own on standard error
      "cr\rover",                         // back to the start of the line
      std::string("\x9b") + "31mC1",      // a raw C1 control
      std::string("\xc2\x9b") + "31mU8",  // the same as a UTF-8 character
      "bidi\xe2\x80\xaeRTL",              // the writing turned round
  };
  return texts;
}

// A control in text as the terminal would take it: a C0 byte but the line
// end (LF or CR LF), DEL, a C1 control (raw or in UTF-8), a mark that turns the writing,
// or a line that a name began.
inline bool HasRawControl(std::string_view text) {
  if (text.find("\nforged") != std::string_view::npos || text.rfind("forged", 0) == 0) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    const bool line_end = b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if ((b < 0x20 && !line_end) || b == 0x7F) return true;
    if (b >= 0x80 && b <= 0x9F && (i == 0 || static_cast<uint8_t>(text[i - 1]) < 0x80)) {
      return true;  // not inside a UTF-8 sequence
    }
    if (b == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) >= 0x80 &&
        static_cast<uint8_t>(text[i + 1]) <= 0x9F) {
      return true;
    }
    if (text.substr(i, 3) == "\xe2\x80\xae") return true;
  }
  return false;
}

}  // namespace suite_test
