// The PC text screen: 80x25 cells of a code page 437 character and an
// attribute byte, the cursor, the video mode and the blink switch. A cell
// may carry the Unicode character it stands for as well, where its CP437
// glyph is only the nearest form (’ shown as ', Ł as L): a terminal that
// draws Unicode shows that character, one with the PC's look the glyph.
//
// This is the video memory itself; both back ends share it. The terminal
// back end draws it (diffed) when the program waits; the headless back end
// only lets tests read it back. Columns and rows here are 0-based.
//
// The terminal is shared with whoever ran before us and with our children,
// as video memory was on the PC. So every cell also knows whose it is: a
// cell the program never wrote, or one a child may have written since, is
// foreign. The terminal keeps showing its own text there; the program reads
// back what it last knew of the cell (a blank at the start). A window that
// saves the cells it covers and puts them back restores that mark too, and
// with it whatever the terminal showed there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool foreign = false;  // the terminal's own, not the program's (above)
  char32_t code = 0;     // the character ch stands for; 0: ch's glyph itself
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The display adapters the programs tell apart. MDA and Hercules are the
// monochrome ones (video mode 7).
enum class Adapter : uint8_t { MDA, Hercules, CGA, EGA, MCGA, VGA };

bool IsMonochrome(Adapter adapter);
// "MDA", "Hercules", "CGA", "EGA", "MCGA", "VGA".
const char* AdapterLabel(Adapter adapter);
// Parses the names above in any case; false when the text names none.
bool ParseAdapter(std::string_view text, Adapter& out);

class Screen {
 public:
  explicit Screen(Adapter adapter = Adapter::VGA);

  // Video memory. Writes outside the screen are dropped, reads give a blank.
  Cell At(int col, int row) const;
  // Put makes the cell the program's.
  void Put(int col, int row, uint8_t ch, uint8_t attr);
  // The same with the character the cell stands for (0: ch's glyph).
  void Put(int col, int row, uint8_t ch, char32_t code, uint8_t attr);
  // Puts back a cell as it was read, whose-ever it was (a closing window).
  void Put(int col, int row, const Cell& cell);
  void PutChar(int col, int row, uint8_t ch);  // keeps the cell's attribute
  // Writes along one row without wrapping; what passes column 79 is dropped.
  void PutText(int col, int row, std::string_view text, uint8_t attr);

  // BIOS scroll (INT 10h AH=06h/07h) of the inclusive rectangle; lines 0 or
  // more than the height clears it. Corners are clamped to the screen.
  // A foreign cell moves as foreign (its text is not ours to move).
  void ScrollUp(int left, int top, int right, int bottom, int lines, uint8_t attr);
  void ScrollDown(int left, int top, int right, int bottom, int lines, uint8_t attr);
  void Clear(uint8_t attr);

  // Cursor.
  void SetCursor(int col, int row);  // clamped to the screen
  int CursorCol() const { return cursor_col_; }
  int CursorRow() const { return cursor_row_; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }
  bool CursorVisible() const { return cursor_visible_; }
  // Scan lines of the cursor (INT 10h AH=01h); start 0x20 means hidden.
  void SetCursorShape(uint8_t start, uint8_t end);
  uint8_t CursorStart() const { return cursor_start_; }
  uint8_t CursorEnd() const { return cursor_end_; }

  // BIOS teletype (INT 10h AH=0Eh): writes at the cursor and advances it,
  // wrapping at the right edge and scrolling at the bottom. CR goes to
  // column 0, LF down a row, BS back a column, BEL counts a bell.
  // A character written keeps the cell's attribute; a scroll brings in a
  // row in the attribute of the cell at the cursor, as the BIOS does.
  void Teletype(uint8_t ch);
  void TeletypeText(std::string_view text);
  int BellCount() const { return bells_; }

  // Until a program writes to video memory itself, its screen is the one it
  // found, and what it sends through the teletype is ordinary console text:
  // a terminal shows it where its own cursor stands and clears nothing.
  bool Claimed() const { return claimed_; }
  // The teletype bytes sent before the claim and not yet taken.
  std::string TakeConsoleText();

  // Video mode 7 on a monochrome adapter, 3 otherwise.
  int VideoMode() const;
  Adapter GetAdapter() const { return adapter_; }
  void SetAdapter(Adapter adapter) { adapter_ = adapter; }

  // True: the attribute's top bit blinks; false: it gives a bright background.
  void SetBlinking(bool on) { blinking_ = on; }
  bool Blinking() const { return blinking_; }

  // Rises on every change, so a renderer can tell whether to look at all.
  uint64_t Generation() const { return generation_; }
  // Set after the terminal was lost (a resize): what it shows is not known.
  void Invalidate() {
    ++generation_;
    full_redraw_ = true;
  }
  // A child had the terminal: every cell is foreign now, so what it left
  // stays on show until the program draws over it.
  void GiveBackAll();
  // True when the program owns every cell of the cols x rows top-left part.
  bool OwnsAll(int cols, int rows) const;
  bool TakeFullRedraw() {
    bool r = full_redraw_;
    full_redraw_ = false;
    return r;
  }

  // For tests: 25 lines of 80 characters, code page 437 bytes as they are
  // (a 0 byte shows as a blank), and the attributes as two hex digits each.
  std::string RowText(int row) const;
  std::string DumpText() const;
  // The same as a terminal that draws Unicode shows it, in UTF-8: each
  // cell's character, or its CP437 glyph.
  std::string RowUtf8(int row) const;
  std::string DumpAttrs() const;

 private:
  void TeletypeCell(uint8_t ch);

  Cell cells_[kRows][kColumns];
  int cursor_col_ = 0;
  int cursor_row_ = 0;
  bool cursor_visible_ = true;
  uint8_t cursor_start_ = 6;
  uint8_t cursor_end_ = 7;
  bool blinking_ = true;
  Adapter adapter_;
  int bells_ = 0;
  uint64_t generation_ = 0;
  bool full_redraw_ = true;
  bool claimed_ = false;
  bool writing_console_text_ = false;  // the teletype before the claim
  std::string console_text_;
};

}  // namespace pc
