#include "views/ship.h"

namespace navik {

// Not built yet.
void show_ship() {}

}  // namespace navik
