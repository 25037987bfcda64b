#include "map/geometry.h"
namespace navik {
int text_origin_x(int X, int) { return 32 * X + 5; }
int text_origin_y(int X, int Y) { return 20 * Y + ((X & 1) ? 4 : 0); }
int centre_x(int X, int) { return 32 * X + 20; }
int centre_y(int X, int Y) { return 20 * Y + ((X & 1) ? 4 : 0) + 10; }
void pointer_cell(int, int, int& X, int& Y) { X = 15; Y = 15; }
}  // namespace navik
