// The picture of a small game: one element per sector and per warp with
// the ids scripts read, the map's colours and marks, two-way lines and
// one-way arrows, and only the neighbourhood asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/marks.h"
#include "platform/dosfile.h"
#include "routes/graph.h"
#include "support/game_fixture.h"
#include "universe/picture.h"

namespace {

// 1 <-> 2 two-way, 1 -> 3 one-way, 3 -> 4 into an unknown sector, 6 -> 5
// far away, into a lower unknown one. 1 (class 1) and 2 (class 2) are a
// golden pair; 3 is the Stardock with a planet, 6 a class 0 port, 2 a port
// where the player was busted; 1 has notes.
struct SmallGame {
    fixture::TempDir dir;
    routes::Graph graph;
    universe::Marks marks;

    SmallGame() {
        fixture::Game g;
        g.sector(1, {2, 3}).port = g.add_port(1);
        g.sectors[1].notes = {1};
        g.notes[1] = "a note";
        g.sector(2, {1}).port = g.add_port(2, 1);
        g.sector(3, {4}).port = g.add_port(9);
        g.sectors[3].planet = 1;
        g.sector(6, {5}).port = g.add_port(0);
        g.write();
        pc::DosFile* sec = pc::dos_fopen("tst.sec", "rb");
        pc::DosFile* prt = pc::dos_fopen("tst.prt", "rb");
        graph = routes::read_graph(sec, prt);
        marks = universe::read_marks(sec, prt);
        pc::dos_fclose(sec);
        pc::dos_fclose(prt);
    }

    std::string draw(universe::PictureRequest r = {}) const {
        std::string out, why;
        EXPECT_TRUE(universe::draw_universe(graph, marks, r, out, why)) << why;
        return out;
    }
};

// Each element's id, class and inner text, from the SVG Graphviz writes.
struct Element {
    std::string cls, body;
};
std::map<std::string, Element> elements(const std::string& svg) {
    std::map<std::string, Element> out;
    const std::regex g(R"re(<g id="([^"]+)" class="(node|edge)([^"]*)">([\s\S]*?)</g>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), g); it != std::sregex_iterator(); ++it)
        out[(*it)[1]] = {(*it)[2].str() + (*it)[3].str(), (*it)[4]};
    return out;
}

std::set<std::string> ids(const std::map<std::string, Element>& e) {
    std::set<std::string> s;
    for (const auto& [id, el] : e) s.insert(id);
    return s;
}

int count(const std::string& body, const std::string& what) {
    int n = 0;
    for (size_t at = body.find(what); at != std::string::npos; at = body.find(what, at + 1)) ++n;
    return n;
}

bool has(const std::string& body, const std::string& what) { return body.find(what) != std::string::npos; }

TEST(Picture, HoldsOneElementPerSectorAndPerWarpWithTheirIds) {
    SmallGame game;
    const auto e = elements(game.draw());
    EXPECT_EQ(ids(e), (std::set<std::string>{"s1", "s2", "s3", "s4", "s5", "s6", "w1_2", "w1_3", "w3_4", "w6_5"}));
    EXPECT_EQ(e.at("s1").cls, "node sector known");
    EXPECT_EQ(e.at("s4").cls, "node sector unknown");
    EXPECT_EQ(e.at("w1_2").cls, "edge warp twoway");
    EXPECT_EQ(e.at("w1_3").cls, "edge warp oneway");
    // A warp into an unknown sector is a plain line, as the map draws it.
    EXPECT_EQ(e.at("w3_4").cls, "edge warp twoway");
    EXPECT_EQ(e.at("w6_5").cls, "edge warp twoway");
}

TEST(Picture, ColoursAndMarksEachSectorAsTheMapDoes) {
    SmallGame game;
    const auto e = elements(game.draw());
    struct Case {
        const char* id;
        const char* text;  // a text element of the cell, with its fill
    } cases[] = {
        {"s1", R"(fill="#ffffff">1<)"},   // a known sector's number: white
        {"s1", R"(fill="#ff55ff">1<)"},   // class 1 beside class 2: a golden pair, magenta
        {"s1", R"(fill="#55ffff">N<)"},   // notes
        {"s2", R"(fill="#ff55ff">2<)"},
        {"s3", R"(fill="#00aa00">9<)"},   // no golden partner: green
        {"s3", R"(fill="#55ff55">P<)"},   // a planet
        {"s6", R"(fill="#00aa00">0<)"},
        {"s4", R"(fill="#ff5555">4<)"},   // an unknown sector's number: light red
        {"s5", R"(fill="#ff5555">5<)"},
    };
    for (const Case& c : cases) EXPECT_TRUE(has(e.at(c.id).body, c.text)) << c.id << " " << c.text << "\n" << e.at(c.id).body;
    // The rings: yellow twice round the Stardock, light cyan round a class 0
    // port, light red dashes round a port where the player was busted.
    EXPECT_EQ(count(e.at("s3").body, R"(<ellipse fill="#000000" stroke="#ffff55")"), 1) << e.at("s3").body;
    EXPECT_EQ(count(e.at("s3").body, R"(<ellipse fill="none" stroke="#ffff55")"), 1) << e.at("s3").body;
    EXPECT_TRUE(has(e.at("s6").body, R"(stroke="#55ffff")"));
    EXPECT_TRUE(has(e.at("s2").body, R"(stroke="#ff5555")") && has(e.at("s2").body, "stroke-dasharray"));
    EXPECT_TRUE(has(e.at("s1").body, R"(stroke="#555555")"));
    // Warps: light blue lines; one-way arrows leave green and arrive red.
    EXPECT_TRUE(has(e.at("w1_2").body, R"(stroke="#5555ff")"));
    EXPECT_FALSE(has(e.at("w1_2").body, "<polygon"));
    EXPECT_TRUE(has(e.at("w1_3").body, R"(<path fill="none" stroke="#55ff55")"));
    EXPECT_TRUE(has(e.at("w1_3").body, R"(<polygon fill="#ff5555")"));
}

// The player's own marks under the cell, in the colours of the map's sign,
// and named in the title only when there are any.
TEST(Picture, ThePlayersMarksShowUnderTheirSectors) {
    SmallGame game;
    EXPECT_FALSE(has(game.draw(), "marked A avoid"));
    game.marks.own[1] = game::kMarkAvoid | game::kMarkBase;
    game.marks.own[6] = game::kMarkHome | game::kMarkFighters;
    const std::string svg = game.draw();
    const auto e = elements(svg);
    EXPECT_TRUE(has(svg, "marked A avoid, H home, F fighters, B base"));
    EXPECT_TRUE(has(e.at("s1").body, R"(fill="#ff5555">A<)")) << e.at("s1").body;
    EXPECT_TRUE(has(e.at("s1").body, R"(fill="#ffffff">B<)"));
    EXPECT_TRUE(has(e.at("s6").body, R"(fill="#ffff55">H<)"));
    EXPECT_TRUE(has(e.at("s6").body, R"(fill="#ffffff">F<)"));
    EXPECT_FALSE(has(e.at("s2").body, ">A<"));
}

TEST(Picture, AroundASectorDrawsOnlyWhatLiesWithinTheDepth) {
    SmallGame game;
    struct Case {
        int around, depth;
        std::set<std::string> ids;
    } cases[] = {
        {1, 0, {"s1"}},
        {1, 1, {"s1", "s2", "s3", "w1_2", "w1_3"}},
        {1, 2, {"s1", "s2", "s3", "s4", "w1_2", "w1_3", "w3_4"}},
        {3, 5, {"s3", "s4", "w3_4"}},  // warps are followed the way they lead
        {6, 1, {"s5", "s6", "w6_5"}},
        {5, 3, {"s5"}},
    };
    for (const Case& c : cases) {
        universe::PictureRequest r;
        r.around = c.around;
        r.depth = c.depth;
        EXPECT_EQ(ids(elements(game.draw(r))), c.ids) << c.around << " " << c.depth;
    }
}

TEST(Picture, PngComesFromTheLayoutLibrarysOwnRenderer) {
    SmallGame game;
    universe::PictureRequest r;
    r.format = universe::ImageFormat::Png;
    const std::string png = game.draw(r);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    const auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_GT(be32(16), 50u);  // width
    EXPECT_GT(be32(20), 50u);  // height
}

// A crowded game, 300 sectors of three warps each, as the force layout
// alone would pile them up: no two rings overlap in the picture, and each
// pair keeps a gap for the warps between them.
TEST(Picture, CrowdedSectorsKeepTheirRingsApart) {
    fixture::TempDir dir;
    fixture::Game g;
    for (int s = 1; s <= 300; ++s)
        g.sector(s, {s % 300 + 1, (s * 7) % 300 + 1, (s * 37 + 11) % 300 + 1}).port = g.add_port(s % 9);
    g.write();
    pc::DosFile* sec = pc::dos_fopen("tst.sec", "rb");
    pc::DosFile* prt = pc::dos_fopen("tst.prt", "rb");
    const routes::Graph graph = routes::read_graph(sec, prt);
    const universe::Marks marks = universe::read_marks(sec, prt);
    pc::dos_fclose(sec);
    pc::dos_fclose(prt);
    std::string svg, why;
    ASSERT_TRUE(universe::draw_universe(graph, marks, {}, svg, why)) << why;
    struct Ring {
        double x, y, r;
    };
    std::vector<Ring> rings;
    for (const auto& [id, el] : elements(svg)) {
        if (id[0] != 's') continue;
        const std::regex e(R"re(<ellipse[^>]* cx="([-\d.]+)" cy="([-\d.]+)" rx="([\d.]+)" ry="([\d.]+)")re");
        Ring ring{0, 0, 0};
        for (auto it = std::sregex_iterator(el.body.begin(), el.body.end(), e); it != std::sregex_iterator(); ++it)
            ring = {std::stod((*it)[1]), std::stod((*it)[2]), std::max({ring.r, std::stod((*it)[3]), std::stod((*it)[4])})};
        rings.push_back(ring);
    }
    ASSERT_EQ(rings.size(), 300u);
    int overlapping = 0;
    double closest = 1e9;
    for (size_t i = 0; i < rings.size(); ++i)
        for (size_t j = i + 1; j < rings.size(); ++j) {
            const double gap = std::hypot(rings[i].x - rings[j].x, rings[i].y - rings[j].y) - rings[i].r - rings[j].r;
            closest = std::min(closest, gap);
            if (gap < 0) ++overlapping;
        }
    EXPECT_EQ(overlapping, 0);
    EXPECT_GT(closest, 4.0);  // points
}

// --scale N: N pixels for each point of the layout, the same picture.
TEST(Picture, PngScaleMultipliesItsPixelsAndKeepsTheLayout) {
    SmallGame game;
    auto size_at = [&](int scale) {
        universe::PictureRequest r;
        r.format = universe::ImageFormat::Png;
        r.png_scale = scale;
        const std::string png = game.draw(r);
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        auto be32 = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 | int(uint8_t(png[at + 2])) << 8 |
                   int(uint8_t(png[at + 3]));
        };
        return std::pair<int, int>{be32(16), be32(20)};
    };
    const auto one = size_at(1), three = size_at(3);
    EXPECT_GT(one.first, 50);
    EXPECT_NEAR(three.first, 3 * one.first, 3);
    EXPECT_NEAR(three.second, 3 * one.second, 3);
}

}  // namespace
