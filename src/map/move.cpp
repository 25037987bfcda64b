#include "map/move.h"

namespace navik {

void move_number() {}
void move_sector(int, int, int, int) {}
int input_number(int Default) { return Default; }
int line_number(const char*) { return 0; }

}  // namespace navik
