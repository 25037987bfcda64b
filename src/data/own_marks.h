// The player's own marks as navik holds them: read from the game's marks file
// (data/marks.h) when the game changes and at each selection, so that what
// another navik wrote shows too.
#pragma once
#include <string>

#include "data/marks.h"

namespace navik {

// The open game's marks; empty with NAVIK_EXTRAS=0.
const game::MarkTable& marks();
void reload_marks();
// The sector's marks changed: written whole; false when the write failed.
bool store_mark(int Sector, const game::Mark& m);

// "Marks : avoid, home  ambush here" for a marked sector, "" otherwise.
std::string marks_line(int Sector);

void marks_module_reset();

}  // namespace navik
