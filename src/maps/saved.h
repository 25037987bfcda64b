// Saving map layouts and loading them again.
#pragma once

namespace navik {

void save_map();
void load_map();

}  // namespace navik
