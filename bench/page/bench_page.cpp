// The redraw benchmark in a web browser. The page gets the time of one
// refresh and whether the picture stayed the one drawn first.
#include <emscripten.h>

#include "refresh_loop.h"

EM_JS(void, bench_result, (double us, int runs, int same), {
    Module.benchResult = {refresh_us: us, runs: runs, same: same != 0};
    document.title = 'refresh ' + us.toFixed(1) + ' us';
});

int main() {
    const bench::RefreshTiming t = bench::refresh_loop([] { return emscripten_get_now(); });
    bench_result(t.us, t.runs, t.same ? 1 : 0);
    return 0;
}
