// The redraw benchmark of the Windows build, run under Wine by
// bench/wine_bench.sh beside the native navik-bench: one line with the time
// of one refresh and whether the picture stayed the one drawn first.
#include <chrono>
#include <cstdio>

#include "refresh_loop.h"

int main() {
    const auto start = std::chrono::steady_clock::now();
    const bench::RefreshTiming t = bench::refresh_loop([start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
    std::printf("refresh_us %.3f runs %d same %d\n", t.us, t.runs, t.same ? 1 : 0);
    return t.same ? 0 : 1;
}
