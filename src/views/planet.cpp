#include "views/planet.h"

namespace navik {

// Not built yet.
void show_planet(int) {}

}  // namespace navik
