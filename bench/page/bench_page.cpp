// The redraw benchmark in a web browser: the desktop benchmark's crowded
// map, refreshed again and again for two seconds. The page gets the time of
// one refresh and whether the picture stayed the one drawn first.
#include <emscripten.h>

#include "crowded_map.h"
#include "map/grow.h"

EM_JS(void, bench_result, (double us, int runs, int same), {
    Module.benchResult = {refresh_us: us, runs: runs, same: same != 0};
    document.title = 'refresh ' + us.toFixed(1) + ' us';
});

int main() {
    crowded::setup();
    crowded::fill_grid();
    navik::refresh();
    const uint64_t want = bench::surface_hash();
    for (int i = 0; i < 50; ++i) navik::refresh();
    const double start = emscripten_get_now();
    int runs = 0;
    double now = start;
    while (now - start < 2000) {
        navik::refresh();
        ++runs;
        now = emscripten_get_now();
    }
    const double us = (now - start) * 1000 / runs;
    const int same = bench::surface_hash() == want ? 1 : 0;
    bench_result(us, runs, same);
    return 0;
}
