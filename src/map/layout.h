// A new map around a start sector, the expansion of a sector, and the
// choice of a free cell for a warp target.
#pragma once
#include "map/model.h"

namespace navik {

constexpr int Levels = 0;
extern int Highlighted;
extern int Highlighted2;

void map(int Sector);
// Steps of map before the selection: empties the model and the cache, clears
// the screen and lays out the start sector with its warp targets.
void start_layout(int Sector);
// Places E's unplaced warp targets and draws its warp lines in Color.
void expand_sector(const spots& E, int Color);
// A free cell for a target of the sector at (X, Y); false when none.
bool choose_free_cell(int X, int Y, int& X1, int& Y1);

// Puts this module's globals back to their start values.
void layout_module_reset();

}  // namespace navik
