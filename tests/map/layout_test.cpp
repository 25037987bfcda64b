// A new map around a start sector, and the choice of free cells.
#include <gtest/gtest.h>

#include "draw/screen.h"
#include "map/layout.h"
#include "support/map_fixture.h"

namespace {

using grid::along;

using mapfix::MapTest;

TEST_F(MapTest, StartSectorAndItsTargetsAroundTheHexagon) {
    game.sector(100, {12, 15});
    game.sector(12, {100, 13});  // 13 is not placed: only the start sector is expanded
    game.sector(13, {12});
    game.sector(15, {100, 999});
    open_game();
    navik::sc(15);
    navik::oty(600, 300, "old");
    navik::start_layout(100);
    EXPECT_MODEL_OK();

    EXPECT_EQ(navik::Display[4][7], 100);
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_EQ(navik::Display[5][9], 15);
    int X, Y;
    EXPECT_FALSE(navik::find_cell(13, X, Y));
    ASSERT_EQ(navik::L_Count, 3);
    EXPECT_EQ(listed_sector(0), 100);
    EXPECT_EQ(listed_sector(1), 12);
    EXPECT_EQ(listed_sector(2), 15);
    EXPECT_EQ(navik::List[3].Index, 9999);

    EXPECT_EQ(surface::count(600, 300, 639, 310), 0);  // the screen was cleared
    EXPECT_EQ(along(4, 7, 6, 7, 0.5), 9);
    EXPECT_EQ(along(4, 7, 5, 9, 0.5), 9);
    EXPECT_TRUE(surface::text_at(149, 140, "100", 15));
    // Targets are drawn as they are placed, their lines over them; both lead
    // off the grid (13, 999), so they are green.
    EXPECT_TRUE(surface::text_at(213, 140, "12", 10, 9));
    EXPECT_TRUE(surface::text_at(181, 184, "15", 10, 9));
}

TEST_F(MapTest, UnknownTargetIsANumberWithoutEntry) {
    game.sector(100, {777, 12});
    game.sector(12, {100});
    open_game();
    navik::start_layout(100);
    EXPECT_MODEL_OK();
    EXPECT_EQ(navik::Display[6][7], 1777);
    EXPECT_EQ(navik::Display[5][9], 12);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_TRUE(surface::text_at(213, 140, "777", 12));
    EXPECT_EQ(along(4, 7, 6, 7, 0.5), 9);
}

TEST_F(MapTest, OneWayWarpIsGreenLeavingAndRedArriving) {
    game.sector(100, {12});
    game.sector(12, {50});
    open_game();
    navik::start_layout(100);
    EXPECT_EQ(along(4, 7, 6, 7, 0.25), 10);
    EXPECT_EQ(along(4, 7, 6, 7, 0.75), 12);
}

TEST_F(MapTest, RepeatedAndSelfWarps) {
    game.sector(100, {100, 12, 12, 15});
    game.sector(12, {100});
    game.sector(15, {100});
    open_game();
    navik::start_layout(100);
    EXPECT_MODEL_OK();
    // The self warp finds the start cell, so 12 takes the first position.
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_EQ(navik::Display[5][9], 15);
    EXPECT_EQ(navik::Display[3][9], 9999);
    EXPECT_EQ(navik::L_Count, 3);
    // The zero-length line is a thick point at the centre, in the gap
    // between the number and the mark row.
    EXPECT_EQ(surface::px(navik::centre_x(4, 7), navik::centre_y(4, 7)), 9);
}

TEST_F(MapTest, StartSectorWithoutDataLeavesAnEmptyMap) {
    game.sector(100, {12});
    open_game();
    navik::sc(15);
    navik::oty(10, 10, "old");
    navik::start_layout(5);
    EXPECT_EQ(navik::L_Count, 0);
    EXPECT_EQ(navik::List[0].Index, 9999);
    for (auto& col : navik::Display)
        for (int16_t c : col) ASSERT_EQ(c, 9999);
    EXPECT_EQ(surface::count_all(), 0);
    EXPECT_MODEL_OK();
}

TEST_F(MapTest, StartLayoutEmptiesTheOldMapAndCache) {
    game.sector(100, {12});
    game.sector(12, {100});
    game.sector(200, {201});
    game.sector(201, {200});
    open_game();
    navik::start_layout(100);
    navik::start_layout(200);
    EXPECT_MODEL_OK();
    EXPECT_EQ(navik::Count, 2);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_EQ(navik::Display[4][7], 200);
    EXPECT_EQ(navik::Display[6][7], 201);
    EXPECT_EQ(navik::finddisp(12), 9999);
}

TEST_F(MapTest, NeighbourPositionsInOrderWithTheirBounds) {
    struct Case { int X, Y; int expect[6][2]; };
    const Case cases[] = {
        {4, 7, {{6, 7}, {5, 9}, {3, 9}, {2, 7}, {3, 5}, {5, 5}}},  // odd row
        {4, 6, {{6, 6}, {4, 8}, {2, 8}, {2, 6}, {2, 4}, {4, 4}}},  // even row
    };
    for (const Case& c : cases) {
        clear_model();
        navik::Display[c.X][c.Y] = 1001;
        for (int k = 0; k < 6; ++k) {
            int X1 = -1, Y1 = -1;
            ASSERT_TRUE(navik::choose_free_cell(c.X, c.Y, X1, Y1));
            EXPECT_EQ(X1, c.expect[k][0]) << c.X << "," << c.Y << " #" << k;
            EXPECT_EQ(Y1, c.expect[k][1]) << c.X << "," << c.Y << " #" << k;
            navik::Display[X1][Y1] = int16_t(1002 + k);
        }
    }
    // From a corner only the right-hand position is in bounds; then the
    // widening search takes the first free cell of the 3 x 3 square.
    clear_model();
    navik::Display[0][0] = 1001;
    int X1, Y1;
    ASSERT_TRUE(navik::choose_free_cell(0, 0, X1, Y1));
    EXPECT_EQ(X1, 2);
    EXPECT_EQ(Y1, 0);
    navik::Display[2][0] = 1002;
    ASSERT_TRUE(navik::choose_free_cell(0, 0, X1, Y1));
    EXPECT_EQ(X1, 0);
    EXPECT_EQ(Y1, 1);
    // Column 0 is never a neighbour position: from (2, 5) the left one is out.
    clear_model();
    navik::Display[4][5] = 1001;  // (X+2, Y) taken
    navik::Display[3][7] = 1002;  // (X+DX, Y+2) taken
    navik::Display[1][7] = 1003;  // (X+DX-2, Y+2) taken
    ASSERT_TRUE(navik::choose_free_cell(2, 5, X1, Y1));
    EXPECT_EQ(X1, 1);  // (X+DX-2, Y-2) = (1, 3), skipping (0, 5)
    EXPECT_EQ(Y1, 3);
}

TEST_F(MapTest, NeighbourBoundsKeepOffColumnZeroAndRowZero) {
    // Successive choices from one cell, each taken before the next; positions
    // out of bounds give way to the widening search.
    struct Case { int X, Y; std::vector<std::pair<int, int>> expect; };
    const Case cases[] = {
        {12, 2, {{14, 2}, {12, 4}, {10, 4}, {10, 2}, {11, 1}}},  // Y - 2 = 0 is out
        {1, 5, {{3, 5}, {2, 7}, {2, 3}, {0, 4}}},                 // X + DX - 2 = 0 is out
        {0, 6, {{2, 6}, {0, 5}}},                                 // X + DX = 0 is out
        {13, 13, {{11, 13}, {12, 11}, {14, 11}, {12, 12}}},       // the grid's far edges
        {6, 0, {{8, 0}, {6, 2}, {4, 2}, {4, 0}, {5, 0}}},         // row 0 keeps its row
    };
    for (const Case& c : cases) {
        clear_model();
        navik::Display[c.X][c.Y] = 1001;
        for (size_t k = 0; k < c.expect.size(); ++k) {
            int X1 = -1, Y1 = -1;
            ASSERT_TRUE(navik::choose_free_cell(c.X, c.Y, X1, Y1));
            EXPECT_EQ(X1, c.expect[k].first) << c.X << "," << c.Y << " #" << k;
            EXPECT_EQ(Y1, c.expect[k].second) << c.X << "," << c.Y << " #" << k;
            navik::Display[X1][Y1] = int16_t(1002 + k);
        }
    }
}

TEST_F(MapTest, WideningSearchStopsAtRadiusNine) {
    // Everything within radius 9 of (0, 0) is taken except what the case frees.
    struct Case { std::vector<std::pair<int, int>> freed; bool found; int X, Y; };
    const Case cases[] = {
        {{{9, 4}}, true, 9, 4},
        {{{9, 4}, {4, 9}}, true, 4, 9},  // lower X comes first
        {{{9, 9}, {0, 5}}, true, 0, 5},  // inside radius 5 wins
        {{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        clear_model();
        int n = 1;
        for (int X = 0; X <= 9; ++X)
            for (int Y = 0; Y <= 9; ++Y) navik::Display[X][Y] = int16_t(1000 + n++);
        for (auto [X, Y] : c.freed) navik::Display[X][Y] = 9999;
        int X1 = -1, Y1 = -1;
        EXPECT_EQ(navik::choose_free_cell(0, 0, X1, Y1), c.found);
        if (c.found) {
            EXPECT_EQ(X1, c.X);
            EXPECT_EQ(Y1, c.Y);
        }
    }
}

}  // namespace
