// The crowded map of the redraw benchmarks: a game whose sectors fill the
// whole grid, written into a folder of the benchmark's own, and the grid
// filled with it. The desktop's benchmarks and the page's use it alike.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "data/cache.h"
#include "data/records.h"
#include "data/startup.h"
#include "map/model.h"
#include "platform/dosfile.h"
#include "platform/program.h"
#include "platform/video.h"

namespace crowded {

inline int cell_sector(int X, int Y) { return X * 15 + Y + 1; }
inline unsigned mix(unsigned a, unsigned b) {
    unsigned x = a * 1009u + b;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}
// About one cell in eleven holds a sector never visited.
inline bool unknown_cell(int X, int Y) { return (X * 7 + Y * 3) % 11 == 0; }
// Sectors off the grid that some grid sectors warp to.
inline int off_grid_target(int s) { return 400 + s; }

// A crowded game: sectors 1 to 225 fill the grid, about one in eleven of them
// unknown. Neighbours on the hexagon are joined for two pairs in three, two
// of seven of those pairs one way only (so about one warp in six is one-way);
// every fifth sector also warps off the grid. Every known sector has a port of
// one of the classes 0 to 6. Sectors 300 to 306 are for the expansion: 300
// warps to the other six.
inline void write_game() {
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

inline Setup& setup() {
    static Setup s;
    return s;
}

inline void fill_grid() {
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

}  // namespace crowded
