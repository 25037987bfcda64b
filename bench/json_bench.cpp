// The game document read back: import of the full demo game's export beside
// its floor, the same text parsed into a tree and nothing more; and a hostile
// object of 200,000 keys, refused, beside one pass over its text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "bench_util.h"
#include "stress_game.h"
#include "universe/game_files.h"
#include "universe/game_json.h"

namespace {

// Holds the stress game both as its files and as the JSON exported from them, so an import of the
// text can be compared with what it came from.
struct FullDocument {
    universe::GameFiles files;
    std::string text;
    FullDocument() {
        // Must come before the game is written, as files go into the current folder. It ends with
        // the constructor; only the copies in memory stay.
        bench::BenchDir dir;
        bench::write_stress_game();
        std::string why;
        if (!universe::read_game_files("full", files, why)) std::abort();
        text = universe::export_json(files);
    }
};

// Built on the first call and then shared, so the export is paid for before a timed loop starts.
const FullDocument& full() {
    static const FullDocument d;
    return d;
}

void BM_ImportDocument(benchmark::State& state) {
    const FullDocument& d = full();
    universe::GameFiles out;
    universe::Refusal why;
    // One untimed import must succeed and give back the same sec and plt; the loop then reuses the
    // filled out.
    if (!universe::import_json(d.text, "full", out, why) || out.sec != d.files.sec || out.plt != d.files.plt)
        std::abort();
    for (auto _ : state) {
        universe::import_json(d.text, "full", out, why);
        benchmark::DoNotOptimize(out.sec.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_ImportDocument)->Unit(benchmark::kMillisecond);

void BM_ImportDocumentFloor(benchmark::State& state) {
    const FullDocument& d = full();
    // A missing "sectors" key becomes null under operator[], and null counts as empty, so either
    // case aborts.
    if (nlohmann::ordered_json::parse(d.text)["sectors"].empty()) std::abort();
    for (auto _ : state) {
        // The tree lives for one iteration, so freeing it is timed too.
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(d.text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.text.size()));
}
BENCHMARK(BM_ImportDocumentFloor)->Unit(benchmark::kMillisecond);

std::string wide_object() {
    std::string s = "{\"format\":1";
    // Every piece brings its own leading comma, which works because "format" comes first:
    // {"format":1,"k0":0,"k1":0 and so on to k199999, all keys distinct.
    for (int i = 0; i < 200000; ++i) s += ",\"k" + std::to_string(i) + "\":0";
    return s + "}";
}

void BM_ImportWideObject(benchmark::State& state) {
    static const std::string text = wide_object();
    universe::GameFiles out;
    universe::Refusal why;
    // The refusal must mention "fields"; one for another reason would mean the loop times a
    // different path.
    if (universe::import_json(text, "wide", out, why) || why.reason.find("fields") == std::string::npos) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(universe::import_json(text, "wide", out, why));
}
BENCHMARK(BM_ImportWideObject)->Unit(benchmark::kMillisecond);

// The floor: one pass of the parser over the whole text, keeping nothing.
struct Nothing : nlohmann::json_sax<nlohmann::json> {
    // True tells the parser to go on; false from a callback would end the pass early.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // False here makes sax_parse return false, which the check before the timed loop turns into an
    // abort.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void BM_ImportWideObjectFloor(benchmark::State& state) {
    static const std::string text = wide_object();
    Nothing nothing;
    if (!nlohmann::json::sax_parse(text, &nothing)) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::sax_parse(text, &nothing));
}
BENCHMARK(BM_ImportWideObjectFloor)->Unit(benchmark::kMillisecond);

}  // namespace
