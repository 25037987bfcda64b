// Where grid cells lie on the screen, and which cell lies under a point.
#pragma once

namespace navik {

// Odd rows sit half a cell to the right, odd columns 4 pixels lower.
// Negative values count as odd by their remainder, so column -1 is odd. In
// the header: a redraw asks these for every line and label.
inline bool odd_cell(int v) { return v % 2 != 0; }
inline int text_origin_x(int X, int Y) { return 32 * X + 5 + (odd_cell(Y) ? 16 : 0); }
inline int text_origin_y(int X, int Y) { return 20 * Y + (odd_cell(X) ? 4 : 0); }
inline int centre_x(int X, int Y) { return text_origin_x(X, Y) + 11; }
inline int centre_y(int X, int Y) { return text_origin_y(X, Y) + 8; }
// The cell under pointer position (x, y); X or Y of 15 or more lies off the grid.
void pointer_cell(int x, int y, int& X, int& Y);

}  // namespace navik
