#include "ui/menu.h"

namespace navik {

void menu_display(int) {}

}  // namespace navik
