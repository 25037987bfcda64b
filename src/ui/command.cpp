#include "ui/command.h"

namespace navik {

int highlight(int, int) { return 0; }
bool is_digit_key(uint16_t) { return false; }

}  // namespace navik
