// The planet view: the name and the 21 lines of one record of the planet
// file, read afresh on every call.
#include "views/planet.h"

#include <cstdint>

#include "data/records.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "views/ship.h"

namespace navik {

void show_planet(int Pl) {
    const int Color = gc();
    sc(WHITE);
    if (Plnts) {
        game::planet P;
        // A record missing from the file reads as empty: a blank page.
        game::read_planet(Plnts, int16_t(Pl), P);
        clr();
        oty(35, 0, P.Name);
        for (int j = 0; j < game::kPlanetLines; ++j) oty(5, 10 + 10 * j, P.Line[j]);
    }
    page_wait();
    sc(Color);
}

}  // namespace navik
