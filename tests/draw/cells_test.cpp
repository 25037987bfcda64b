// Drawing a cell and a warp line, and the green and golden colouring.
#include <gtest/gtest.h>

#include <vector>

#include "draw/cells.h"
#include "draw/screen.h"
#include "platform/console.h"
#include "support/map_fixture.h"

namespace {

using mapfix::MapTest;

navik::spots spot(int X, int Y, int Index = 9999) {
    return {int16_t(Index), int16_t(X), int16_t(Y)};
}

TEST_F(MapTest, FullCellShowsNumberClassNotesAndPlanet) {
    const int port = game.add_port(3);
    game.sector(123, {124});
    game.sectors[123].port = port;
    game.sectors[123].planet = 1;
    game.sectors[123].notes = {4};
    game.sector(124, {123});
    open_game();
    place(123, 2, 3);
    place(124, 4, 3);
    // Origin of (2, 3): x = 64 + 5 + 16, y = 60.
    navik::display(&navik::List[0], 15);
    EXPECT_TRUE(surface::text_at(85, 60, "123", 15));
    EXPECT_TRUE(surface::text_at(85, 69, "3", 2));
    EXPECT_TRUE(surface::text_at(94, 69, "N", 11));
    EXPECT_TRUE(surface::text_at(103, 69, "P", 10));
    EXPECT_EQ(navik::gc(), 11);  // the last mark drawn leaves its colour
    // Nothing outside the cell's two rows of text.
    EXPECT_EQ(surface::count_all(), surface::count(85, 60, 110, 76));

    pc::cleardevice();
    navik::display(&navik::List[0], 9);  // not selected: the number in 9
    EXPECT_TRUE(surface::text_at(85, 60, "123", 9));
    EXPECT_TRUE(surface::text_at(85, 69, "3", 2));
}

TEST_F(MapTest, NumberColourFollowsGreenSector) {
    game.sector(10, {11, 12});
    game.sector(11, {10});
    game.sector(12, {10});
    open_game();
    place(10, 4, 7);
    place(11, 6, 7);
    EXPECT_EQ(navik::green_sector(10), 1);  // 12 is off the grid
    EXPECT_EQ(navik::green_sector(11), 0);
    navik::display(&navik::List[0], 15);
    EXPECT_TRUE(surface::text_at(149, 140, "10", 10));
    navik::display(&navik::List[1], 10);  // colour 10 asked, but 11 is not green
    EXPECT_TRUE(surface::text_at(213, 140, "11", 15));
    EXPECT_EQ(navik::gc(), 10);  // without marks the asked colour stays current

    place(12, 5, 9);  // all of 10's targets placed
    EXPECT_EQ(navik::green_sector(10), 0);
}

TEST_F(MapTest, GreenSectorNeedsTheSectorOnTheMap) {
    game.sector(10, {11});
    game.sector(20, {21, 22});
    game.sector(30, {31});
    open_game();
    EXPECT_EQ(navik::green_sector(10), 0);    // not on the grid at all
    EXPECT_EQ(navik::green_sector(1010), 0);
    EXPECT_EQ(navik::green_sector(5), 0);     // no data
    EXPECT_EQ(navik::green_sector(-3), 0);
    // Targets placed as unknown numbers count as on the grid.
    place(20, 4, 7);
    navik::Display[6][7] = 1021;
    navik::Display[5][9] = 1022;
    EXPECT_EQ(navik::green_sector(20), 0);
    // On the grid without a list entry: listed on the way, and green.
    navik::Display[8][8] = 30;
    EXPECT_EQ(navik::green_sector(30), 1);
    EXPECT_EQ(navik::L_Count, 2);
    EXPECT_MODEL_OK();
}

TEST_F(MapTest, GoldenPairsColourTheClassDigit) {
    struct Case { int mine, theirs; bool gold; };
    const Case cases[] = {{1, 2, true}, {2, 1, true}, {2, 5, true},  {1, 4, true},
                          {4, 5, true}, {5, 4, true}, {1, 3, false}, {2, 2, false},
                          {0, 1, false}, {1, 0, false}, {3, 6, false}};
    for (const Case& c : cases) {
        game = fixture::Game{};
        game.sector(10, {12, 11});
        game.sectors[10].port = game.add_port(c.mine);
        game.sector(11, {10});
        game.sectors[11].port = game.add_port(c.theirs);
        game.sector(12, {10});  // no port
        pc::dos_fcloseall();
        navik::empty_cache();
        clear_model();
        pc::cleardevice();
        open_game();
        place(10, 4, 7);
        EXPECT_EQ(navik::gold_trade(0, c.mine), c.gold ? 11 : 0) << c.mine << "," << c.theirs;
        navik::display(&navik::List[0], 15);
        EXPECT_TRUE(surface::text_at(149, 149, std::to_string(c.mine), c.gold ? 13 : 2))
            << c.mine << "," << c.theirs;
        // Only 10 entered the cache: its targets' ports are read from the file.
        EXPECT_EQ(navik::Count, 1);
    }
}

TEST_F(MapTest, OnlyOutgoingWarpsMakePartners) {
    game.sector(10, {12});
    game.sectors[10].port = game.add_port(1);
    game.sector(11, {10});  // 11 warps in, 10 does not warp to 11
    game.sectors[11].port = game.add_port(2);
    game.sector(12, {10});
    open_game();
    place(10, 4, 7);
    EXPECT_EQ(navik::gold_trade(0, 1), 0);
}

TEST_F(MapTest, PortsPastTheCountButInsideTheFileShowAndTrade) {
    game.sector(10, {11});
    game.sectors[10].port = game.add_port(1);
    game.sector(11, {10});
    game.sectors[11].port = game.add_port(2);
    game.port_count = 1;  // port 2 lies behind the count, inside the file
    open_game();
    place(10, 4, 7);
    place(11, 6, 7);
    EXPECT_EQ(navik::gold_trade(0, 1), 11);
    navik::display(&navik::List[0], 15);
    navik::display(&navik::List[1], 15);
    EXPECT_TRUE(surface::text_at(149, 149, "1", 13));
    EXPECT_TRUE(surface::text_at(213, 149, "2", 13));
}

TEST_F(MapTest, PortsAndSectorsPastTheirFilesShowNoClass) {
    game.sector(10, {11, 900});
    game.sectors[10].port = 50;  // the port file holds two ports
    game.add_port(1);
    game.add_port(2);
    game.sector(11, {10});
    game.sectors[11].port = 40;
    game.sector(900, {10});
    game.sectors[900].port = 2;
    game.sector_records = 500;  // 900 lies past the end of the sector file
    open_game();
    place(10, 4, 7);
    EXPECT_EQ(navik::gold_trade(0, 1), 0);
    navik::display(&navik::List[0], 15);
    EXPECT_TRUE(surface::text_at(149, 140, "10", 10));
    EXPECT_EQ(surface::count(140, 149, 200, 160), 0);
}

TEST_F(MapTest, CellOffTheScreenAndEmptyEntries) {
    game.sector(10, {11});
    game.sectors[10].port = game.add_port(1);
    game.sectors[10].notes = {1};
    game.sectors[10].planet = 1;
    open_game();
    ASSERT_EQ(navik::find_sector(10), 0);
    navik::spots s = spot(-1, 0, 0);
    navik::display(&s, 15);
    navik::spots none = spot(3, 3);  // index 9999
    navik::display(&none, 15);
    navik::spots stale = spot(3, 3, 5);  // beyond the cache
    navik::display(&stale, 15);
    EXPECT_EQ(surface::count_all(), 0);

    // A cache entry without a sector number: "ERROR" on the console, the
    // marks still drawn.
    navik::Sectors[0].Sector_no = 0;
    pc::con_gotoxy(1, 20);
    navik::spots zero = spot(2, 2, 0);
    navik::display(&zero, 15);
    EXPECT_EQ(pc::con_col(), 5);
    EXPECT_TRUE(surface::text_at(69 + 9, 40 + 9, "N", 11));
}

TEST_F(MapTest, ConnectDrawsOneWayLinesInTwoHalves) {
    navik::connect(spot(0, 0), spot(1, 0), 11);
    // (16, 8)-(32, 10) in 10, (32, 10)-(48, 12) in 12.
    EXPECT_EQ(surface::px(16, 8), 10);
    EXPECT_EQ(surface::px(24, 9), 10);
    EXPECT_EQ(surface::px(40, 11), 12);
    EXPECT_EQ(surface::px(48, 12), 12);
    EXPECT_EQ(surface::count(0, 0, 60, 20, 10) + surface::count(0, 0, 60, 20, 12),
              surface::count_all());
    EXPECT_EQ(navik::gc(), 12);  // the red half is drawn last

    pc::cleardevice();
    navik::connect(spot(1, 0), spot(0, 0), 11);
    EXPECT_EQ(surface::px(48, 12), 10);
    EXPECT_EQ(surface::px(40, 11), 10);
    EXPECT_EQ(surface::px(24, 9), 12);
    EXPECT_EQ(surface::px(16, 8), 12);

    pc::cleardevice();
    navik::connect(spot(0, 0), spot(1, 0), 14);
    EXPECT_EQ(surface::count_all(14), surface::count_all());
    EXPECT_EQ(surface::px(24, 9), 14);
    EXPECT_EQ(navik::gc(), 14);
}

TEST_F(MapTest, ConnectToItselfAndOffTheScreen) {
    navik::connect(spot(3, 3), spot(3, 3), 9);
    const int cx = navik::centre_x(3, 3), cy = navik::centre_y(3, 3);
    EXPECT_EQ(surface::count_all(), 9);
    EXPECT_EQ(surface::count(cx - 1, cy - 1, cx + 1, cy + 1, 9), 9);

    pc::cleardevice();
    navik::connect(spot(-1, 0), spot(1, 0), 9);
    navik::connect(spot(2, 2), spot(-1, 4), 9);
    navik::connect(spot(2, 2), spot(2, 18), 9);
    navik::connect(spot(2, 2), spot(0, -1), 9);
    navik::connect(spot(20, 2), spot(2, 2), 11);
    EXPECT_EQ(surface::count_all(), 0);
}

}  // namespace

namespace {

using mapfix::MapTest;

std::vector<uint8_t> picture() {
    const auto& px = pc::video().pixels;
    return std::vector<uint8_t>(&px[0][0], &px[0][0] + sizeof px);
}

// A pass that keeps its port reads draws what reading every time draws, for
// partners, ports past the port file and sectors past the sector file; a
// pass after the game's files were opened again reads the new files.
TEST_F(MapTest, KeptPortReadsDrawAsFreshReadsAndEndWithTheirPass) {
    game.sector(10, {11, 12, 900});
    game.sectors[10].port = game.add_port(1);
    game.sector(11, {12, 10});
    game.sectors[11].port = game.add_port(2);
    game.sector(12, {10, 11});
    game.sectors[12].port = 50;  // past the end of the port file
    game.sector(900, {10});
    game.sectors[900].port = 1;
    game.sector_records = 500;  // 900 lies past the end of the sector file
    open_game();
    place(10, 4, 7);
    place(11, 6, 7);
    place(12, 5, 9);
    auto draw = [] {
        for (int i = 0; i < 3; ++i) navik::display(&navik::List[i], 15);
    };
    draw();
    const std::vector<uint8_t> fresh = picture();
    EXPECT_TRUE(surface::text_at(149, 149, "1", 13));
    EXPECT_TRUE(surface::text_at(213, 149, "2", 13));
    {
        const navik::kept_port_reads kept;
        for (int round = 0; round < 2; ++round) {  // the second from what was kept
            pc::cleardevice();
            draw();
            EXPECT_EQ(picture(), fresh) << round;
            EXPECT_EQ(navik::gold_trade(0, 1), 11) << round;
            EXPECT_EQ(navik::gold_trade(1, 2), 10) << round;
            EXPECT_EQ(navik::gold_trade(2, 1), 11) << round;
        }
    }

    // The same sectors with other classes: the next pass shows them.
    pc::dos_fcloseall();
    game.ports[0].cls = 3;
    game.ports[1].cls = 6;
    open_game();
    const navik::kept_port_reads kept;
    pc::cleardevice();
    draw();
    EXPECT_TRUE(surface::text_at(149, 149, "3", 2));
    EXPECT_TRUE(surface::text_at(213, 149, "6", 2));
    EXPECT_EQ(navik::gold_trade(0, 3), 0);
    EXPECT_EQ(navik::gold_trade(2, 4), 0);
}

}  // namespace
