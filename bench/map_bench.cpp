// Speed of the full redraw of a crowded map and of the expansion of a
// sector, each beside two floors: the same recorded drawing calls replayed
// with no bookkeeping, and the finished picture's pixels written straight.
// Each checks once that it drew what its floors draw.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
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

int cell_sector(int X, int Y) { return X * 15 + Y + 1; }
unsigned mix(unsigned a, unsigned b) {
    unsigned x = a * 1009u + b;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}
// About one cell in eleven holds a sector never visited.
bool unknown_cell(int X, int Y) { return (X * 7 + Y * 3) % 11 == 0; }
// Sectors off the grid that some grid sectors warp to.
int off_grid_target(int s) { return 400 + s; }

// A crowded game: sectors 1 to 225 fill the grid, about one in eleven of them
// unknown. Neighbours on the hexagon are joined for two pairs in three, two
// of seven of those pairs one way only (so about one warp in six is one-way);
// every fifth sector also warps off the grid. Every known sector has a port of
// one of the classes 0 to 6. Sectors 300 to 306 are for the expansion: 300
// warps to the other six.
void write_game() {
    std::vector<game::sec> recs(1001);
    // The hexagon neighbours of a cell on an even row are not symmetric, so
    // the pairs are gathered first, each once, and then given their warps.
    std::vector<std::vector<int>> warps(226);
    auto join = [&](int a, int b) {
        for (int w : warps[size_t(a)])
            if (w == b) return;
        if (warps[size_t(a)].size() < 6) warps[size_t(a)].push_back(b);
    };
    for (int X = 0; X < 15; ++X) {
        for (int Y = 0; Y < 15; ++Y) {
            if (unknown_cell(X, Y)) continue;
            const int s = cell_sector(X, Y);
            const int DX = Y % 2;
            const int nb[6][2] = {{X + 2, Y}, {X + DX, Y + 2}, {X + DX - 2, Y + 2},
                                  {X - 2, Y}, {X + DX - 2, Y - 2}, {X + DX, Y - 2}};
            for (const auto& n : nb) {
                if (n[0] < 0 || n[0] > 14 || n[1] < 0 || n[1] > 14) continue;
                const int t = cell_sector(n[0], n[1]);
                const unsigned h = mix(s < t ? s : t, s < t ? t : s);
                if (h % 3 == 0) continue;  // not joined
                const bool known_t = !unknown_cell(n[0], n[1]);
                const bool one_way = (h >> 4) % 7 < 2;
                const bool from_low = ((h >> 8) & 1) != 0;
                if (!one_way || from_low == (s < t) || !known_t) join(s, t);
                if (known_t && (!one_way || from_low == (t < s))) join(t, s);
            }
        }
    }
    for (int s = 1; s <= 225; ++s) {
        std::vector<int>& w = warps[size_t(s)];
        if (w.empty() && !unknown_cell((s - 1) / 15, (s - 1) % 15)) w.push_back(off_grid_target(s));
        if (s % 5 == 0 && !w.empty()) {
            if (w.size() == 6) w.pop_back();
            w.push_back(off_grid_target(s));
        }
        game::sec& r = recs[size_t(s)];
        for (size_t k = 0; k < w.size(); ++k) r.Warp_to[k] = int16_t(w[k]);
        if (w.empty()) continue;
        r.Ports[0] = int16_t(s);
        r.Notes[0] = int16_t(s % 4 == 0 ? 1 : 0);
        r.Planets[0] = int16_t(s % 7 == 0 ? 1 : 0);
    }
    for (int s = 1; s <= 225; ++s) {
        if (s % 5 != 0) continue;
        game::sec& r = recs[size_t(off_grid_target(s))];
        r.Warp_to[0] = int16_t(s);
        r.Ports[0] = int16_t(226 + s / 5);
    }
    for (int s = 300; s <= 306; ++s) {
        game::sec& r = recs[size_t(s)];
        if (s == 300)
            for (int k = 0; k < 6; ++k) r.Warp_to[k] = int16_t(301 + k);
        else
            r.Warp_to[0] = 300;
        r.Ports[0] = int16_t(s - 299);
    }
    std::vector<uint8_t> sec(1001 * game::kSecBytes, 0);
    for (int s = 0; s <= 1000; ++s) game::encode_sec(recs[size_t(s)], &sec[size_t(s) * game::kSecBytes]);
    bench::write_bytes("bench.sec", sec);
    const int ports = 226 + 45;
    std::vector<uint8_t> prt(2 + game::kPortBytes * size_t(ports + 1), 0);
    game::put_i16(prt.data(), int16_t(ports));
    for (int p = 1; p <= ports; ++p) {
        game::port r{};
        r.Class = int16_t((p * 5 + 3) % 7);
        std::snprintf(r.Name, sizeof r.Name, "P%d", p);
        game::encode_port(r, &prt[size_t(game::port_offset(p))]);
    }
    bench::write_bytes("bench.prt", prt);
}

struct Setup {
    bench::BenchDir dir;
    Setup() {
        write_game();
        pc::reset_machine();
        navik::reset_program_state();
        navik::Data = pc::dos_fopen("bench.sec", "rb");
        navik::Ports = pc::dos_fopen("bench.prt", "rb");
        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
        pc::setlinestyle(0, 0, 3);
    }
    ~Setup() { pc::dos_fcloseall(); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void fill_grid() {
    navik::empty_cache();
    for (auto& e : navik::List) e = {9999, 0, 0};
    navik::L_Count = 0;
    for (int X = 0; X < 15; ++X) {
        for (int Y = 0; Y < 15; ++Y) {
            const int s = cell_sector(X, Y);
            if (unknown_cell(X, Y)) {
                navik::Display[X][Y] = int16_t(s + 1000);
                continue;
            }
            navik::Display[X][Y] = int16_t(s);
            navik::List[navik::L_Count++] = {int16_t(navik::find_sector(s)), int16_t(X), int16_t(Y)};
        }
    }
}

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
