// The stress game of the benchmarks: demogen's full game (all 1000 sectors
// known, each with a port), written as "full" into the current folder.
#pragma once
#include <cstdlib>

#include "demogen/universe.h"

namespace bench {

inline void write_stress_game() {
    demogen::Options o;
    o.name = "full";
    o.full = true;
    if (!demogen::write_game(demogen::generate(o), o.name)) std::abort();
}

}  // namespace bench
