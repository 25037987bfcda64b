// Lookups over the grid and the list, the grid geometry, and the model check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "map/geometry.h"
#include "map/layout.h"
#include "support/map_fixture.h"

namespace {

using mapfix::MapTest;

TEST(Geometry, TextOriginsAndCentres) {
    struct Case { int X, Y, tx, ty, cx, cy; };
    const Case cases[] = {
        {0, 0, 5, 0, 16, 8},     {1, 0, 37, 4, 48, 12},    {0, 1, 21, 20, 32, 28},
        {-1, 0, -27, 4, -16, 12}, {6, 7, 213, 140, 224, 148}, {14, 14, 453, 280, 464, 288},
        {13, 13, 437, 264, 448, 272},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(navik::text_origin_x(c.X, c.Y), c.tx) << c.X << "," << c.Y;
        EXPECT_EQ(navik::text_origin_y(c.X, c.Y), c.ty) << c.X << "," << c.Y;
        EXPECT_EQ(navik::centre_x(c.X, c.Y), c.cx) << c.X << "," << c.Y;
        EXPECT_EQ(navik::centre_y(c.X, c.Y), c.cy) << c.X << "," << c.Y;
    }
}

TEST(Geometry, PointerToCell) {
    struct Case { int x, y, X, Y; };
    const Case cases[] = {{10, 25, 0, 1}, {40, 25, 0, 1},  {48, 25, 1, 1},  {40, 45, 1, 2},
                          {0, 20, 0, 1},  {47, 39, 0, 1},  {31, 19, 0, 0},  {32, 0, 1, 0},
                          {639, 349, 19, 17}, {479, 299, 14, 14}, {480, 280, 15, 14}};
    for (const Case& c : cases) {
        int X = -1, Y = -1;
        navik::pointer_cell(c.x, c.y, X, Y);
        EXPECT_EQ(X, c.X) << c.x << "," << c.y;
        EXPECT_EQ(Y, c.Y) << c.x << "," << c.y;
    }
}

TEST_F(MapTest, FindListAddsAMissingEntryOnce) {
    game.sector(100, {12});
    game.sector(12, {100});
    game.sector(13, {100});
    open_game();
    place(100, 4, 7);
    navik::Display[6][7] = 12;  // on the grid, not listed

    EXPECT_EQ(navik::find_list(100), 0);
    EXPECT_EQ(navik::find_list(12), 1);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_EQ(navik::List[1].X, 6);
    EXPECT_EQ(navik::List[1].Y, 7);
    EXPECT_EQ(listed_sector(1), 12);
    EXPECT_EQ(navik::find_list(12), 1);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_MODEL_OK();

    // Not in any cell: no entry; a stale L_Count is recounted.
    navik::L_Count = 77;
    EXPECT_EQ(navik::find_list(13), 9999);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_EQ(navik::List[2].Index, 9999);
}

// A full list takes no more entries: a sector that stands on the grid but
// is not listed is then not found, and nothing is written past the list.
TEST_F(MapTest, FindListNeverAppendsToAFullList) {
    game.sector(100, {12});
    game.sector(12, {100});
    open_game();
    place(100, 4, 7);
    navik::Display[6][7] = 12;  // on the grid, not listed
    for (int i = 1; i < navik::kListSize; ++i) navik::List[i] = navik::List[0];

    EXPECT_EQ(navik::find_list(12), navik::kNotListed);
    EXPECT_EQ(navik::L_Count, navik::kListSize);
    EXPECT_EQ(navik::find_list(100), 0);
}

TEST_F(MapTest, UnknownSectorsHaveNoEntryAndNoCacheIndex) {
    game.sector(100, {777});
    open_game();
    place(100, 4, 7);
    place(777, 6, 7);
    EXPECT_EQ(navik::Display[6][7], 1777);
    EXPECT_EQ(navik::find_list(777), 9999);
    EXPECT_EQ(navik::finddisp(777), 9999);
    EXPECT_EQ(navik::finddisp(100), 0);
    EXPECT_EQ(navik::finddisp(12), 9999);
    EXPECT_EQ(navik::L_Count, 1);
    EXPECT_MODEL_OK();

    // A known sector standing in a cell but missing from the file list is
    // looked up: a cell holding a number without data gets an end-mark entry.
    navik::Display[8][7] = 5;  // sector 5 has no data
    const int p = navik::find_list(5);
    ASSERT_EQ(p, 1);
    EXPECT_EQ(navik::List[p].Index, 9999);
    EXPECT_EQ(navik::find_list(5), 1);
    EXPECT_EQ(navik::List[2].Index, 9999);
    EXPECT_EQ(navik::L_Count, 1);  // the end mark is not counted
    EXPECT_MODEL_OK();
}

TEST_F(MapTest, NumbersThatAreNoSectorStandInNoCell) {
    game.sector(100, {12});
    open_game();
    place(100, 4, 7);
    // Every other cell is empty (9999); a cell holding 0 or less never is.
    for (int n : {9999, 10000, 32767, 0, -1, -1000, -32768}) {
        EXPECT_EQ(navik::find_list(n), 9999) << n;
        EXPECT_EQ(navik::finddisp(n), 9999) << n;
        EXPECT_EQ(navik::L_Count, 1) << n;
        EXPECT_EQ(navik::List[1].Index, 9999) << n;
        EXPECT_MODEL_OK() << n;
    }
}

TEST_F(MapTest, OneWayLooksForTheReturnWarp) {
    game.sector(1, {2, 3});
    game.sector(2, {7, 1});
    game.sector(3, {4, 5, 6, 7, 8, 9});
    for (int s : {4, 5, 6, 7, 8, 9}) game.sector(s, {1});
    open_game();
    EXPECT_EQ(navik::one_way(1, 2), 0);
    EXPECT_EQ(navik::one_way(1, 3), 1);
    EXPECT_EQ(navik::one_way(1, 777), 0);  // unknown target: drawn as two-way
    EXPECT_EQ(navik::one_way(4, 1), 1);
}

TEST_F(MapTest, FindWarpsListsSectorsWarpingInAndKeepsTheEndMark) {
    game.sector(50, {60});
    for (int s = 1; s <= 9; ++s) game.sector(s, {s == 4 ? 61 : 50, 62});
    game.sector(60, {61});
    open_game();
    place(50, 4, 7);
    for (int s = 1; s <= 9; ++s) place(s, s, 1);

    int16_t none[8];
    for (auto& v : none) v = 9999;
    EXPECT_EQ(navik::find_warps(60, none, 8), 1);
    EXPECT_EQ(navik::Sectors[none[0]].Sector_no, 50);
    EXPECT_EQ(none[1], 9999);
    for (auto& v : none) v = 9999;
    EXPECT_EQ(navik::find_warps(99, none, 8), 0);
    for (int16_t v : none) EXPECT_EQ(v, 9999);

    // Eight list sectors warp to 50; only seven fit before the end mark.
    int16_t in[8];
    for (auto& v : in) v = 9999;
    EXPECT_EQ(navik::find_warps(50, in, 8), 7);
    const int expect[7] = {1, 2, 3, 5, 6, 7, 8};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(navik::Sectors[in[k]].Sector_no, expect[k]);
    EXPECT_EQ(in[7], 9999);

    int16_t big[16];
    for (auto& v : big) v = 9999;
    EXPECT_EQ(navik::find_warps(50, big, 16), 8);
    EXPECT_EQ(big[8], 9999);
}

TEST_F(MapTest, FindCellTakesTheLastInColumnOrder) {
    int X = -1, Y = -1;
    EXPECT_FALSE(navik::find_cell(5, X, Y));
    navik::Display[2][9] = 5;
    navik::Display[3][1] = 1005;  // broken model: both forms; the later wins
    ASSERT_TRUE(navik::find_cell(5, X, Y));
    EXPECT_EQ(X, 3);
    EXPECT_EQ(Y, 1);
    EXPECT_STRNE(navik::check_model(), "");
}

// The grid search compares eight cells at a time; it must answer exactly as
// the plain scan does: the last cell, X-major, holding value or value + 1000.
TEST_F(MapTest, FindCellMatchesThePlainScan) {
    auto plain = [](int value, int& X, int& Y) {
        bool hit = false;
        for (int x = 0; x < navik::kGrid; ++x)
            for (int y = 0; y < navik::kGrid; ++y)
                if (navik::Display[x][y] == value || navik::Display[x][y] == value + 1000)
                    X = x, Y = y, hit = true;
        return hit;
    };
    auto same = [&](int value, const char* what) {
        int X = -1, Y = -1, PX = -1, PY = -1;
        const bool got = navik::find_cell(value, X, Y);
        ASSERT_EQ(got, plain(value, PX, PY)) << what << " " << value;
        if (got) {
            ASSERT_EQ(X, PX) << what << " " << value;
            ASSERT_EQ(Y, PY) << what << " " << value;
        }
    };
    // One match at every position, alone and behind an earlier one.
    for (int i = 0; i < navik::kGrid * navik::kGrid; ++i) {
        for (int j : {-1, 0, i - 1, i - 7, i - 8, i - 9}) {
            if (j >= i) continue;
            clear_model();
            int16_t* cells = &navik::Display[0][0];
            cells[i] = i % 2 ? 1007 : 7;
            if (j >= 0) cells[j] = 7;
            same(7, "position");
        }
    }
    // Crowded grids of a few values, including the extremes of 16 bits.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int(seed >> 16); };
    const int16_t values[] = {3, 1003, 9999, 2000, 1000, -32768, 32767, -31000, -30000};
    for (int round = 0; round < 200; ++round) {
        int16_t* cells = &navik::Display[0][0];
        for (int i = 0; i < navik::kGrid * navik::kGrid; ++i)
            cells[i] = next() % 4 ? 9999 : values[next() % 9];
        for (int v : {3, 1000, 0, 8999, -32768, 32767, 31767, -31000, -32000, 9999, 555})
            same(v, "crowded");
    }
}

// The cache answers repeated lookups from a slot hint; after the cache is
// emptied and refilled in another order it must still give the position
// the plain search of the loaded entries gives.
TEST_F(MapTest, CacheLookupsMatchThePlainSearchAfterRefills) {
    game.sector(100, {12, 15});
    game.sector(12, {100, 15});
    game.sector(15, {12, 100});
    open_game();
    for (int start : {100, 15, 12, 100}) {
        navik::start_layout(start);
        EXPECT_MODEL_OK();
        const int count = navik::Count;
        for (int s : {100, 12, 15}) {
            int plain = 9999;
            for (int i = 0; i < navik::Count && plain == 9999; ++i)
                if (navik::Sectors[i].Sector_no == s) plain = i;
            EXPECT_EQ(navik::find_sector(s), plain) << start << " " << s;
        }
        EXPECT_EQ(navik::Count, count);
        EXPECT_EQ(navik::Sectors[0].Sector_no, start);
    }
}

TEST_F(MapTest, CheckModelNamesEachBrokenInvariant) {
    game.sector(100, {12});
    game.sector(12, {100});
    open_game();
    place(100, 4, 7);
    place(12, 6, 7);
    EXPECT_MODEL_OK();

    struct Break { const char* what; void (*apply)(); };
    const Break breaks[] = {
        {"cell", [] { navik::Display[6][7] = 9999; }},
        {"two cells", [] { navik::Display[9][9] = 1012; }},
        {"gap", [] { navik::List[5].Index = 0; }},
        {"count", [] { navik::L_Count = 1; }},
        {"index", [] { navik::List[1].Index = 250; }},
        {"twice", [] { navik::List[1].Index = 0; navik::Display[6][7] = 100; }},
        {"outside", [] { navik::List[1].X = 15; }},
    };
    for (const Break& b : breaks) {
        int16_t display[navik::kGrid][navik::kGrid];
        navik::spots list[navik::kListSize];
        std::memcpy(display, navik::Display, sizeof display);
        std::memcpy(list, navik::List, sizeof list);
        const int16_t count = navik::L_Count;
        b.apply();
        EXPECT_STRNE(navik::check_model(), "") << b.what;
        std::memcpy(navik::Display, display, sizeof display);
        std::memcpy(navik::List, list, sizeof list);
        navik::L_Count = count;
        EXPECT_MODEL_OK();
    }
}

}  // namespace

namespace {

using mapfix::MapTest;

struct ModelState {
    int16_t display[navik::kGrid][navik::kGrid];
    navik::spots list[navik::kListSize];
    int16_t count;
    navik::sec_entry sectors[navik::kCacheSize];
    int16_t cached;
    static ModelState take() {
        ModelState m;
        std::memcpy(m.display, navik::Display, sizeof m.display);
        std::memcpy(m.list, navik::List, sizeof m.list);
        std::memcpy(m.sectors, navik::Sectors, sizeof m.sectors);
        m.count = navik::L_Count;
        m.cached = navik::Count;
        return m;
    }
    void put() const {
        std::memcpy(navik::Display, display, sizeof display);
        std::memcpy(navik::List, list, sizeof list);
        std::memcpy(navik::Sectors, sectors, sizeof sectors);
        navik::L_Count = count;
        navik::Count = cached;
    }
};

// With the tables of a redraw, find_list and find_cell give what the scans
// give, call by call: the same positions, the same appends to the list (an
// entry for a sector without data is written over by the next append) and
// the same recount of L_Count, even a stale one; one_way the same answers
// and the same loads into the cache.
TEST_F(MapTest, RedrawLookupsAnswerAsTheScansCallByCall) {
    game.sector(100, {12, 20});
    game.sector(12, {100});
    game.sector(20, {100});
    game.sector(30, {100});
    game.sector(40, {100});  // in no cell, loaded on first ask
    open_game();
    place(100, 4, 7);
    place(12, 6, 7);
    navik::Display[8][7] = 20;    // on the grid, not listed
    navik::Display[2][3] = 5;     // no data: its entry ends the list
    navik::Display[9][9] = 30;    // not listed either
    navik::Display[1][1] = 1777;  // unknown
    navik::L_Count = 40;          // stale
    const ModelState start = ModelState::take();
    const int asks[] = {12, 5, 20, 5, 30, 100, 12, 13, 777, 1777, 0, -4, 9999, 30, 5, 40, 13, 1000, 40};

    struct Answer {
        int list, count, X, Y, one_way, cached;
        bool cell;
        std::vector<int> entries;
    };
    auto run = [&](bool tables) {
        start.put();
        std::vector<Answer> got;
        auto ask_all = [&] {
            for (int s : asks) {
                Answer a{};
                a.list = navik::find_list(s);
                a.count = navik::L_Count;
                a.cell = navik::find_cell(s, a.X, a.Y);
                a.one_way = navik::one_way(100, s) * 10 + navik::one_way(s, 100);
                a.cached = navik::Count;
                for (const navik::spots& e : navik::List) a.entries.insert(a.entries.end(), {e.Index, e.X, e.Y});
                got.push_back(a);
            }
        };
        if (tables) {
            const navik::redraw_lookups lookups;
            ask_all();
        } else {
            ask_all();
        }
        return got;
    };
    const std::vector<Answer> plain = run(false);
    const std::vector<Answer> kept = run(true);
    ASSERT_EQ(plain.size(), kept.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(asks[i]);
        EXPECT_EQ(kept[i].list, plain[i].list);
        EXPECT_EQ(kept[i].count, plain[i].count);
        EXPECT_EQ(kept[i].cell, plain[i].cell);
        EXPECT_EQ(kept[i].one_way, plain[i].one_way);
        EXPECT_EQ(kept[i].cached, plain[i].cached);
        if (plain[i].cell) {
            EXPECT_EQ(kept[i].X, plain[i].X);
            EXPECT_EQ(kept[i].Y, plain[i].Y);
        }
        EXPECT_EQ(kept[i].entries, plain[i].entries);
    }
    // The fixture does reach both appends and the written-over entry.
    EXPECT_EQ(plain[2].list, 2);  // 20 takes the place of 5's entry
    EXPECT_EQ(plain[4].list, 3);  // and 30 the place of its second one

    // Once the tables are gone, a changed grid is seen at once.
    navik::Display[8][7] = 9999;
    int X, Y;
    EXPECT_FALSE(navik::find_cell(20, X, Y));
}

}  // namespace
