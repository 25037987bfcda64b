#include "draw/cells.h"
namespace navik {
void display(const spots*, int) {}
void connect(spots, spots, int) {}
int green_sector(int) { return 0; }
int gold_trade(int, int) { return 0; }
}  // namespace navik
