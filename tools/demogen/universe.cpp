// Building the demo universe: warps, the explored region, ports, planets,
// notes and a recorded path.
#include "demogen/universe.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace demogen {

namespace {

constexpr int kMaxWarps = 6;

bool linked(const SectorData& s, int t) {
    return std::find(s.warps.begin(), s.warps.end(), t) != s.warps.end();
}

void add_warp(Universe& u, int a, int b, bool two_way) {
    u.sectors[a].warps.push_back(b);
    if (two_way) u.sectors[b].warps.push_back(a);
}

int pick_degree(Rng& r) {
    int x = r.below(100);
    if (x < 5) return 1;
    if (x < 30) return 2;
    if (x < 65) return 3;
    if (x < 85) return 4;
    if (x < 95) return 5;
    return 6;
}

void build_warps(Universe& u, Rng& r) {
    std::vector<int> order;
    for (int s = 1; s <= u.size; ++s) order.push_back(s);
    for (int i = int(order.size()) - 1; i > 0; --i) std::swap(order[i], order[r.below(i + 1)]);

    // A spanning tree of two-way warps keeps the universe in one piece.
    for (size_t i = 1; i < order.size(); ++i) {
        int a = order[i], b = 0;
        for (int tries = 0; tries < 50 && b == 0; ++tries) {
            int c = order[r.below(int(i))];
            if (int(u.sectors[c].warps.size()) < kMaxWarps - 1) b = c;
        }
        if (b == 0) b = order[i - 1];
        add_warp(u, a, b, true);
    }
    // More warps, mostly two-way, up to each sector's own number of them.
    for (int s = 1; s <= u.size; ++s) {
        int want = pick_degree(r);
        for (int tries = 0; tries < 40 && int(u.sectors[s].warps.size()) < want; ++tries) {
            int t = r.range(1, u.size);
            if (t == s || linked(u.sectors[s], t)) continue;
            bool room = int(u.sectors[t].warps.size()) < kMaxWarps && !linked(u.sectors[t], s);
            add_warp(u, s, t, room && r.chance(88));
        }
    }
    for (int s = 1; s <= u.size; ++s) std::sort(u.sectors[s].warps.begin(), u.sectors[s].warps.end());
}

// The explored region: the sectors nearest sector 1 along the warps.
void explore(Universe& u, int target) {
    std::deque<int> queue{1};
    u.sectors[1].known = true;
    int known = 1;
    while (!queue.empty() && known < target) {
        int s = queue.front();
        queue.pop_front();
        for (int t : u.sectors[s].warps)
            if (!u.sectors[t].known && known < target) {
                u.sectors[t].known = true;
                ++known;
                queue.push_back(t);
            }
    }
}

const char* const kSyllables[] = {"ka", "vel", "dor", "mi", "sen", "tra", "lo", "quin", "bar",
                                  "ze", "nor", "ith", "pal", "ru", "gen", "os", "tam", "ael"};

std::string word(Rng& r, int parts) {
    std::string w;
    for (int i = 0; i < parts; ++i) w += kSyllables[r.below(int(std::size(kSyllables)))];
    w[0] = char(w[0] - 'a' + 'A');
    return w;
}

std::string cut(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

void place_ports(Universe& u, Rng& r, int total, int known_percent) {
    std::vector<int> known, unknown;
    for (int s = 1; s <= u.size; ++s) (u.sectors[s].known ? known : unknown).push_back(s);
    auto shuffle = [&](std::vector<int>& v) {
        for (int i = int(v.size()) - 1; i > 0; --i) std::swap(v[i], v[r.below(i + 1)]);
    };
    shuffle(known);
    shuffle(unknown);
    size_t in_known = std::min(known.size(), size_t(known.size() * size_t(known_percent) / 100 + 1));
    std::vector<int> chosen(known.begin(), known.begin() + long(in_known));
    for (size_t i = 0; i < unknown.size() && int(chosen.size()) < total; ++i) chosen.push_back(unknown[i]);
    // Ports are numbered in the order they were seen, not by sector.
    shuffle(chosen);

    u.ports.assign(chosen.size() + 1, PortData{});
    for (size_t k = 1; k <= chosen.size(); ++k) {
        PortData& p = u.ports[k];
        p.sector = chosen[k - 1];
        p.cls = r.range(1, 8);
        const char* const kind = r.chance(50) ? " Depot" : " Market";
        p.name = cut(word(r, 2) + kind, 14);
        u.sectors[p.sector].port = int(k);
    }
    // Special ports: one Stardock, two or three class 0 ports, some busts,
    // mostly in explored space and one of each kind outside it.
    std::vector<int> kp, up;
    for (size_t k = 1; k < u.ports.size(); ++k) (u.sectors[u.ports[k].sector].known ? kp : up).push_back(int(k));
    shuffle(kp);
    shuffle(up);
    size_t next_k = 0, next_u = 0;
    auto take = [&](bool want_known) {
        if (want_known && next_k < kp.size()) return kp[next_k++];
        if (next_u < up.size()) return up[next_u++];
        return next_k < kp.size() ? kp[next_k++] : 0;
    };
    if (int sd = take(true)) {
        u.ports[sd].cls = 9;
        u.ports[sd].name = "Stardock";
    }
    int zeros = r.range(2, 3);
    for (int i = 0; i < zeros; ++i)
        if (int z = take(i < 2)) {
            u.ports[z].cls = 0;
            u.ports[z].name = cut("Sol " + word(r, 1), 14);
        }
    int busts = u.size >= 500 ? 7 : 3;
    for (int i = 0; i < busts; ++i)
        if (int b = take(i + 1 < busts)) u.ports[b].bust = 1;
}

const char* const kAreas[] = {"Core Reach",  "Amber Drift",  "Cinder Veil", "Hollow Arm",
                              "Quiet Shoals", "Lantern Gate", "Glass Straits", "Far Orchard"};

void name_areas(Universe& u, Rng& r) {
    u.sectors[1].area = "Home Reach";
    for (int s = 2; s <= u.size; ++s) {
        if (!u.sectors[s].known || !r.chance(35)) continue;
        u.sectors[s].area = kAreas[(s / 40) % int(std::size(kAreas))];
    }
}

void place_planets(Universe& u, Rng& r, int total) {
    u.planets.assign(1, PlanetData{});
    static const char* const kSurface[] = {"temperate oceans", "ice fields", "red desert",
                                           "jungle belt", "volcanic plains", "gas shell"};
    for (int tries = 0; tries < total * 20 && int(u.planets.size()) <= total; ++tries) {
        int s = r.range(1, u.size);
        if (!u.sectors[s].known || u.sectors[s].planet != 0) continue;
        PlanetData p;
        p.sector = s;
        // One draw after the other, in an order every compiler keeps (the
        // operands of + may be evaluated in any order).
        const char* const kind = r.chance(50) ? "Prime" : "Minor";
        p.name = cut(word(r, 2) + " " + kind, 39);
        char line[80];
        std::snprintf(line, sizeof line, "Planet %s in sector %d", p.name.c_str(), s);
        p.lines.push_back(line);
        p.lines.push_back("");
        std::snprintf(line, sizeof line, "Surface      : %s", kSurface[r.below(6)]);
        p.lines.push_back(line);
        std::snprintf(line, sizeof line, "Colonists    : %d", r.range(0, 90) * 100);
        p.lines.push_back(line);
        const int food = r.range(0, 5000);
        const int ore = r.range(0, 5000);
        std::snprintf(line, sizeof line, "Ore / Food   : %d / %d units", ore, food);
        p.lines.push_back(line);
        std::snprintf(line, sizeof line, "Defences     : %d drones", r.range(0, 40) * 25);
        p.lines.push_back(line);
        if (r.chance(50)) {
            p.lines.push_back("");
            p.lines.push_back("Claimed by the Wayfarers League.");
        }
        u.sectors[s].planet = int(u.planets.size());
        u.planets.push_back(p);
    }
    // The first planet fills all 21 lines, one of them to its last character;
    // the last has no lines at all, only its name.
    if (u.planets.size() > 2) {
        std::vector<std::string>& full = u.planets[1].lines;
        full.push_back("");
        full.push_back("Survey log:");
        for (int scan = 1; full.size() < 20; ++scan)
            full.push_back("  scan " + std::to_string(scan) + ": nothing new");
        full.push_back("  last scan: " + std::string(79 - 13, '='));
        u.planets.back().lines.clear();
    }
}

void write_notes(Universe& u, Rng& r) {
    u.notes.assign(1, "");
    static const char* const kShort[] = {"Good ore prices here.", "Watch for mines.",
                                         "Dead end beyond.", "Trader fleet seen.",
                                         "Refuel stop.", "Quiet sector."};
    for (int s = 1; s <= u.size; ++s) {
        if (!u.sectors[s].known || !r.chance(14)) continue;
        int n = r.chance(20) ? r.range(4, 8) : r.range(1, 3);
        for (int i = 0; i < n; ++i) {
            char text[160];
            if (r.chance(25))
                std::snprintf(text, sizeof text,
                              "Sector %d: long-range scan shows heavy traffic towards the %s, "
                              "so plan a second route home before the next turn.",
                              s, kAreas[r.below(int(std::size(kAreas)))]);
            else
                std::snprintf(text, sizeof text, "%s", kShort[r.below(6)]);
            u.sectors[s].notes.push_back(int(u.notes.size()));
            u.notes.push_back(text);
        }
    }
}

void record_path(Universe& u, Rng& r, int length) {
    int s = 1;
    int prev = 0;
    u.path.push_back(s);
    for (int i = 1; i < length; ++i) {
        std::vector<int> next;
        for (int t : u.sectors[s].warps)
            if (u.sectors[t].known && t != prev) next.push_back(t);
        if (next.empty()) break;
        prev = s;
        s = next[r.below(int(next.size()))];
        u.path.push_back(s);
    }
}

// Each file shows how its text ends: the ship text at a record that does not
// start with a printable character (its blank-looking lines hold a space),
// the standings at two blank records in a row (one blank record is a blank
// line), the version file at its end, where a piece shorter than a record is
// left over. Records past the end of a text are there to be passed over.
void ship_pages(Universe& u, Rng& r) {
    u.ship = {"Ship report",
              " ",
              "Name          : Wandering Albatross",
              "Hull          : Merchant Cruiser, refit 3",
              "Holds         : 75 (ore 20, food 30, goods 25)",
              "Drones        : " + std::to_string(r.range(10, 90) * 20),
              "Shields       : " + std::to_string(r.range(1, 40) * 10),
              "Turns left    : " + std::to_string(r.range(20, 250)),
              "Credits       : " + std::to_string(r.range(1000, 900000)),
              std::string(40, '\xC4'),  // a rule of box-drawing bytes (128 and up) ends the text
              "Cargo log     : not shown"};
    u.standings = {"Standings of the traders", "",
                   " 1  Captain Orrin Vale        " + std::to_string(r.range(900, 1500)) + " points",
                   " 2  Navigator Jessa Quill     " + std::to_string(r.range(500, 899)) + " points",
                   " 3  Pilot Marek Dune          " + std::to_string(r.range(100, 499)) + " points",
                   "", "Corporations", "",
                   " 1  Far Beacon Traders", " 2  Amber Drift Company",
                   "", "",
                   "Retired traders : not shown"};
    // "Comma" in any case at the start keeps a line off the printed report.
    u.version = {"Game settings", "",
                 "Sectors in the universe : " + std::to_string(u.size),
                 "Turns per day           : 250",
                 "Days to run             : 60",
                 "Commander ranks shown   : yes",
                 "COMMANDS per turn       : 12",
                 "Comm link range         : 6 sectors"};
    u.version_tail = "Saved on day 1";
}

// The known sectors warping into t.
int known_in(const Universe& u, int t) {
    int n = 0;
    for (int s = 1; s <= u.size; ++s) n += u.sectors[s].known && linked(u.sectors[s], t) ? 1 : 0;
    return n;
}

// Warps from sector 1 over the known sectors.
std::vector<int> distances(const Universe& u) {
    std::vector<int> d(1001, -1);
    std::deque<int> queue{1};
    d[1] = 0;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        if (!u.sectors[s].known) continue;
        for (int t : u.sectors[s].warps)
            if (d[t] < 0) {
                d[t] = d[s] + 1;
                queue.push_back(t);
            }
    }
    return d;
}

void mark(Universe& u, int s, uint16_t flags, const char* text) {
    u.marks[size_t(s)].flags = flags;
    std::snprintf(u.marks[size_t(s)].text, sizeof u.marks[size_t(s)].text, "%s", text);
}

// Planted after everything else, from a stream of its own, so the rest of
// the game is what the seed always gave: a few unexplored sectors at the
// edge of the explored region become dead ends (explored, their only warp
// back to the one sector that leads in), one becomes the entrance of a
// one-way trap (a warp in, none back, only a pocket sector beyond it), and
// the player has marked some sectors. Routes between the sectors explored
// before stay as they were: nothing planted leads anywhere new.
void plant(Universe& u, uint64_t seed) {
    Rng r(seed ^ 0x7f4a7c159e3779b9ULL);
    const std::vector<int> d = distances(u);
    // Unexplored sectors one warp beyond the explored region, at least three
    // warps out, that a single explored sector leads into.
    std::vector<std::pair<int, int>> edge;  // sector, the one leading in
    for (int t = 2; t <= u.size; ++t) {
        if (u.sectors[t].known || d[t] < 3 || known_in(u, t) != 1) continue;
        for (int s = 1; s <= u.size; ++s)
            if (u.sectors[s].known && linked(u.sectors[s], t)) edge.push_back({t, s});
    }
    for (int i = int(edge.size()) - 1; i > 0; --i) std::swap(edge[size_t(i)], edge[size_t(r.below(i + 1))]);
    std::vector<bool> used(1001, false);
    size_t at = 0;
    auto next_edge = [&]() -> std::pair<int, int> {
        while (at < edge.size() && (used[size_t(edge[at].first)] || used[size_t(edge[at].second)])) ++at;
        if (at >= edge.size()) return {0, 0};
        used[size_t(edge[at].first)] = used[size_t(edge[at].second)] = true;
        return edge[at++];
    };
    for (int i = 0; i < 3; ++i) {
        const auto [t, from] = next_edge();
        if (t == 0) break;
        u.sectors[t].known = true;
        u.sectors[t].warps = {from};
        u.dead_ends.push_back(t);
    }
    std::sort(u.dead_ends.begin(), u.dead_ends.end());
    // The trap: an entrance that no warp leaves back to the explored region,
    // and a pocket beyond it that nothing else leads into.
    if (const auto [t, from] = next_edge(); t != 0) {
        for (int tries = 0; tries < 1000; ++tries) {
            const int p = r.range(2, u.size);
            if (p == t || u.sectors[p].known || used[size_t(p)] || known_in(u, p) != 0) continue;
            u.trap = t;
            u.trap_pocket = p;
            u.sectors[t].known = true;
            u.sectors[t].warps = {p};
            u.sectors[p].known = true;
            u.sectors[p].warps = {t};
            break;
        }
    }
    mark(u, 1, game::kMarkHome, "where we started");
    if (u.trap) mark(u, u.trap, game::kMarkAvoid, "one-way trap: no way back");
    if (!u.dead_ends.empty()) mark(u, u.dead_ends[0], game::kMarkFighters, "50 fighters left here");
    for (size_t k = 1; k < u.ports.size(); ++k)
        if (u.ports[k].name == "Stardock" && u.sectors[u.ports[k].sector].known)
            mark(u, u.ports[k].sector, game::kMarkBase, "");
}

}  // namespace

Universe generate(const Options& o) {
    Rng r(o.seed);
    Universe u;
    u.size = o.small ? 200 : 1000;
    u.sectors.assign(1001, SectorData{});
    build_warps(u, r);
    if (o.full) {
        explore(u, u.size);
        place_ports(u, r, u.size, 100);
    } else {
        explore(u, o.small ? r.range(55, 70) : r.range(260, 340));
        place_ports(u, r, o.small ? r.range(75, 90) : r.range(396, 412), 55);
    }
    name_areas(u, r);
    place_planets(u, r, o.small ? 8 : 36);
    write_notes(u, r);
    record_path(u, r, o.small ? 12 : 24);
    ship_pages(u, r);
    if (!o.full) plant(u, o.seed);
    return u;
}

}  // namespace demogen
