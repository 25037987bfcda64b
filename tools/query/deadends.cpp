// navik-query deadends: the sectors with one way in and out.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "routes/graph.h"
#include "verbs.h"

namespace query {

// Loads the warp graph through read_graph, has routes::dead_ends search it, and prints each find
// with its one neighbour, as lines or as one JSON value. The words are checked before any file is
// opened.
int deadends(const std::vector<std::string>& words) {
    Words w;
    if (!split("deadends", words, {{"--game", true}, {"--json", false}}, w)) return 2;
    if (!w.plain.empty()) return usage_error("deadends", "takes no sector numbers");
    routes::Graph g;
    if (int s = read_graph(w, g); s >= 0) return s;
    const std::vector<routes::DeadEnd> ends = routes::dead_ends(g);
    if (w.has("--json")) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const routes::DeadEnd& e : ends)
            list.push_back({{"sector", e.sector}, {"neighbour", e.neighbour}});
        std::printf("%s\n", nlohmann::ordered_json{{"deadends", list}}.dump().c_str());
    } else if (ends.empty()) {
        std::printf("No dead ends known\n");
    } else {
        for (const routes::DeadEnd& e : ends) std::printf("%d > %d\n", e.sector, e.neighbour);
    }
    // Finding none is status 1 in both forms; with --json an empty list is still printed.
    return ends.empty() ? 1 : 0;
}

}  // namespace query
