// Speed of the machine side: the seek-and-read pairs of a map redraw on a
// game file, outside and inside a read pass; a scripted run that reads a
// long burst of typed keys; and a child asking for a line while mouse
// events are queued before it; each beside its floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "platform/command.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/script/script_run.h"

extern char** environ;

namespace {

constexpr int kRec = 65;

std::vector<uint8_t> record_bytes() {
    std::vector<uint8_t> bytes(1001 * kRec);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

long offset(int i) { return static_cast<long>((i * 337) % 1000 + 1) * kRec; }

// The records in a game file of a folder of its own.
struct RecordFile {
    bench::BenchDir dir;
    const std::vector<uint8_t> bytes = record_bytes();
    RecordFile() {
        FILE* f = std::fopen("BENCH.SEC", "wb");
        if (!f) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The hash every run must give.
    uint64_t want() const {
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 3000; ++i) h = bench::fnv1a(&bytes[size_t(offset(i))], 2, h);
        return h;
    }
};

// A hash of the 3000 records that get(i, rec) reads into rec.
template <class Get>
uint64_t hash_pairs(Get get) {
    uint8_t rec[kRec];
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < 3000; ++i) {
        get(i, rec);
        h = bench::fnv1a(rec, 2, h);
    }
    return h;
}

void seek_read(pc::DosFile* d, int i, uint8_t* rec) {
    pc::dos_fseek(d, offset(i), 0);
    pc::dos_fread(rec, kRec, 1, d);
}

// About as many pairs as a full redraw of a crowded map did before it kept
// what it read, each reading what the disk holds then (the file found by its
// name again, then its record); the result is a hash of every record read.
void BM_SeekRead(benchmark::State& state) {
    const RecordFile file;
    pc::DosFile* d = pc::dos_fopen("bench.sec", "rb");
    if (!d) return state.SkipWithError("no file");
    uint64_t h = 0;
    for (auto _ : state) h = hash_pairs([&](int i, uint8_t* rec) { seek_read(d, i, rec); });
    pc::dos_fclose(d);
    if (h != file.want()) state.SkipWithError("the reads gave other bytes");
}
BENCHMARK(BM_SeekRead);

// The floor: one pread of each record from a file kept open.
void BM_SeekReadFloor(benchmark::State& state) {
    const RecordFile file;
    const int fd = ::open("BENCH.SEC", O_RDONLY);
    if (fd < 0) return state.SkipWithError("no file");
    uint64_t h = 0;
    for (auto _ : state)
        h = hash_pairs([&](int i, uint8_t* rec) {
            if (::pread(fd, rec, kRec, offset(i)) != kRec) std::abort();
        });
    ::close(fd);
    if (h != file.want()) state.SkipWithError("the reads gave other bytes");
}
BENCHMARK(BM_SeekReadFloor);

// The same pairs in a read pass, as a redraw makes them: each block of the
// file read once.
void BM_SeekReadInPass(benchmark::State& state) {
    const RecordFile file;
    pc::DosFile* d = pc::dos_fopen("bench.sec", "rb");
    if (!d) return state.SkipWithError("no file");
    uint64_t h = 0;
    for (auto _ : state) {
        const pc::dos_read_pass pass;
        h = hash_pairs([&](int i, uint8_t* rec) { seek_read(d, i, rec); });
    }
    pc::dos_fclose(d);
    if (h != file.want()) state.SkipWithError("the reads gave other bytes");
}
BENCHMARK(BM_SeekReadInPass);

// Its floor: the file read whole once, the records copied out of memory.
void BM_SeekReadInPassFloor(benchmark::State& state) {
    const RecordFile file;
    const int fd = ::open("BENCH.SEC", O_RDONLY);
    if (fd < 0) return state.SkipWithError("no file");
    std::vector<uint8_t> whole(file.bytes.size());
    uint64_t h = 0;
    for (auto _ : state) {
        if (::pread(fd, whole.data(), whole.size(), 0) != static_cast<ssize_t>(whole.size())) std::abort();
        h = hash_pairs([&](int i, uint8_t* rec) {
            std::memcpy(rec, &whole[size_t(offset(i))], kRec);
            benchmark::DoNotOptimize(rec);
        });
    }
    ::close(fd);
    if (h != file.want()) state.SkipWithError("the reads gave other bytes");
}
BENCHMARK(BM_SeekReadInPassFloor);

constexpr int kLines = 100;
const char kTyped[] = "type the quick brown fox";
constexpr int kKeysPerLine = sizeof kTyped - 1 - 5 + 1;  // the text and Enter
int Keys_Read = 0;
uint64_t Keys_Hash = 0;

int count_keys() {
    for (;;) {
        const uint16_t k = pc::bios_key_read();
        ++Keys_Read;
        Keys_Hash = bench::fnv1a(&k, sizeof k, Keys_Hash);
    }
}

std::string typing_script() {
    std::string s;
    for (int i = 0; i < kLines; ++i) s += std::string(kTyped) + "\n+10 key Enter\n";
    return s;
}

void BM_ScriptedTyping(benchmark::State& state) {
    pc::script::RunOptions o;
    o.script_text = typing_script();
    for (auto _ : state) {
        Keys_Read = 0;
        Keys_Hash = 1469598103934665603ull;
        benchmark::DoNotOptimize(pc::script::run_scripted(count_keys, o).virtual_ms);
    }
    if (Keys_Read != kLines * kKeysPerLine) state.SkipWithError("the run read another number of keys");
}
BENCHMARK(BM_ScriptedTyping);

// The floor: the script read onto a machine's timeline, and the same key
// codes pushed into the keyboard queue and read back, without running the
// program on the machine.
void BM_ScriptedTypingFloor(benchmark::State& state) {
    std::vector<uint16_t> codes;
    for (int i = 0; i < kLines; ++i) {
        for (const char* p = kTyped + 5; *p; ++p) codes.push_back(pc::key_code_for_char(*p));
        codes.push_back(pc::key::Enter);
    }
    const std::string script = typing_script();
    pc::key_reset();
    uint64_t h = 0;
    for (auto _ : state) {
        pc::script::RunOptions o;
        pc::script::Machine machine(o);
        std::string error;
        if (!machine.add_script(script, error)) return state.SkipWithError(error.c_str());
        h = 1469598103934665603ull;
        for (uint16_t c : codes) {
            pc::key_push(c);
            uint16_t k = 0;
            pc::key_pop(k);
            h = bench::fnv1a(&k, sizeof k, h);
        }
    }
    // The scripted run must have read exactly these keys.
    Keys_Hash = 1469598103934665603ull;
    Keys_Read = 0;
    pc::script::RunOptions o;
    o.script_text = typing_script();
    pc::script::run_scripted(count_keys, o);
    if (Keys_Hash != h) state.SkipWithError("the scripted run read other keys");
}
BENCHMARK(BM_ScriptedTypingFloor);

}  // namespace

namespace {

// A child that asks for a line while 200 clicks are queued before it; the
// real time of a run with a child follows its keys, not its mouse events.
// Real time, as the child's own work is no CPU time of ours.
constexpr int kQueuedClicks = 200;
int Child_Status = -1;

int run_echo_child() {
    Child_Status = pc::dos_system("child_probe echo");
    return 0;
}

void child_run(benchmark::State& state, int clicks) {
    std::string script;
    for (int i = 0; i < clicks; ++i) script += "click left 10 10\n";
    script += "type hi\nkey Enter\n";
    pc::script::RunOptions o;
    o.script_text = script;
    for (auto _ : state) {
        Child_Status = -1;
        benchmark::DoNotOptimize(pc::script::run_scripted(run_echo_child, o).virtual_ms);
        if (Child_Status != 0) return state.SkipWithError("the child did not get its line");
    }
}

void BM_ChildWithQueuedClicks(benchmark::State& state) { child_run(state, kQueuedClicks); }
BENCHMARK(BM_ChildWithQueuedClicks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same child given the same line, with no clicks queued.
void BM_ChildWithQueuedClicksFloor(benchmark::State& state) { child_run(state, 0); }
BENCHMARK(BM_ChildWithQueuedClicksFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// What starting the child costs at all: the same program started straight,
// beside navik-bench, with nothing to read, and waited for.
void BM_ChildWithQueuedClicksStartFloor(benchmark::State& state) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return state.SkipWithError("no path of the benchmark");
    self[n] = 0;
    std::string probe = self;
    probe = probe.substr(0, probe.rfind('/') + 1) + "child_probe";
    char* argv[] = {probe.data(), const_cast<char*>("print"), const_cast<char*>("hi"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int st = 0;
        if (posix_spawn(&pid, probe.c_str(), &quiet, nullptr, argv, environ) != 0 ||
            waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
            state.SkipWithError("the child did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_ChildWithQueuedClicksStartFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
