// Grid geometry: which cell lies under a point.
#include "map/geometry.h"

namespace navik {

void pointer_cell(int x, int y, int& X, int& Y) {
    Y = y / 20;
    if (odd_cell(Y)) x -= 16;
    X = x / 32;
}

}  // namespace navik
