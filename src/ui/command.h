// Selecting a sector and the command loop that runs while it is selected.
#pragma once
#include <cstdint>

namespace navik {

int highlight(int Sector, int Color);
bool is_digit_key(uint16_t code);

}  // namespace navik
