// Drawing cost of a full map redraw: about 500 three-wide warp lines between
// cell centres and 900 short labels, on the graphics surface.
#include <benchmark/benchmark.h>

#include "platform/video.h"

namespace {

void BM_MapRedraw(benchmark::State& state) {
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    pc::setlinestyle(0, 0, 3);
    for (auto _ : state) {
        pc::cleardevice();
        for (int i = 0; i < 500; ++i) {
            const int x = 32 * (i % 15) + 16, y = 20 * (i / 15 % 15) + 10;
            pc::setcolor(9 + i % 6);
            pc::line(x, y, x + 64 - (i % 5) * 32, y + 40 - (i % 3) * 40);
        }
        for (int i = 0; i < 900; ++i) {
            pc::setcolor(i % 16);
            pc::outtextxy(32 * (i % 15) + 5, 20 * (i / 15 % 15) + 2 + (i & 1) * 9, "1234");
        }
        benchmark::DoNotOptimize(pc::video().pixels[100][100]);
    }
}
BENCHMARK(BM_MapRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
