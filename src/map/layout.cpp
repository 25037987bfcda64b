#include "map/layout.h"
namespace navik {
int Highlighted = 0;
int Highlighted2 = 0;
void map(int) {}
void expand_sector(const spots&, int) {}
bool choose_free_cell(int, int, int&, int&) { return false; }
}  // namespace navik
