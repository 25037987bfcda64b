// Speed of pairex on a game where all 1000 sectors have a port, beside its
// floor: reading the same two files whole. The whole process against cat
// of the two files is measured from the shell (see the README).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_util.h"
#include "data/records.h"
#include "pairex/pairex.h"
#include "platform/dosfile.h"

namespace {

// Every sector has a port (the numbers cycle through the 399 that are read)
// and two to six warps spread over the universe.
void write_game() {
    std::vector<uint8_t> sec(1001 * game::kSecBytes, 0);
    for (int s = 1; s <= 1000; ++s) {
        game::sec r{};
        const int n = 2 + s % 5;
        for (int k = 0; k < n; ++k) r.Warp_to[k] = int16_t((s * 37 + k * 211 + k * k * 17) % 1000 + 1);
        r.Ports[0] = int16_t((s - 1) % 399 + 1);
        game::encode_sec(r, &sec[size_t(s) * game::kSecBytes]);
    }
    bench::write_bytes("full.sec", sec);
    std::vector<uint8_t> prt(size_t(game::port_offset(400)), 0);
    game::put_i16(prt.data(), 399);
    for (int p = 1; p <= 399; ++p) {
        game::port r{};
        r.Class = int16_t((p * 5 + 1) % 7);
        game::encode_port(r, &prt[size_t(game::port_offset(p))]);
    }
    bench::write_bytes("full.prt", prt);
    bench::write_bytes("Gamename", {'f', 'u', 'l', 'l', 0, 0, 0, 0});
}

size_t read_whole(const char* name, std::vector<uint8_t>& buf) {
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return 0;
    const size_t n = pc::dos_fread(buf.data(), 1, buf.size(), f);
    pc::dos_fclose(f);
    return n;
}

size_t count_entries(const std::string& out) {
    size_t n = 0;
    for (char c : out) n += c == ':';
    return n;
}

void BM_Pairex(benchmark::State& state) {
    bench::BenchDir dir;
    write_game();
    std::string out, err;
    for (auto _ : state) {
        out.clear();
        err.clear();
        benchmark::DoNotOptimize(pairex::run(out, err));
    }
    if (!err.empty()) return state.SkipWithError(err.c_str());
    if (count_entries(out) < 100) state.SkipWithError("pairex listed almost no pairs");
}
BENCHMARK(BM_Pairex)->Unit(benchmark::kMicrosecond);

void BM_PairexFloor(benchmark::State& state) {
    bench::BenchDir dir;
    write_game();
    std::vector<uint8_t> buf(1 << 17);
    size_t got = 0;
    for (auto _ : state) {
        got = read_whole("full.prt", buf) + read_whole("full.sec", buf);
        benchmark::DoNotOptimize(buf.data());
    }
    if (got != size_t(game::port_offset(400)) + 1001 * game::kSecBytes)
        state.SkipWithError("the files read short");
}
BENCHMARK(BM_PairexFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
