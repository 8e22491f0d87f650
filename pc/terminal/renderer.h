// Draws pc::Screen in a terminal: keeps a copy of what the terminal shows
// and sends only the cells that differ, as one block of bytes a frame.
//
// The terminal is shared. The screen marks as foreign every cell the program
// has not drawn (or a child may have drawn since); such a cell is never sent,
// so the terminal keeps showing there what the caller or the child left. A
// program that gives a cell back (a window closes over it) needs the
// terminal's old text back, which no terminal lets us read. So:
//   - While some cell is still the terminal's, the program is drawn on the
//     normal screen, over what was there, and only where it drew.
//   - Once the program owns every cell in view, nothing of the terminal's is
//     on show any more, and the renderer moves to the alternate screen. The
//     normal screen underneath keeps the terminal's text untouched.
//   - When the program lets go of the terminal (it ends, or starts a child),
//     the renderer leaves the alternate screen, so the terminal's own text
//     comes back, and draws there once more the cells the program still owns.
//     What was given back shows what it showed before the program. A stop
//     (job control) only leaves the alternate screen; going on re-enters it.
// A cell the program drew over on the normal screen and later gave back has
// lost the terminal's text; it is blanked. A terminal without an alternate
// screen (the Linux console) is drawn on its one screen only, and every
// cell given back there is blanked.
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

// How the program lets go of the terminal.
enum class LetGo : uint8_t {
  End,      // for good: the program's last screen stays, the prompt below it
  Child,    // for a child, which starts with the cursor where ours was
  Suspend,  // stopped by job control: the terminal as it was, until resumed
};

// True when the terminal draws the characters of a document as themselves:
// a terminal with a UTF-8 locale (LC_ALL, else LC_CTYPE, else LANG) that is
// not the Linux console or a vt model, which keep the PC's look.
bool DrawsUnicode(const char* term, const char* lc_all, const char* lc_ctype, const char* lang);

class Renderer {
 public:
  // The bytes that bring the terminal, of cols x rows cells, from what it
  // shows to what screen holds; empty when nothing changed. Cells past the
  // terminal's edge are not drawn.
  std::string Frame(Screen& screen, int cols, int rows);
  // What the terminal shows is no longer known (it was resized, a child ran,
  // the shell had it while we were stopped): every cell of the program's is
  // drawn again, and the alternate screen is cleared first.
  void Invalidate();
  bool OnAlternateScreen() const { return alternate_; }
  // False for a terminal that has no alternate screen.
  void UseAlternateScreen(bool use) { use_alternate_ = use; }
  // True: a cell that carries its Unicode character is drawn as that
  // character; false (the default): every cell by its CP437 glyph.
  void UseUnicode(bool use);

  // The bytes that give the terminal up (colours reset, cursor shown, and
  // placed for whoever comes next), and the renderer's state after them.
  std::string Release(const Screen& screen, LetGo how);
  // The bytes that take it back after Release(Suspend): the alternate screen
  // again if we were on it. Invalidate() and a frame follow.
  std::string ResumeBytes() const { return alternate_ ? "\x1b[?1049h" : ""; }

  // The row below the last one the program drew on the normal screen (for
  // the shell's prompt after the program ends), within rows.
  int RowBelowContent(int rows) const;

 private:
  enum class Shown : uint8_t {
    Unknown,  // the terminal's own text, or nothing we know of
    Drawn,    // the cell we sent
    Blanked,  // we drew here, it was given back, and we blanked it
  };
  struct Buffer {
    Shown shown[kRows][kColumns] = {};
    Cell cell[kRows][kColumns];
    void Forget();
    // The cells drawn stay ours but are sent again in the next frame.
    void Redraw();
  };

  Buffer& Current() { return alternate_ ? alt_ : normal_; }
  void MoveTo(std::string& out, int col, int row);
  void EnterAlternate(std::string& out);
  void LeaveAlternate(std::string& out, const Screen& screen, bool replay);
  // Sends every cell of the buffer that differs from the screen.
  void DrawCells(std::string& out, const Screen& screen, Buffer& buffer);
  void PlaceCursor(std::string& out, const Screen& screen);
  bool AnyDrawn() const;
  // RowBelowContent with the program's cursor on cursor_row (-1: hidden).
  int RowBelow(int rows, int cursor_row) const;

  Buffer normal_;
  Buffer alt_;
  bool alternate_ = false;
  bool use_alternate_ = true;
  bool unicode_ = false;
  bool clear_alt_ = false;  // the alternate screen is to be cleared
  bool dirty_ = true;       // look at every cell in the next frame
  uint64_t generation_ = 0;
  int cols_ = 0;
  int rows_ = 0;
  bool blinking_ = true;
  bool monochrome_ = false;
  // What the terminal's own state is after the last frame.
  int at_col_ = -1;  // -1: unknown
  int at_row_ = -1;
  int sgr_attr_ = -1;  // the attribute in effect, -1 unknown, -2 the terminal's default
  bool cursor_shown_ = true;
  bool cursor_known_ = true;  // false: shown or not, the terminal decides
  int cursor_col_ = -1;
  int cursor_row_ = -1;
};

}  // namespace pc::term
