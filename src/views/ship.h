// The ship's pages.
#pragma once

namespace navik {

void show_ship();

}  // namespace navik
