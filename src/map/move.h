// Moving cells by hand, and picking the sector to select next.
#pragma once

namespace navik {

void move_number();
void move_sector(int X1, int Y1, int X, int Y);
int input_number(int Default);

}  // namespace navik
