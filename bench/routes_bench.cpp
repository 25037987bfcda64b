// Speed of the shortest route over a game of 1000 known sectors, beside its
// floor: a plain breadth-first search from the start over the same warps,
// which finds the distance but no route and no order among equals. And
// navik-query's route and near from the stress game's files, beside a plain
// search that reads the same two files whole and walks their warps.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "bench_util.h"
#include "demogen/universe.h"
#include "plain_search.h"
#include "platform/dosfile.h"
#include "routes/graph.h"

namespace {

// Every sector known, with two to six warps spread over the universe.
const routes::Graph& universe() {
    static const routes::Graph g = [] {
        std::vector<game::sec> records(routes::kSectors);
        for (int s = 1; s < routes::kSectors; ++s) {
            const int n = 2 + s % 5;
            for (int k = 0; k < n; ++k)
                records[size_t(s)].Warp_to[k] = int16_t((s * 37 + k * 211 + k * k * 17) % 1000 + 1);
        }
        return routes::build_graph(records, {});
    }();
    return g;
}

// The start and the sector farthest from it.
constexpr int kFrom = 1;
int farthest() {
    const auto d = routes::distances_from(universe(), kFrom);
    int far = kFrom;
    for (int s = 1; s < routes::kSectors; ++s)
        if (d[size_t(s)] > d[size_t(far)]) far = s;
    return far;
}

int plain_bfs(const routes::Graph& g, int from, int to) {
    std::array<int, routes::kSectors> dist;
    dist.fill(-1);
    std::array<int16_t, routes::kSectors> queue;
    int head = 0, tail = 0;
    dist[size_t(from)] = 0;
    queue[size_t(tail++)] = int16_t(from);
    while (head < tail) {
        const int s = queue[size_t(head++)];
        if (s == to) break;
        for (int16_t t : g.out[size_t(s)])
            if (dist[size_t(t)] < 0) {
                dist[size_t(t)] = dist[size_t(s)] + 1;
                queue[size_t(tail++)] = t;
            }
    }
    return dist[size_t(to)];
}

void BM_ShortestRoute(benchmark::State& state) {
    const routes::Graph& g = universe();
    const int to = farthest();
    std::vector<int> route;
    for (auto _ : state) {
        route = routes::shortest_route(g, kFrom, to);
        benchmark::DoNotOptimize(route.data());
    }
    if (int(route.size()) - 1 != plain_bfs(g, kFrom, to) || route.size() < 4)
        state.SkipWithError("the route is not as long as the floor's distance");
}
BENCHMARK(BM_ShortestRoute)->Unit(benchmark::kMicrosecond);

void BM_ShortestRouteFloor(benchmark::State& state) {
    const routes::Graph& g = universe();
    const int to = farthest();
    int d = 0;
    for (auto _ : state) {
        d = plain_bfs(g, kFrom, to);
        benchmark::DoNotOptimize(d);
    }
    if (d < 3) state.SkipWithError("the floor found no far sector");
}
BENCHMARK(BM_ShortestRouteFloor)->Unit(benchmark::kMicrosecond);

// The stress game's files in a folder of the benchmark's own.
struct StressGame {
    bench::BenchDir dir;
    StressGame() {
        demogen::Options o;
        o.name = "full";
        o.full = true;
        if (!demogen::write_game(demogen::generate(o), o.name)) std::abort();
    }
};

static_assert(plain::kSectors == routes::kSectors && plain::kSecBytes == game::kSecBytes);

// The floor of a question over the files (plain_search.h): the warps to the
// far sector.
int plain_search_from_files(int from, int to) {
    const std::vector<uint8_t> sec = plain::whole_file("full.sec");
    const std::vector<uint8_t> prt = plain::whole_file("full.prt");
    benchmark::DoNotOptimize(prt.data());
    plain::Reach r;
    plain::search(sec, from, r);
    return r.dist[size_t(to)];
}

// The graph as navik-query reads it: the two files opened by their DOS names.
routes::Graph query_graph() {
    pc::DosFile* sec = pc::dos_fopen("full.sec", "rb");
    pc::DosFile* prt = pc::dos_fopen("full.prt", "rb");
    routes::Graph g = routes::read_graph(sec, prt);
    pc::dos_fclose(sec);
    pc::dos_fclose(prt);
    return g;
}

// The sector farthest from sector 1 in the stress game.
int far_in_stress_game() {
    const auto d = routes::distances_from(query_graph(), 1);
    int far = 1;
    for (int s = 1; s < routes::kSectors; ++s)
        if (d[size_t(s)] > d[size_t(far)]) far = s;
    return far;
}

void BM_QueryRoute(benchmark::State& state) {
    const StressGame game;
    const int to = far_in_stress_game();
    std::vector<int> route;
    for (auto _ : state) {
        route = routes::shortest_route(query_graph(), 1, to);
        benchmark::DoNotOptimize(route.data());
    }
    if (route.size() < 3 || int(route.size()) - 1 != plain_search_from_files(1, to))
        state.SkipWithError("the route is not as long as the floor's distance");
}
BENCHMARK(BM_QueryRoute)->Unit(benchmark::kMicrosecond);

// The floor of route and near alike, listed under each one's name beside it.
void query_floor(benchmark::State& state) {
    const StressGame game;
    const int to = far_in_stress_game();
    for (auto _ : state) benchmark::DoNotOptimize(plain_search_from_files(1, to));
}
BENCHMARK(query_floor)->Name("BM_QueryRouteFloor")->Unit(benchmark::kMicrosecond);

// The five nearest class 0 ports (navik-query near 1 --class 0): every
// sector's distance, as the floor finds them.
void BM_QueryNear(benchmark::State& state) {
    const StressGame game;
    std::vector<routes::Find> finds;
    for (auto _ : state) {
        finds = routes::nearest(query_graph(), 1, {routes::Want::Class, 0}, 5);
        benchmark::DoNotOptimize(finds.data());
    }
    if (finds.empty() || finds[0].warps != plain_search_from_files(1, finds[0].sector))
        state.SkipWithError("the nearest port is not where the floor finds it");
}
BENCHMARK(BM_QueryNear)->Unit(benchmark::kMicrosecond);

BENCHMARK(query_floor)->Name("BM_QueryNearFloor")->Unit(benchmark::kMicrosecond);

}  // namespace
