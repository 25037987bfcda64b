// A planet's record.
#pragma once

namespace navik {

void show_planet(int Pl);

}  // namespace navik
