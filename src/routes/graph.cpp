// Breadth-first answers over the warp graph of one game.
#include "routes/graph.h"

#include <algorithm>

#include "platform/dosfile.h"

namespace routes {

namespace {

// The class of port P as its record says; false when P names no record.
bool class_of_port(const std::vector<int>& port_classes, int P, int& Class) {
    // Port 0 is refused along with negatives, so the entry at index 0 of the table is never used
    // as a class.
    if (P <= 0 || size_t(P) >= port_classes.size()) return false;
    Class = port_classes[size_t(P)];
    return true;
}

const Avoid kAvoidNone{};

// Breadth first along out (forward) or in (backward) from start; an avoided
// sector is reached but not gone through.
std::array<int, kSectors> breadth_first(const Graph& g, int start, bool forward,
                                        const Avoid& avoid = kAvoidNone) {
    std::array<int, kSectors> dist;
    dist.fill(-1);
    if (!game::valid_sector(start)) return dist;
    std::array<int16_t, kSectors> queue;
    int head = 0, tail = 0;
    dist[size_t(start)] = 0;
    queue[size_t(tail++)] = int16_t(start);
    while (head < tail) {
        const int s = queue[size_t(head++)];
        if (s != start && avoid[size_t(s)]) continue;
        for (int16_t t : forward ? g.out[size_t(s)] : g.in[size_t(s)]) {
            if (dist[size_t(t)] >= 0) continue;
            dist[size_t(t)] = dist[size_t(s)] + 1;
            queue[size_t(tail++)] = t;
        }
    }
    return dist;
}

bool wanted(const Graph& g, int s, Target t) {
    switch (t.want) {
    case Want::Class: return g.port_class[size_t(s)] == t.port_class;
    case Want::Unexplored: return !g.known[size_t(s)];
    case Want::Planet: return g.planet[size_t(s)];
    case Want::Golden: return g.golden[size_t(s)];
    }
    return false;
}

}  // namespace

Graph build_graph(const std::vector<game::sec>& records, const std::vector<int>& port_classes) {
    Graph g;
    g.port_class.fill(kNoClass);
    auto record = [&](int s) -> const game::sec* {
        return game::valid_sector(s) && size_t(s) < records.size() ? &records[size_t(s)] : nullptr;
    };
    // Each sector's distinct targets first, then the two blocks of lists.
    std::array<std::array<int16_t, game::kWarpsPerSector>, kSectors> out{};
    std::array<int32_t, kSectors> out_count{}, in_count{};
    for (int s = 1; s < kSectors; ++s) {
        const game::sec* r = record(s);
        if (!r) continue;
        int Class;
        if (class_of_port(port_classes, r->Ports[0], Class)) g.port_class[size_t(s)] = int16_t(Class);
        g.planet[size_t(s)] = r->Planets[0] != 0;  // the map's P mark
        g.known[size_t(s)] = r->Warp_to[0] != 0;
        if (!g.known[size_t(s)]) continue;
        auto& mine = out[size_t(s)];
        int32_t& n = out_count[size_t(s)];
        for (int w = 0; w < game::kWarpsPerSector && r->Warp_to[w] != 0; ++w) {
            const int16_t t = r->Warp_to[w];
            if (!game::valid_sector(t) || t == s) continue;
            if (std::find(mine.begin(), mine.begin() + n, t) != mine.begin() + n) continue;
            mine[size_t(n++)] = t;
            ++in_count[size_t(t)];
        }
    }
    // The golden marks from the classes just found: a target without a
    // record or a port has kNoClass, which pairs with no class.
    for (int s = 1; s < kSectors; ++s) {
        const game::sec* r = record(s);
        if (!r || !g.known[size_t(s)] || g.port_class[size_t(s)] == kNoClass) continue;
        g.golden[size_t(s)] = game::golden_partner(r->Warp_to, g.port_class[size_t(s)], [&](int W, int& Other) {
            if (!game::valid_sector(W)) return false;
            Other = g.port_class[size_t(W)];
            return Other != kNoClass;
        }) != 0;
    }
    g.out.make_room(out_count);
    for (size_t s = 1; s < size_t(kSectors); ++s) std::copy_n(out[s].begin(), out_count[s], g.out.room(s));
    // Into each sector, by the number of the sector warping in.
    g.in.make_room(in_count);
    std::array<int32_t, kSectors> filled{};
    for (size_t s = 1; s < size_t(kSectors); ++s)
        for (int32_t k = 0; k < out_count[s]; ++k) {
            const size_t t = size_t(out[s][size_t(k)]);
            g.in.room(t)[filled[t]++] = int16_t(s);
        }
    return g;
}

namespace {

// Up to limit bytes of the file from its start, in one read, so that every
// record taken from them is of one version of the file.
std::vector<uint8_t> read_front(pc::DosFile* f, size_t limit) {
    std::vector<uint8_t> b;
    if (!f || pc::dos_fseek(f, 0, 2) != 0) return b;
    b.resize(std::min(limit, size_t(pc::dos_ftell(f))));
    const size_t n = pc::dos_fseek(f, 0, 0) == 0 ? pc::dos_fread(b.data(), 1, b.size(), f) : 0;
    b.resize(n);
    return b;
}

}  // namespace

Graph read_graph(pc::DosFile* sectors, pc::DosFile* ports) {
    // Each file read once; a record not wholly in it reads as all zero.
    const std::vector<uint8_t> sec = read_front(sectors, size_t(kSectors) * game::kSecBytes);
    std::vector<game::sec> records(kSectors);
    for (int s = 1; s < kSectors; ++s)
        if (size_t(game::sector_offset(s)) + game::kSecBytes <= sec.size())
            game::decode_sec(&sec[size_t(game::sector_offset(s))], records[size_t(s)]);
    // Every whole record the port file holds, whatever its count says, as
    // the map reads them.
    const std::vector<uint8_t> prt = read_front(ports, size_t(game::port_offset(32768)));
    std::vector<int> classes;
    for (int k = 0; k <= 32767 && size_t(game::port_offset(k)) + game::kPortBytes <= prt.size(); ++k) {
        game::port p;
        game::decode_port(&prt[size_t(game::port_offset(k))], p);
        classes.push_back(p.Class);
    }
    return build_graph(records, classes);
}

std::array<int, kSectors> distances_from(const Graph& g, int from) {
    return breadth_first(g, from, true);
}

std::vector<int> shortest_route(const Graph& g, int from, int to) {
    return shortest_route(g, from, to, kAvoidNone);
}

std::vector<int> shortest_route(const Graph& g, int from, int to, const Avoid& avoid) {
    if (!game::valid_sector(from) || !game::valid_sector(to)) return {};
    const std::array<int, kSectors> left = breadth_first(g, to, false, avoid);
    if (left[size_t(from)] < 0) return {};
    // Every step to the smallest neighbour one warp nearer the end: no
    // route of the same length has a smaller sequence. An avoided sector
    // has a distance but leads nowhere, so only the end may be one.
    std::vector<int> route{from};
    for (int s = from; s != to;) {
        int next = 0;
        for (int16_t t : g.out[size_t(s)])
            if (left[size_t(t)] == left[size_t(s)] - 1 && (t == to || !avoid[size_t(t)]) &&
                (next == 0 || t < next))
                next = t;
        route.push_back(s = next);
    }
    return route;
}

namespace {

// The avoided sectors a route passes through, its ends left out.
int avoided_on(const std::vector<int>& route, const Avoid& avoid) {
    int n = 0;
    for (size_t i = 1; i + 1 < route.size(); ++i) n += avoid[size_t(route[i])] ? 1 : 0;
    return n;
}

}  // namespace

RouteAround route_around(const Graph& g, int from, int to, const Avoid& avoid) {
    RouteAround r;
    const std::vector<int> plain = shortest_route(g, from, to);
    r.route = shortest_route(g, from, to, avoid);
    if (!r.route.empty()) {
        if (r.route != plain) r.avoided = avoided_on(plain, avoid);
        return r;
    }
    r.route = plain;
    r.through = avoided_on(plain, avoid);
    return r;
}

std::string route_note(const RouteAround& r, const char* avoided_noun, const char* through_noun) {
    const int warps = r.route.empty() ? 0 : int(r.route.size()) - 1;
    std::string s = warps_text(warps);
    auto count = [](int n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); };
    if (r.avoided > 0) s += ", avoiding " + count(r.avoided, avoided_noun);
    if (r.through > 0) s += ", only through " + count(r.through, through_noun);
    return s;
}

std::vector<Find> nearest(const Graph& g, int from, Target target, int count) {
    return nearest(g, from, target, count, kAvoidNone);
}

std::vector<Find> nearest(const Graph& g, int from, Target target, int count, const Avoid& avoid) {
    std::vector<Find> finds;
    if (count <= 0) return finds;
    const std::array<int, kSectors> dist = breadth_first(g, from, true, avoid);
    for (int s = 1; s < kSectors; ++s)
        if (s != from && dist[size_t(s)] > 0 && !avoid[size_t(s)] && wanted(g, s, target))
            finds.push_back({s, dist[size_t(s)], {}});
    std::stable_sort(finds.begin(), finds.end(),
                     [](const Find& a, const Find& b) { return a.warps < b.warps; });
    if (finds.size() > size_t(count)) finds.resize(size_t(count));
    for (Find& f : finds) f.route = shortest_route(g, from, f.sector, avoid);
    return finds;
}

std::vector<DeadEnd> dead_ends(const Graph& g) {
    std::vector<DeadEnd> ends;
    for (int s = 1; s < kSectors; ++s) {
        const auto& out = g.out[size_t(s)];
        const auto& in = g.in[size_t(s)];
        if (g.known[size_t(s)] && out.size() == 1 && in.size() == 1 && in[0] == out[0])
            ends.push_back({s, out[0]});
    }
    return ends;
}

std::string route_text(const std::vector<int>& route) {
    std::string s;
    for (size_t i = 0; i < route.size(); ++i) s += (i ? " > " : "") + std::to_string(route[i]);
    return s;
}

std::string warps_text(int warps) {
    return std::to_string(warps) + (warps == 1 ? " warp" : " warps");
}

}  // namespace routes
