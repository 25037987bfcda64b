// The command menu at the top right of the map screen.
#pragma once

namespace navik {

void menu_display(int Sector);

}  // namespace navik
