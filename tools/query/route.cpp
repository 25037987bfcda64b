// navik-query route A B: the shortest route between two sectors.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "routes/graph.h"
#include "verbs.h"

namespace query {

int route(const std::vector<std::string>& words) {
    Words w;
    std::vector<Option> takes = {{"--game", true}, {"--json", false}};
    // The range is valid only because both calls return a reference to the same vector.
    takes.insert(takes.end(), avoid_options().begin(), avoid_options().end());
    if (!split("route", words, takes, w)) return 2;
    if (w.plain.size() != 2) return usage_error("route", "needs two sector numbers");
    int from, to;
    // The conditional picks the variable itself, so sector_number fills from on the first pass and
    // to on the second; both are set once the loop ends.
    for (int i = 0; i < 2; ++i)
        if (!sector_number(w.plain[size_t(i)], i == 0 ? from : to))
            return usage_error("route", "not a sector number (1 to 1000): " + w.plain[size_t(i)]);
    routes::Avoid avoid;
    bool avoiding;
    if (int s = read_avoid("route", w, avoid, avoiding); s >= 0) return s;
    routes::Graph g;
    if (int s = read_graph(w, g); s >= 0) return s;
    const routes::RouteAround around = routes::route_around(g, from, to, avoid);
    const std::vector<int>& r = around.route;
    if (w.has("--json")) {
        // Both keys start as null and stay in the document when there is no route; ordered_json
        // prints keys in the order they were added.
        nlohmann::ordered_json j = {{"from", from}, {"to", to}, {"route", nullptr}, {"warps", nullptr}};
        if (!r.empty()) {
            j["route"] = r;
            // A route of five sectors is four warps. The empty test above also keeps the unsigned
            // size() - 1 from wrapping.
            j["warps"] = r.size() - 1;
        }
        if (avoiding) {
            j["avoided"] = around.avoided;
            j["through"] = around.through;
        }
        std::printf("%s\n", j.dump().c_str());
    } else if (r.empty()) {
        std::printf("No known route from %d to %d\n", from, to);
    } else {
        std::printf("%s  (%s)\n", routes::route_text(r).c_str(),
                    routes::route_note(around, "sector", "avoided sector").c_str());
    }
    // No route gives 1 with --json too, after the document is printed.
    return r.empty() ? 1 : 0;
}

}  // namespace query
