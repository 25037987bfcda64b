// Saving map layouts and loading them again: the SAVE and LOAD commands.
#pragma once

namespace navik {

// Saves the grid as a new map or over the current one, then redraws.
void save_map();
// Lets the user choose (or delete) a saved map; a chosen map replaces the
// grid, the sector cache and the list are rebuilt from it, and the map is
// redrawn. One whose file does not open is said on the top strip, and the
// map on the screen stays, with its name.
void load_map();

}  // namespace navik
