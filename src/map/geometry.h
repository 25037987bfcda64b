// Where grid cells lie on the screen, and which cell lies under a point.
#pragma once

namespace navik {

int text_origin_x(int X, int Y);
int text_origin_y(int X, int Y);
int centre_x(int X, int Y);
int centre_y(int X, int Y);
// The cell under pointer position (x, y); X or Y of 15 or more lies off the grid.
void pointer_cell(int x, int y, int& X, int& Y);

}  // namespace navik
