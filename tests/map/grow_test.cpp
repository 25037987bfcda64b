// Growing the map around selected sectors, and the full redraw.
#include <gtest/gtest.h>

#include <cstring>

#include "draw/cells.h"
#include "draw/screen.h"
#include "map/layout.h"
#include "platform/mousedrv.h"
#include "support/map_fixture.h"

namespace {

using grid::along;

using mapfix::MapTest;

class Grow : public MapTest {
protected:
    // 100 at (4, 7) with 12 two-way at (6, 7) and 15 one-way at (5, 9).
    void small_map() {
        game.sector(100, {12, 15});
        game.sector(12, {100});
        game.sector(15, {50});
        open_game();
        place(100, 4, 7);
        place(12, 6, 7);
        place(15, 5, 9);
    }
};

TEST_F(Grow, PlacedTargetsAreRedrawnInTheSelectionColours) {
    small_map();
    struct Case { int color, two_way, near_from, near_to; };
    const Case cases[] = {{14, 14, 12, 12}, {9, 9, 10, 12}};
    for (const Case& c : cases) {
        pc::cleardevice();
        EXPECT_EQ(navik::add_to_list(100, c.color), 1);
        EXPECT_EQ(navik::L_Count, 3);
        EXPECT_MODEL_OK();
        EXPECT_EQ(along(4, 7, 6, 7, 0.5), c.two_way) << c.color;
        EXPECT_EQ(along(4, 7, 5, 9, 0.3), c.near_from) << c.color;
        EXPECT_EQ(along(4, 7, 5, 9, 0.8), c.near_to) << c.color;
        EXPECT_TRUE(surface::text_at(149, 140, "100", 15));
    }
}

TEST_F(Grow, NewTargetsJoinTheList) {
    small_map();
    // 12's targets: 100 on the grid, 13 known, 777 unknown.
    game.sector(12, {100, 13, 777});
    game.sector(13, {12});
    pc::dos_fcloseall();
    open_game();
    navik::empty_cache();
    clear_model();
    place(100, 4, 7);
    place(12, 6, 7);
    place(15, 5, 9);

    EXPECT_EQ(navik::add_to_list(12, 14), 1);
    EXPECT_MODEL_OK();
    // From (6, 7): (8, 7) for 13, (7, 9) for 777.
    EXPECT_EQ(navik::Display[8][7], 13);
    EXPECT_EQ(navik::Display[7][9], 1777);
    EXPECT_EQ(navik::L_Count, 4);
    EXPECT_EQ(listed_sector(3), 13);
    EXPECT_TRUE(surface::text_at(navik::text_origin_x(7, 9), navik::text_origin_y(7, 9), "777", 12, 14));
    EXPECT_EQ(along(6, 7, 8, 7, 0.5), 14);

    // The unknown sector cannot be grown; nor can one off the grid.
    EXPECT_EQ(navik::add_to_list(777, 14), 0);
    EXPECT_EQ(navik::add_to_list(50, 14), 0);
    EXPECT_EQ(navik::L_Count, 4);
    EXPECT_MODEL_OK();
}

TEST_F(Grow, MoveButtonStopsGrowing) {
    game.sector(100, {12});
    game.sector(12, {100});
    open_game();
    place(100, 4, 7);
    navik::Button = 2;
    EXPECT_EQ(navik::add_to_list(100, 14), 0);
    EXPECT_EQ(navik::Display[6][7], 9999);
    EXPECT_EQ(surface::count_all(), 0);
    navik::Button = 1;
    EXPECT_EQ(navik::add_to_list(100, 14), 1);
    EXPECT_EQ(navik::Display[6][7], 12);
}

TEST_F(Grow, KnownCellWithoutEntryIsListedAndGrown) {
    game.sector(100, {12});
    game.sector(12, {100});
    open_game();
    navik::Display[4][7] = 100;
    EXPECT_EQ(navik::add_to_list(100, 14), 1);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_EQ(listed_sector(0), 100);
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_MODEL_OK();
}

TEST_F(Grow, TargetAtRadiusNineIsPlacedAndOneBeyondIsLeftOff) {
    game.sector(500, {600, 601});
    game.sector(600, {500});
    game.sector(601, {500});
    open_game();
    place(500, 0, 0);
    int n = 1;
    for (int X = 0; X <= 9; ++X)
        for (int Y = 0; Y <= 9; ++Y)
            if (navik::Display[X][Y] == 9999 && !(X == 9 && Y == 4))
                navik::Display[X][Y] = int16_t(1000 + n++);
    ASSERT_EQ(navik::add_to_list(500, 14), 1);
    EXPECT_MODEL_OK();
    EXPECT_EQ(navik::Display[9][4], 600);
    int X, Y;
    EXPECT_FALSE(navik::find_cell(601, X, Y));
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_EQ(along(0, 0, 9, 4, 0.5), 14);
    // 500 is green now: 601 is off the grid.
    EXPECT_TRUE(surface::text_at(5, 0, "500", 10));
}

TEST_F(Grow, RefreshRedrawsEverythingFromTheGrid) {
    game.sector(100, {12, 15});
    game.sector(12, {100});
    game.sector(15, {100, 999});
    game.sector(13, {12});
    open_game();
    place(100, 4, 7);
    place(12, 6, 7);
    place(15, 5, 9);
    navik::Display[8][7] = 13;       // known, no list entry yet
    navik::Display[10][10] = 2500;   // only a damaged saved map holds this
    navik::Display[3][9] = 1777;
    navik::sc(14);
    navik::oty(600, 300, "junk");
    ASSERT_EQ(navik::init_mouse(0, 9, 1), 1);

    navik::refresh();
    EXPECT_EQ(surface::count(600, 300, 639, 310), 0);
    EXPECT_EQ(navik::L_Count, 4);
    EXPECT_EQ(listed_sector(3), 13);
    EXPECT_EQ(navik::List[3].X, 8);
    EXPECT_MODEL_OK();

    EXPECT_EQ(along(4, 7, 6, 7, 0.5), 9);
    EXPECT_EQ(along(8, 7, 6, 7, 0.3), 10);  // 13 to 12 is one-way
    EXPECT_EQ(along(8, 7, 6, 7, 0.7), 12);
    EXPECT_TRUE(surface::text_at(149, 140, "100", 15));
    EXPECT_TRUE(surface::text_at(181, 184, "15", 10));
    EXPECT_TRUE(surface::text_at(277, 140, "13", 15));
    EXPECT_TRUE(surface::text_at(325, 200, "1500", 12));
    EXPECT_TRUE(surface::text_at(navik::text_origin_x(3, 9), navik::text_origin_y(3, 9), "777", 12));
    // The last white sector in column order: (8, 7) comes after (6, 7).
    EXPECT_EQ(navik::Refresh_Sector, 13);
    EXPECT_FALSE(pc::mouse_pointer_visible());
}

TEST_F(Grow, RefreshKeepsRefreshSectorWhenEverySectorLeadsOff) {
    game.sector(100, {12, 40});
    game.sector(12, {100, 41});
    open_game();
    place(100, 4, 7);
    place(12, 6, 7);
    navik::Refresh_Sector = 42;
    navik::refresh();
    EXPECT_EQ(navik::Refresh_Sector, 42);
    EXPECT_TRUE(surface::text_at(149, 140, "100", 10));
    EXPECT_TRUE(surface::text_at(213, 140, "12", 10));
}

TEST_F(Grow, OddCellValuesDrawNothingAndBreakNothing) {
    game.sector(100, {12});
    game.sector(12, {100});
    open_game();
    place(100, 4, 7);
    navik::Display[1][1] = 0;
    navik::Display[2][2] = -5;
    navik::Display[3][3] = 12000;
    navik::Display[5][5] = 3;  // in range but without data
    navik::refresh();
    EXPECT_EQ(surface::count(0, 0, 120, 120), 0);
    EXPECT_TRUE(surface::text_at(149, 140, "100", 10));
    EXPECT_EQ(navik::add_to_list(100, 14), 1);
    EXPECT_EQ(navik::Display[6][7], 12);
}

}  // namespace

namespace {

// What only a damaged file or a stray write could leave in the cache: warp
// targets out of range, a 0 in the middle of the warps, ports past the file.
TEST_F(Grow, DamagedEntriesStayWithinTheTables) {
    game.sector(100, {12});
    game.sector(12, {100});
    game.sector(15, {100});
    game.sectors[12].port = game.add_port(2);
    open_game();
    place(100, 4, 7);
    navik::sec_entry& e = navik::Sectors[navik::List[0].Index];
    const int16_t warps[6] = {-5, 1500, 32767, 12, 0, 15};
    std::memcpy(e.Warp_to, warps, sizeof warps);
    for (int16_t port : {int16_t(-3), int16_t(30000), int16_t(2), int16_t(1)}) {
        e.Ports[0] = port;
        pc::cleardevice();
        EXPECT_EQ(navik::add_to_list(100, 14), 1);
        EXPECT_MODEL_OK();
        EXPECT_EQ(navik::Display[6][7], 12);  // the first target in range
        int X, Y;
        EXPECT_FALSE(navik::find_cell(15, X, Y));  // behind the 0
        EXPECT_EQ(navik::L_Count, 2);
        EXPECT_EQ(navik::green_sector(100), 0);
        EXPECT_EQ(navik::one_way(100, 12), 0);
        // The port file holds port 1 only; the others show no class digit.
        EXPECT_EQ(surface::count(149, 149, 156, 156) > 0, port == 1) << port;
        navik::refresh();
        EXPECT_MODEL_OK();
        EXPECT_EQ(along(4, 7, 6, 7, 0.5), 9);
    }
    int16_t in[8];
    for (auto& v : in) v = 9999;
    EXPECT_EQ(navik::find_warps(12, in, 8), 1);
    EXPECT_EQ(navik::find_warps(-5, in, 0), 0);  // no room, nothing written

    // A list entry naming a cache slot beyond the loaded ones draws nothing.
    navik::List[1].Index = 250;
    pc::cleardevice();
    navik::display(&navik::List[1], 15);
    EXPECT_EQ(surface::count_all(), 0);
    EXPECT_STRNE(navik::check_model(), "");
}

}  // namespace
