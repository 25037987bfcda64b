// DOS standard output and echoed line input, on whichever video mode is on.
// In text mode characters fill the 80 x 25 cells; in graphics mode each one
// is drawn opaque in its 8 x 14-pixel cell.
#pragma once
#include <cstddef>

namespace pc {

void con_putc(char c);                 // "\n" is CR LF, "\r", "\b" as on DOS
void con_write(const char* s);
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void con_gotoxy(int col, int row);     // 1-based
int con_col();                         // 0-based cursor column
int con_row();                         // 0-based cursor row
void con_clrscr();                     // clears the text screen, cursor home
void con_reset();

// Reads one line with echo at the cursor. At most max_len characters are
// stored (more are refused); buf needs max_len + 1 bytes. Returns the length.
// Ctrl+C ends the program (status 1) instead of returning.
int con_getline(char* buf, int max_len);
// The same, except that Esc ends it at once with an empty buf and -1.
int con_getline_or_escape(char* buf, int max_len);

}  // namespace pc
