// Selecting a sector and the command loop that runs while it is selected.
#pragma once
#include <cstdint>

namespace navik {

// The mouse button the command loop last saw, 0 for none; 2 while MOVE is
// chosen by key.
extern int16_t Button;

int highlight(int Sector, int Color);
bool is_digit_key(uint16_t code);

// Puts this module's globals back to their start values.
void command_module_reset();

}  // namespace navik
