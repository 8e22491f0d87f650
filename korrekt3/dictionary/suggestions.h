// The list of up to twelve suggested words for an unrecognised word.
#pragma once

#include <array>
#include <cstdint>

namespace korrekt3 {

struct SuggestionList {
  std::array<std::array<char, 27>, 13> slots{};  // 26 characters + terminator
  uint16_t count = 0;
};

}  // namespace korrekt3
