// Speed of the full redraw of a crowded map and of the expansion of a sector.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

void write_bytes(const char* name, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// A game whose sectors 1 to 225 fill the grid, each with a port and warps to
// its hexagon neighbours (every third one one-way), plus sectors 300 to 306
// for the expansion: 300 warps to the other six.
void write_game() {
    std::vector<uint8_t> sec(1001 * game::kSecBytes, 0);
    for (int X = 0; X < 15; ++X) {
        for (int Y = 0; Y < 15; ++Y) {
            game::sec r{};
            const int s = cell_sector(X, Y);
            const int DX = Y % 2;
            const int nb[6][2] = {{X + 2, Y}, {X + DX, Y + 2}, {X + DX - 2, Y + 2},
                                  {X - 2, Y}, {X + DX - 2, Y - 2}, {X + DX, Y - 2}};
            int k = 0;
            for (const auto& n : nb) {
                if (n[0] < 0 || n[0] > 14 || n[1] < 0 || n[1] > 14) continue;
                if ((s + k) % 3 == 0 && k > 0) continue;
                r.Warp_to[k++] = int16_t(cell_sector(n[0], n[1]));
            }
            if (k == 0) r.Warp_to[k++] = int16_t(s == 1 ? 2 : 1);
            r.Ports[0] = int16_t(s);
            r.Notes[0] = int16_t(s % 4 == 0 ? 1 : 0);
            r.Planets[0] = int16_t(s % 7 == 0 ? 1 : 0);
            game::encode_sec(r, &sec[size_t(s) * game::kSecBytes]);
        }
    }
    for (int s = 300; s <= 306; ++s) {
        game::sec r{};
        if (s == 300)
            for (int k = 0; k < 6; ++k) r.Warp_to[k] = int16_t(301 + k);
        else
            r.Warp_to[0] = 300;
        r.Ports[0] = int16_t(s - 299);
        game::encode_sec(r, &sec[size_t(s) * game::kSecBytes]);
    }
    write_bytes("bench.sec", sec);
    std::vector<uint8_t> prt(2 + game::kPortBytes * 227, 0);
    game::put_i16(prt.data(), 226);
    for (int p = 1; p <= 226; ++p) {
        game::port r{};
        r.Class = int16_t(p % 6);
        std::snprintf(r.Name, sizeof r.Name, "P%d", p);
        game::encode_port(r, &prt[size_t(game::port_offset(p))]);
    }
    write_bytes("bench.prt", prt);
}

struct Setup {
    std::string dir = (std::filesystem::temp_directory_path() / "navik-bench-XXXXXX").string();
    std::filesystem::path old = std::filesystem::current_path();
    Setup() {
        if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
        write_game();
        pc::reset_machine();
        navik::reset_program_state();
        navik::Data = pc::dos_fopen("bench.sec", "rb");
        navik::Ports = pc::dos_fopen("bench.prt", "rb");
        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
        pc::setlinestyle(0, 0, 3);
    }
    ~Setup() {
        pc::dos_fcloseall();
        std::remove("bench.sec");
        std::remove("bench.prt");
        std::filesystem::current_path(old);
        rmdir(dir.c_str());
    }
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
            navik::Display[X][Y] = int16_t(s);
            navik::List[navik::L_Count++] = {int16_t(navik::find_sector(s)), int16_t(X), int16_t(Y)};
        }
    }
}

void BM_RefreshFullGrid(benchmark::State& state) {
    setup();
    fill_grid();
    if (*navik::check_model() != 0) state.SkipWithError(navik::check_model());
    for (auto _ : state) {
        navik::refresh();
        benchmark::DoNotOptimize(pc::video().pixels[148][160]);
    }
}
BENCHMARK(BM_RefreshFullGrid)->Unit(benchmark::kMicrosecond);

// A new map around sector 300: six targets placed, loaded and drawn.
void BM_ExpandStartSector(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        navik::start_layout(300);
        benchmark::DoNotOptimize(navik::L_Count);
    }
    if (navik::L_Count != 7) state.SkipWithError("start sector not expanded");
}
BENCHMARK(BM_ExpandStartSector)->Unit(benchmark::kMicrosecond);

// Growing around a sector in a crowded grid: six targets found by the
// widening search, the model put back after each run.
void BM_ExpandCrowded(benchmark::State& state) {
    setup();
    fill_grid();
    // Make room: sector 300 in the middle, the ring beyond radius 4 empty.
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
    int16_t display[15][15];
    navik::spots list[navik::kListSize];
    std::memcpy(display, navik::Display, sizeof display);
    std::memcpy(list, navik::List, sizeof list);
    const int16_t count = navik::L_Count;
    for (int s = 301; s <= 306; ++s) navik::find_sector(s);  // cache warm, as after a first run
    for (auto _ : state) {
        std::memcpy(navik::Display, display, sizeof display);
        std::memcpy(navik::List, list, sizeof list);
        navik::L_Count = count;
        benchmark::DoNotOptimize(navik::add_to_list(300, 14));
    }
    if (*navik::check_model() != 0) state.SkipWithError(navik::check_model());
}
BENCHMARK(BM_ExpandCrowded)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark main lives in one file of bench/ (all of them form one program).
