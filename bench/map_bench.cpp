// Speed of the full redraw of a crowded map and of the expansion of a
// sector, each beside its floors: the same recorded drawing calls replayed
// with no bookkeeping, the finished picture's pixels written straight, and
// (for the redraw) the finished picture copied whole.
// Each checks once that it drew what its floors draw.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "crowded_map.h"
#include "data/cache.h"
#include "data/records.h"
#include "data/startup.h"
#include "map/grow.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/dosfile.h"
#include "platform/program.h"
#include "platform/video.h"

namespace {

using crowded::cell_sector;
using crowded::fill_grid;
using crowded::setup;

struct Tally {
    int lines = 0, one_way = 0, unknown = 0, green = 0, gold = 0;
};

// What a redraw drew, by the colours of its calls.
Tally tally(const std::vector<pc::DrawCall>& calls) {
    Tally t;
    for (const pc::DrawCall& c : calls) {
        if (c.kind == pc::DrawCall::Line) {
            ++t.lines;
            t.one_way += c.color == 10;  // the leaving half of a one-way line
        } else if (c.kind == pc::DrawCall::Text) {
            t.unknown += c.color == 12;
            t.green += c.color == 10 && c.text != "P";
            t.gold += c.color == 13;
        }
    }
    return t;
}

// The map as a player sees it after a long session: a check that the grid
// exercises every kind of cell and line the redraw knows.
const char* crowded_enough(const Tally& t) {
    const int warps = t.lines - t.one_way;  // a one-way warp is drawn as two halves
    if (t.one_way * 8 < warps || t.one_way * 4 > warps) return "one-way warps not about one in six";
    if (t.unknown < 10) return "too few unknown sectors";
    if (t.green < 10) return "too few sectors with warps off the grid";
    if (t.gold < 10) return "too few golden pairs";
    return nullptr;
}

std::vector<pc::DrawCall> refresh_calls() {
    fill_grid();
    return bench::record([] { navik::refresh(); });
}

void BM_RefreshFullGrid(benchmark::State& state) {
    setup();
    const std::vector<pc::DrawCall> calls = refresh_calls();
    if (const char* why = crowded_enough(tally(calls))) return state.SkipWithError(why);
    if (*navik::check_model() != 0) return state.SkipWithError(navik::check_model());
    bench::replay(calls);
    const uint64_t want = bench::surface_hash();
    for (auto _ : state) {
        navik::refresh();
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the redraw drew another picture");
}
BENCHMARK(BM_RefreshFullGrid)->Unit(benchmark::kMicrosecond);

// The floor of the redraw: its clear, lines and labels, replayed.
void BM_RefreshFullGridFloor(benchmark::State& state) {
    setup();
    const std::vector<pc::DrawCall> calls = refresh_calls();
    navik::refresh();
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 20000) return state.SkipWithError("the redraw drew almost nothing");
    for (auto _ : state) {
        bench::replay(calls);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the replay drew another picture");
}
BENCHMARK(BM_RefreshFullGridFloor)->Unit(benchmark::kMicrosecond);

// The picture of the redraw stored: the screen cleared and its pixels written.
void BM_RefreshFullGridPixelsFloor(benchmark::State& state) {
    setup();
    fill_grid();
    navik::refresh();
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 20000) return state.SkipWithError("the redraw drew almost nothing");
    const bench::StoredPicture picture;
    for (auto _ : state) {
        picture.draw(true);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the stored picture is another");
}
BENCHMARK(BM_RefreshFullGridPixelsFloor)->Unit(benchmark::kMicrosecond);

// The least any redraw can do: its finished picture copied into video memory
// whole, and the picture marked changed for the window.
void BM_RefreshFullGridDenseFloor(benchmark::State& state) {
    setup();
    fill_grid();
    navik::refresh();
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 20000) return state.SkipWithError("the redraw drew almost nothing");
    const bench::DensePicture picture;
    for (auto _ : state) {
        picture.draw();
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the copied picture is another");
}
BENCHMARK(BM_RefreshFullGridDenseFloor)->Unit(benchmark::kMicrosecond);

// A new map around sector 300: six targets placed, loaded and drawn.
void start_300() { navik::start_layout(300); }

void BM_ExpandStartSector(benchmark::State& state) {
    setup();
    const std::vector<pc::DrawCall> calls = bench::record(start_300);
    bench::replay(calls);
    const uint64_t want = bench::surface_hash();
    for (auto _ : state) {
        start_300();
        benchmark::ClobberMemory();
    }
    if (navik::L_Count != 7) return state.SkipWithError("start sector not expanded");
    if (bench::surface_hash() != want) state.SkipWithError("the layout drew another picture");
}
BENCHMARK(BM_ExpandStartSector)->Unit(benchmark::kMicrosecond);

void BM_ExpandStartSectorFloor(benchmark::State& state) {
    setup();
    const std::vector<pc::DrawCall> calls = bench::record(start_300);
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 500) return state.SkipWithError("the layout drew almost nothing");
    for (auto _ : state) {
        bench::replay(calls);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the replay drew another picture");
}
BENCHMARK(BM_ExpandStartSectorFloor)->Unit(benchmark::kMicrosecond);

void BM_ExpandStartSectorPixelsFloor(benchmark::State& state) {
    setup();
    start_300();
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 500) return state.SkipWithError("the layout drew almost nothing");
    const bench::StoredPicture picture;
    for (auto _ : state) {
        picture.draw(true);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the stored picture is another");
}
BENCHMARK(BM_ExpandStartSectorPixelsFloor)->Unit(benchmark::kMicrosecond);

// Growing around a sector in a crowded grid: six targets found by the
// widening search, the model put back after each run.
struct Crowded {
    int16_t display[15][15];
    navik::spots list[navik::kListSize];
    int16_t count;
    void restore() const {
        std::memcpy(navik::Display, display, sizeof display);
        std::memcpy(navik::List, list, sizeof list);
        navik::L_Count = count;
    }
};

Crowded crowded() {
    fill_grid();
    // Make room: sector 300 in the middle, the ring beyond radius 6 empty.
    for (int X = 0; X < 15; ++X)
        for (int Y = 0; Y < 15; ++Y)
            if (X == 0 || X == 14 || Y == 0 || Y == 14) navik::Display[X][Y] = 9999;
    navik::empty_cache();
    for (auto& e : navik::List) e = {9999, 0, 0};
    navik::L_Count = 0;
    navik::Display[7][7] = 300;
    for (int X = 0; X < 15; ++X)
        for (int Y = 0; Y < 15; ++Y) {
            const int v = navik::Display[X][Y];
            if (v <= 1000) navik::List[navik::L_Count++] = {int16_t(navik::find_sector(v)), int16_t(X), int16_t(Y)};
        }
    Crowded c;
    std::memcpy(c.display, navik::Display, sizeof c.display);
    std::memcpy(c.list, navik::List, sizeof c.list);
    c.count = navik::L_Count;
    for (int s = 301; s <= 306; ++s) navik::find_sector(s);  // cache warm, as after a first run
    return c;
}

void BM_ExpandCrowded(benchmark::State& state) {
    setup();
    const Crowded c = crowded();
    pc::cleardevice();
    const std::vector<pc::DrawCall> calls = bench::record([] { navik::add_to_list(300, 14); });
    if (*navik::check_model() != 0) return state.SkipWithError(navik::check_model());
    pc::cleardevice();
    bench::replay(calls);
    const uint64_t want = bench::surface_hash();
    pc::cleardevice();
    for (auto _ : state) {
        c.restore();
        benchmark::DoNotOptimize(navik::add_to_list(300, 14));
    }
    if (bench::surface_hash() != want) state.SkipWithError("the expansion drew another picture");
}
BENCHMARK(BM_ExpandCrowded)->Unit(benchmark::kMicrosecond);

void BM_ExpandCrowdedFloor(benchmark::State& state) {
    setup();
    const Crowded c = crowded();
    pc::cleardevice();
    const std::vector<pc::DrawCall> calls = bench::record([] { navik::add_to_list(300, 14); });
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 500) return state.SkipWithError("the expansion drew almost nothing");
    pc::cleardevice();
    for (auto _ : state) {
        c.restore();
        bench::replay(calls);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the replay drew another picture");
}
BENCHMARK(BM_ExpandCrowdedFloor)->Unit(benchmark::kMicrosecond);

// The expansion draws onto the screen as it stands: its pixels are written
// over it, with no clear.
void BM_ExpandCrowdedPixelsFloor(benchmark::State& state) {
    setup();
    const Crowded c = crowded();
    pc::cleardevice();
    navik::add_to_list(300, 14);
    const uint64_t want = bench::surface_hash();
    if (bench::lit_pixels() < 500) return state.SkipWithError("the expansion drew almost nothing");
    const bench::StoredPicture picture;
    for (auto _ : state) {
        c.restore();
        picture.draw(false);
        benchmark::ClobberMemory();
    }
    if (bench::surface_hash() != want) state.SkipWithError("the stored picture is another");
}
BENCHMARK(BM_ExpandCrowdedPixelsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
