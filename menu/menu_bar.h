// The menu bar's records: a colour pair, the colours it is drawn in, one laid-out item,
// and the limits of its item table. Services::AddItem and RunMenu drive it
// (menu_bar.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace menu {

struct ColorPair {
  int fg = 7;
  int bg = 0;
  friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

struct MenuScheme {
  ColorPair text;       // item text
  ColorPair hot;        // each item's first character
  ColorPair highlight;  // the highlighted item, whole text
};

struct MenuItem {
  std::string text;
  int column = 0;
  int row = 0;
  int width = 0;
  int number = 0;  // the position at which it was added, from 1
};

inline constexpr size_t kMaxMenuItems = 40;
inline constexpr size_t kMaxItemText = 127;

}  // namespace menu
