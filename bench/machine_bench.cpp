// Speed of the machine side: the seek-and-read pairs of a map redraw on a
// snapshot file, and a scripted run that reads a long burst of typed keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/script/script_run.h"

namespace {

// A folder of our own for the benchmark's files.
struct BenchDir {
    BenchDir() {
        char tmpl[] = "/tmp/navik-bench-XXXXXX";
        path = mkdtemp(tmpl);
        old = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~BenchDir() {
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
    std::filesystem::path old;
};

void BM_SnapshotSeekRead(benchmark::State& state) {
    BenchDir dir;
    std::vector<uint8_t> bytes(1001 * 65);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    FILE* f = std::fopen("BENCH.SEC", "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    pc::DosFile* d = pc::dos_fopen("bench.sec", "rb");
    if (!d) std::abort();
    uint8_t rec[65];
    unsigned sum = 0;
    for (auto _ : state) {
        // About as many pairs as a full redraw of a crowded map does.
        for (int i = 0; i < 3000; ++i) {
            pc::dos_fseek(d, static_cast<long>((i * 337) % 1000 + 1) * 65, 0);
            pc::dos_fread(rec, 65, 1, d);
            sum += rec[0];
        }
    }
    benchmark::DoNotOptimize(sum);
    pc::dos_fclose(d);
}
BENCHMARK(BM_SnapshotSeekRead);

int count_keys() {
    for (int n = 0;; ++n) pc::bios_key_read();
}

void BM_ScriptedTyping(benchmark::State& state) {
    pc::script::RunOptions o;
    for (int i = 0; i < 100; ++i) o.script_text += "type the quick brown fox\n+10 key Enter\n";
    for (auto _ : state) benchmark::DoNotOptimize(pc::script::run_scripted(count_keys, o).virtual_ms);
}
BENCHMARK(BM_ScriptedTyping);

}  // namespace
