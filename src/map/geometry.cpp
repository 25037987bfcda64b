// Grid geometry: odd rows sit half a cell to the right, odd columns 4 pixels
// lower. Negative values count as odd by their remainder, so column -1 is odd.
#include "map/geometry.h"

namespace navik {

namespace {
bool odd(int v) { return v % 2 != 0; }
}  // namespace

int text_origin_x(int X, int Y) { return 32 * X + 5 + (odd(Y) ? 16 : 0); }
int text_origin_y(int X, int Y) { return 20 * Y + (odd(X) ? 4 : 0); }
int centre_x(int X, int Y) { return text_origin_x(X, Y) + 11; }
int centre_y(int X, int Y) { return text_origin_y(X, Y) + 8; }

void pointer_cell(int x, int y, int& X, int& Y) {
    Y = y / 20;
    if (odd(Y)) x -= 16;
    X = x / 32;
}

}  // namespace navik
