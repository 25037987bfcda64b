// The warp graph from the game files and its answers: routes, nearest
// finds and dead ends, over small hand-made games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "routes/graph.h"
#include "support/game_fixture.h"

namespace {

using routes::Want;

// The graph of game, written into a fresh folder and read back as the
// programs read it.
routes::Graph load(const fixture::Game& game) {
    fixture::TempDir dir;
    game.write();
    pc::DosFile* sec = pc::dos_fopen((game.name + ".sec").c_str(), "rb");
    pc::DosFile* prt = pc::dos_fopen((game.name + ".prt").c_str(), "rb");
    routes::Graph g = routes::read_graph(sec, prt);
    if (sec) pc::dos_fclose(sec);
    if (prt) pc::dos_fclose(prt);
    return g;
}

std::string text(const std::vector<int>& route) {
    std::string s;
    for (int n : route) s += (s.empty() ? "" : " ") + std::to_string(n);
    return s.empty() ? "none" : s;
}

TEST(Routes, ShortestRouteIsFewestWarpsThenSmallestSequence) {
    fixture::Game g;
    // Two routes of two warps from 1 to 4, the larger first in the record.
    g.sector(1, {3, 2});
    g.sector(2, {4});
    g.sector(3, {4});
    g.sector(4, {1, 10});
    // From 10 to 13: 10 11 14 15 13 is smaller but one warp longer than
    // 10 12 16 13.
    g.sector(10, {12, 11});
    g.sector(11, {14});
    g.sector(14, {15});
    g.sector(15, {13});
    g.sector(12, {16});
    g.sector(16, {13});
    // One-way: 20 leads to 21, nothing leads back.
    g.sector(20, {21});
    g.sector(21, {22});
    // Self and repeated warps; a list ending at its first 0; damaged values.
    g.sector(30, {30, 31, 31, 0, 32});
    g.sector(31, {-5, 1001, 30000, 33});
    g.sector(32, {30});
    // 40 is known in name only: its record lies past the sector file.
    g.sector(39, {40});
    g.sector(40, {39});
    g.sector_records = 40;
    const routes::Graph graph = load(g);

    struct Case {
        int from, to;
        const char* route;
    } cases[] = {
        {1, 4, "1 2 4"},           // ties go to the smaller sequence, not the recorded order
        {10, 13, "10 12 16 13"},   // fewest warps before the smallest sequence
        {1, 1, "1"},               // a route to itself is the one sector
        {20, 22, "20 21 22"},
        {22, 20, "none"},          // 22 is unknown: it leads nowhere
        {21, 20, "none"},          // one-way warp
        {4, 13, "4 10 12 16 13"},
        {30, 33, "30 31 33"},      // values outside 1 to 1000 passed over
        {30, 32, "none"},          // past the first 0
        {39, 40, "39 40"},         // an unknown target is reached
        {40, 39, "none"},          // a record past the file is no known sector
        {1, 999, "none"},          // unreachable
        {0, 1, "none"},
        {1, 1001, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(routes::shortest_route(graph, c.from, c.to)), c.route)
            << c.from << " to " << c.to;
}

TEST(Routes, NearestByDistanceThenNumberWithRoutes) {
    fixture::Game g;
    const int c3 = g.add_port(3), c3b = g.add_port(3), c0 = g.add_port(0), c1 = g.add_port(1),
              c2 = g.add_port(2), c5 = g.add_port(5);
    g.sector(1, {9, 5, 2}).port = c3;   // the start is never listed
    g.sector(9, {7, 6});
    g.sector(5, {6}).port = c3b;
    g.sector(2, {4});
    g.sectors[6].port = c3;             // unknown, with a port
    g.sectors[6].planet = -2;           // damaged, yet the map shows P for it
    g.sectors[7].port = c0;
    g.sectors[7].planet = 1;
    g.sector(4, {8}).port = c1;         // 4 and 8 form a golden pair
    g.sector(8, {4, 20}).port = c2;
    g.sectors[20].port = 77;            // past the port file: no port
    g.sectors[4].planet = 3;
    g.sector(30, {1}).port = c5;        // unreachable from 1
    const routes::Graph graph = load(g);

    struct Case {
        routes::Target target;
        int count;
        std::vector<std::string> finds;  // "sector warps: route"
    } cases[] = {
        {{Want::Class, 3}, 5, {"5 1: 1 5", "6 2: 1 5 6"}},
        {{Want::Class, 3}, 1, {"5 1: 1 5"}},
        {{Want::Class, 0}, 5, {"7 2: 1 9 7"}},
        {{Want::Class, 5}, 5, {}},
        {{Want::Unexplored}, 5, {"6 2: 1 5 6", "7 2: 1 9 7", "20 4: 1 2 4 8 20"}},
        {{Want::Planet}, 5, {"4 2: 1 2 4", "6 2: 1 5 6", "7 2: 1 9 7"}},
        {{Want::Golden}, 5, {"4 2: 1 2 4", "8 3: 1 2 4 8"}},
        {{Want::Golden}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const routes::Find& f : routes::nearest(graph, 1, c.target, c.count))
            got.push_back(std::to_string(f.sector) + " " + std::to_string(f.warps) + ": " +
                          text(f.route));
        EXPECT_EQ(got, c.finds) << int(c.target.want) << " " << c.target.port_class << " x"
                                << c.count;
    }
}

TEST(Routes, GoldenAsTheMapColoursIt) {
    fixture::Game g;
    const int c1 = g.add_port(1), c2 = g.add_port(2), c4 = g.add_port(4), c3 = g.add_port(3);
    g.sector(1, {2}).port = c1;        // 1 and 2: golden, warps both ways
    g.sector(2, {1}).port = c2;
    g.sector(3, {4}).port = c1;        // one-way to a class 4 port: only 3 is golden
    g.sector(4, {5}).port = c4;
    g.sector(5, {4}).port = c3;
    g.sector(6, {7}).port = c2;        // an unknown partner's port counts
    g.sectors[7].port = c1;
    g.sectors[8].port = c4;            // unknown sectors show no digit at all
    g.sectors[8].warps = {0, 6};
    g.sector(9, {10}).port = c1;       // the partner's port lies past the port file
    g.sectors[10].port = 40;
    g.sector(11, {1}).port = -3;       // a damaged port number is no port
    const routes::Graph graph = load(g);
    std::vector<int> golden;
    for (int s = 1; s < routes::kSectors; ++s)
        if (graph.golden[size_t(s)]) golden.push_back(s);
    EXPECT_EQ(golden, (std::vector<int>{1, 2, 3, 6}));
}

TEST(Routes, DeadEndsHaveOneNeighbourAndOneWayIn) {
    fixture::Game g;
    g.sector(1, {2});          // 1 > 2 and 3 > 2: both dead ends of 2
    g.sector(2, {1, 3});
    g.sector(3, {2});
    g.sector(4, {5});          // 4 > 5; 5 warps only to 4, but 6 warps into 5 too
    g.sector(5, {4});
    g.sector(6, {5});
    g.sector(7, {8, 8});       // a repeated warp is one neighbour
    g.sector(8, {7, 9, 7});
    g.sector(9, {9, 8});       // a warp to itself is none
    g.sector(10, {11});        // 11 unknown: leads nowhere, is no dead end
    g.sector(12, {10});        // 10 has a way in only from 12, which it does not reach
    const routes::Graph graph = load(g);
    std::vector<std::string> got;
    for (const routes::DeadEnd& e : routes::dead_ends(graph))
        got.push_back(std::to_string(e.sector) + ">" + std::to_string(e.neighbour));
    EXPECT_EQ(got, (std::vector<std::string>{"1>2", "3>2", "4>5", "7>8", "9>8"}));
}

}  // namespace
