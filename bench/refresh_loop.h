// The redraw benchmark where Google Benchmark is not at hand (the page, the
// Windows build): the desktop benchmark's crowded map refreshed again and
// again for two seconds of the given clock, and whether the picture stayed
// the one drawn first.
#pragma once
#include "crowded_map.h"
#include "map/grow.h"

namespace bench {

struct RefreshTiming {
    double us = 0;  // one refresh
    int runs = 0;
    bool same = false;
};

template <class NowMs>
RefreshTiming refresh_loop(NowMs now_ms) {
    crowded::setup();
    crowded::fill_grid();
    navik::refresh();
    const uint64_t want = surface_hash();
    for (int i = 0; i < 50; ++i) navik::refresh();
    RefreshTiming t;
    const double start = now_ms();
    double now = start;
    while (now - start < 2000) {
        navik::refresh();
        ++t.runs;
        now = now_ms();
    }
    t.us = (now - start) * 1000 / t.runs;
    t.same = surface_hash() == want;
    return t;
}

}  // namespace bench
