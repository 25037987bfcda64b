// The whole universe's picture on the stress game (all 1000 sectors known,
// each with a port), laid out and drawn as SVG, beside its floor: the same
// layout library laying out and drawing the same sectors and warps as a
// plain graph, without the map's cells, colours and marks.
#include <benchmark/benchmark.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <string>

#include "bench_util.h"
#include "platform/dosfile.h"
#include "routes/graph.h"
#include "stress_game.h"
#include "universe/picture.h"

namespace {

struct FullGame {
    routes::Graph graph;
    universe::Marks marks;
    FullGame() {
        bench::write_stress_game();
        pc::DosFile* sec = pc::dos_fopen("full.sec", "rb");
        pc::DosFile* prt = pc::dos_fopen("full.prt", "rb");
        graph = routes::read_graph(sec, prt);
        marks = universe::read_marks(sec, prt);
        pc::dos_fclose(sec);
        pc::dos_fclose(prt);
    }
};

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The floor: the scene's sectors and warps as a graph with no attributes.
std::string plain_picture(const universe::Scene& scene) {
    static GVC_t* gvc = gvContext();  // kept for the run, as the picture keeps its own
    Agraph_t* g = agopen(const_cast<char*>("plain"), Agdirected, nullptr);
    std::vector<Agnode_t*> nodes(routes::kSectors, nullptr);
    for (int s : scene.sectors) {
        std::string name = "s";  // appended, not "s" + string: GCC 12 at -O3 warns falsely of an overlap
        name += std::to_string(s);
        nodes[size_t(s)] = agnode(g, const_cast<char*>(name.c_str()), 1);
    }
    for (const universe::Warp& w : scene.warps) agedge(g, nodes[size_t(w.from)], nodes[size_t(w.to)], nullptr, 1);
    gvLayout(gvc, g, "sfdp");
    char* data = nullptr;
    unsigned int size = 0;
    gvRenderData(gvc, g, "svg", &data, &size);
    std::string out(data ? data : "", size);
    gvFreeRenderData(data);
    gvFreeLayout(gvc, g);
    agclose(g);
    return out;
}

void BM_UniversePicture(benchmark::State& state) {
    bench::BenchDir dir;
    FullGame game;
    std::string svg, why;
    for (auto _ : state) {
        if (!universe::draw_universe(game.graph, game.marks, {}, svg, why)) return state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(svg.data());
    }
    const universe::Scene scene = universe::scene_of(game.graph, {});
    if (count(svg, "class=\"node sector known\"") != 1000 || count(svg, "class=\"edge") != scene.warps.size())
        state.SkipWithError("the picture lacks sectors or warps");
    if (count(plain_picture(scene), "class=\"node\"") != scene.sectors.size())
        state.SkipWithError("the floor drew another graph");
}
BENCHMARK(BM_UniversePicture)->Unit(benchmark::kMillisecond);

void BM_UniversePictureFloor(benchmark::State& state) {
    bench::BenchDir dir;
    FullGame game;
    const universe::Scene scene = universe::scene_of(game.graph, {});
    std::string svg;
    for (auto _ : state) {
        svg = plain_picture(scene);
        benchmark::DoNotOptimize(svg.data());
    }
    if (count(svg, "class=\"node\"") != scene.sectors.size() || count(svg, "class=\"edge\"") != scene.warps.size())
        state.SkipWithError("the plain graph lacks sectors or warps");
}
BENCHMARK(BM_UniversePictureFloor)->Unit(benchmark::kMillisecond);

}  // namespace
