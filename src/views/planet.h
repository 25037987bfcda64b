// The planet view: one planet's record as a full page.
#pragma once

namespace navik {

void show_planet(int Pl);

}  // namespace navik
