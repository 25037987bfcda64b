// Moving cells by hand, and picking the sector to select next.
#pragma once

namespace navik {

void move_number();
void move_sector(int X1, int Y1, int X, int Y);
int input_number(int Default);

// The leading decimal number of a typed line (blanks and a sign allowed),
// 0 when there is none; bounded to the 16-bit range.
int line_number(const char* s);

}  // namespace navik
