// gamsel, the game chooser navik runs at every game opening: as a process of
// its own, or built into the command interpreter where there are none.
#pragma once
#include "platform/command.h"

namespace gamsel {

// Lists the games of the current folder on io's output and asks on it for
// one; 0 when its name was written into Gamename.
int run(pc::ProgramStreams& io);

}  // namespace gamsel
