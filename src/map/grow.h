// Growing the map around selected sectors and redrawing it whole.
#pragma once
#include <cstdint>

namespace navik {

extern int16_t Button;
extern int16_t Refresh_Sector;

int add_to_list(int Sector, int Color);
void refresh();

}  // namespace navik
