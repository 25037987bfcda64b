// Drawing a sector's cell and a warp line, with the trade-pair colouring.
#pragma once
#include "map/model.h"

namespace navik {

void display(const spots* Sp2, int Color);
// An unknown sector: its bare number at the text origin of cell (X, Y), in
// Color (12 on the map, 9 while it is marked for a move).
void display_unknown(int X, int Y, int Sector, int Color);
void connect(spots F, spots S, int Color);
int green_sector(int Sect);
int gold_trade(int From, int Class);

}  // namespace navik
