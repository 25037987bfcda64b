// Drawing cost of a full map redraw: about 500 three-wide warp lines between
// cell centres and 900 short labels, on the graphics surface; beside it the
// floor, the picture's pixels stored straight.
#include <benchmark/benchmark.h>


#include "bench_util.h"
#include "platform/video.h"

namespace {

void draw_map() {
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
}

void start() {
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    pc::setlinestyle(0, 0, 3);
}

void BM_MapRedraw(benchmark::State& state) {
    start();
    for (auto _ : state) {
        draw_map();
        benchmark::ClobberMemory();
    }
    const uint64_t got = bench::surface_hash();
    draw_map();
    if (bench::lit_pixels() < 20000) return state.SkipWithError("the map drew almost nothing");
    if (got != bench::surface_hash()) state.SkipWithError("the map drew another picture");
}
BENCHMARK(BM_MapRedraw)->Unit(benchmark::kMicrosecond);

void BM_MapRedrawFloor(benchmark::State& state) {
    start();
    draw_map();
    const uint64_t want = bench::surface_hash();
    const bench::StoredPicture picture;
    for (auto _ : state) {
        picture.draw(true);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the floor drew another picture");
}
BENCHMARK(BM_MapRedrawFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
