// Screen points of grid cells as the tests reach them, written out here
// apart from the map's own geometry: where a click picks a cell, and the
// pixel part of the way along the warp line between two cells.
#pragma once
#include "map/geometry.h"
#include "support/surface.h"

namespace grid {

// The middle of a cell, where a click picks it.
inline int cell_px(int X, int Y) { return 32 * X + 16 + (Y % 2 ? 16 : 0); }
inline int cell_py(int, int Y) { return 20 * Y + 10; }

// The colour of the pixel a fraction f of the way from one cell's centre to
// another's.
inline int along(int X1, int Y1, int X2, int Y2, double f) {
    const int fx = navik::centre_x(X1, Y1), fy = navik::centre_y(X1, Y1);
    const int sx = navik::centre_x(X2, Y2), sy = navik::centre_y(X2, Y2);
    return surface::px(int(fx + (sx - fx) * f + 0.5), int(fy + (sy - fy) * f + 0.5));
}

}  // namespace grid
