// Draws pc::Screen in a terminal: keeps a copy of what the terminal shows
// and sends only the cells that differ, as one block of bytes a frame.
#pragma once

#include <cstdint>
#include <string>

#include "pc/screen.h"

namespace pc::term {

// The SGR sequence ("ESC [ ... m") that shows an attribute byte.
// Colour: PC colour order to ANSI (red and blue swap), text colours 8-15 as
// the bright 90-97; background 8-15 bright (100-107) when blinking is off,
// else background 0-7 and SGR 5 for the top bit.
// Monochrome: the MDA's reading of the byte (underline, bright, reverse,
// blank) with no colours at all.
std::string AttributeSgr(uint8_t attr, bool blinking, bool monochrome);

class Renderer {
 public:
  // The bytes that bring the terminal, of cols x rows cells, from what it
  // shows to what screen holds; empty when nothing changed. Cells past the
  // terminal's edge are not drawn.
  std::string Frame(Screen& screen, int cols, int rows);
  // The terminal's content is unknown (a child ran, it was resized): the
  // next frame clears and draws everything.
  void Invalidate() { valid_ = false; }
  // The row below the last one the program drew on (for the shell's
  // prompt after the program ends), within rows.
  int RowBelowContent(int rows) const;

 private:
  void MoveTo(std::string& out, int col, int row);

  Cell shadow_[kRows][kColumns];
  bool valid_ = false;
  uint64_t generation_ = 0;
  int cols_ = 0;
  int rows_ = 0;
  bool blinking_ = true;
  bool monochrome_ = false;
  // What the terminal's own state is after the last frame.
  int at_col_ = -1;  // -1: unknown
  int at_row_ = -1;
  int sgr_attr_ = -1;  // the attribute in effect, -1 unknown
  bool cursor_shown_ = true;
  int cursor_col_ = -1;
  int cursor_row_ = -1;
};

}  // namespace pc::term
