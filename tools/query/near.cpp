// navik-query near A --class N | --unexplored | --planet | --golden: the
// nearest sectors of a kind.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "routes/graph.h"
#include "verbs.h"

namespace query {

// Searches outward from one sector for the nearest ones of a single kind. The command line is
// settled first: the start, exactly one kind, and the count. Then read_avoid and read_graph supply
// the sectors to keep out of and the warps, and routes::nearest does the search. The finds are
// printed as lines or as one JSON value, and none gives status 1.
int near(const std::vector<std::string>& words) {
    Words w;
    std::vector<Option> takes = {{"--class", true}, {"--unexplored", false}, {"--planet", false},
                                 {"--golden", false}, {"--count", true}, {"--game", true}, {"--json", false}};
    takes.insert(takes.end(), avoid_options().begin(), avoid_options().end());
    if (!split("near", words, takes, w)) return 2;
    int from;
    if (w.plain.size() != 1) return usage_error("near", "needs one sector number");
    if (!sector_number(w.plain[0], from))
        return usage_error("near", "not a sector number (1 to 1000): " + w.plain[0]);

    // Only a starting value; the check on kinds below makes sure an option has replaced it before
    // the search.
    routes::Target target{routes::Want::Class};
    std::string kind;
    int kinds = 0;
    if (w.has("--class")) {
        const std::string& c = w.options["--class"];
        if (c.size() != 1 || c[0] < '0' || c[0] > '9')
            return usage_error("near", "--class takes a digit 0 to 9, not " + c);
        target = {routes::Want::Class, c[0] - '0'};
        kind = "class " + c;
        ++kinds;
    }
    const struct {
        const char* option;
        routes::Want want;
        const char* kind;
    } flags[] = {{"--unexplored", routes::Want::Unexplored, "unexplored"},
                 {"--planet", routes::Want::Planet, "planet"},
                 {"--golden", routes::Want::Golden, "golden"}};
    // A later option overwrites target and kind, which does no harm because kinds then passes 1
    // and the command line is refused: "--class 3 --planet" counts 2.
    for (const auto& f : flags) {
        if (!w.has(f.option)) continue;
        target = {f.want};
        kind = f.kind;
        ++kinds;
    }
    if (kinds != 1)
        return usage_error("near", std::string(kinds ? "takes only one" : "needs one") +
                                       " of --class N, --unexplored, --planet, --golden");
    int count = 5;
    if (w.has("--count")) {
        const std::string& k = w.options["--count"];
        // whole_number lets 0 through, so the lower bound is tested here; its four digits set the
        // upper one, 9999.
        if (!whole_number(k, count) || count < 1)
            return usage_error("near", "--count takes a number 1 to 9999, not " + k);
    }

    routes::Avoid avoid;
    bool avoiding;
    // Comes before the graph is read, so a bad --avoid list is refused without opening the game.
    if (int s = read_avoid("near", w, avoid, avoiding); s >= 0) return s;
    routes::Graph g;
    if (int s = read_graph(w, g); s >= 0) return s;
    const std::vector<routes::Find> finds = routes::nearest(g, from, target, count, avoid);
    if (w.has("--json")) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const routes::Find& f : finds)
            list.push_back({{"sector", f.sector}, {"warps", f.warps}, {"route", f.route}});
        // Cuts the digit off "class 7" to give "class", as it has a field of its own below.
        // "planet" has no blank, so find gives npos and substr keeps the whole word.
        nlohmann::ordered_json j = {{"from", from}, {"kind", kind.substr(0, kind.find(' '))}};
        if (target.want == routes::Want::Class) j["class"] = target.port_class;
        j["finds"] = list;
        std::printf("%s\n", j.dump().c_str());
    } else if (finds.empty()) {
        std::printf("No %s sector known to be reachable from %d\n", kind.c_str(), from);
    } else {
        for (const routes::Find& f : finds)
            std::printf("%d  %s  %s\n", f.sector, routes::warps_text(f.warps).c_str(),
                        routes::route_text(f.route).c_str());
    }
    return finds.empty() ? 1 : 0;
}

}  // namespace query
