// Growing the map around selected sectors and redrawing it whole.
#pragma once
#include <cstdint>

namespace navik {

extern int16_t Refresh_Sector;

// Adds Sector's unplaced warp targets to the map and draws it in Color;
// nothing while MOVE is chosen (Button 2).
int add_to_list(int Sector, int Color);
void refresh();

// Puts this module's globals back to their start values.
void grow_module_reset();

}  // namespace navik
