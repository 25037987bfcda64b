// Speed of the shortest route over a game of 1000 known sectors, beside its
// floor: a plain breadth-first search from the start over the same warps,
// which finds the distance but no route and no order among equals.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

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

}  // namespace
