// Moving cells by hand, with the right button and from the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/geometry.h"
#include "map/move.h"
#include "platform/render.h"
#include "support/session.h"

namespace {

using uitest::cell_px;
using uitest::cell_py;
using uitest::pixel;
using uitest::read_text;
using uitest::Session;

int mid_x(int X1, int Y1, int X2, int Y2) { return (navik::centre_x(X1, Y1) + navik::centre_x(X2, Y2)) / 2; }
int mid_y(int X1, int Y1, int X2, int Y2) { return (navik::centre_y(X1, Y1) + navik::centre_y(X2, Y2)) / 2; }

int list_x_of(int sector) {
    for (int p = 0; p < navik::L_Count; ++p)
        if (navik::List[p].Index < navik::kCacheSize && navik::Sectors[navik::List[p].Index].Sector_no == sector) return navik::List[p].X * 100 + navik::List[p].Y;
    return -1;
}

TEST(Move, DragAcrossOccupiedCellsToAnEmptyOne) {
    Session s(uitest::small_game(), true);
    int over_occupied = 0;
    // Right button on 15 at (5, 9), over 100 at (4, 7), on to the empty (2, 5).
    s.machine.mouse(500, cell_px(5, 9), cell_py(5, 9), 2);
    s.machine.mouse(600, cell_px(4, 7), cell_py(4, 7), 2);
    s.machine.at(650, [&] { over_occupied = navik::Display[5][9]; });
    s.machine.mouse(700, cell_px(2, 5), cell_py(2, 5), 2);
    s.machine.mouse(800, cell_px(2, 5), cell_py(2, 5), 0);
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);

    EXPECT_EQ(over_occupied, 15);
    EXPECT_EQ(navik::Display[4][7], 100);
    EXPECT_EQ(navik::Display[5][9], 9999);
    EXPECT_EQ(navik::Display[2][5], 15);
    EXPECT_EQ(list_x_of(15), 205);
    EXPECT_STREQ(navik::check_model(), "");
    // Label at the new place, none at the old one.
    EXPECT_EQ(read_text(navik::text_origin_x(2, 5), navik::text_origin_y(2, 5), 2, 15), "15");
    for (int c : {9, 10, 15})
        EXPECT_EQ(read_text(navik::text_origin_x(5, 9), navik::text_origin_y(5, 9), 3, c), "") << c;
    // Its line to 100 follows it, drawn in colour 9; the old one is gone.
    EXPECT_EQ(pixel(mid_x(2, 5, 4, 7), mid_y(2, 5, 4, 7)), 9);
    EXPECT_EQ(pixel(mid_x(5, 9, 4, 7), mid_y(5, 9, 4, 7)), 0);
    // The selection stays and the loop goes on.
    EXPECT_EQ(navik::Highlighted2, 100);
    EXPECT_EQ(navik::Button, 0);
}

TEST(Move, ReleasedOnItsOwnCellNothingMoves) {
    Session s(uitest::small_game(), true);
    s.machine.click(500, cell_px(5, 9), cell_py(5, 9), 2);
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    EXPECT_EQ(navik::Display[5][9], 15);
    EXPECT_EQ(list_x_of(15), 509);
    // The cell keeps its mark in colour 9 until the next redraw.
    EXPECT_EQ(read_text(navik::text_origin_x(5, 9), navik::text_origin_y(5, 9), 2, 9), "15");
    EXPECT_STREQ(navik::check_model(), "");
}

TEST(Move, UnknownSectorNumberMovesWithTheLinesIntoIt) {
    Session s(uitest::small_game(), true);
    s.machine.click(500, cell_px(3, 9), cell_py(3, 9));  // select 30: 777 is placed
    int X = -1, Y = -1, entries = -1;
    s.machine.at(1500, [&] {
        ASSERT_TRUE(navik::find_cell(777, X, Y));
        entries = navik::L_Count;
        pc::mouse_hw_set(cell_px(X, Y), cell_py(X, Y), 2);
    });
    s.machine.mouse(1600, cell_px(8, 13), cell_py(8, 13), 2);
    s.machine.mouse(1700, cell_px(8, 13), cell_py(8, 13), 0);
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    ASSERT_GE(X, 0);

    EXPECT_EQ(navik::Display[8][13], 1777);
    EXPECT_EQ(navik::Display[X][Y], 9999);
    EXPECT_EQ(navik::find_list(777), 9999);
    EXPECT_EQ(navik::L_Count, entries);
    // The line to 30, drawn after the number, crosses its first digit.
    EXPECT_EQ(read_text(navik::text_origin_x(8, 13) + 8, navik::text_origin_y(8, 13), 2, 12), "77");
    if (const char* shot = std::getenv("NAVIK_TEST_SHOT")) pc::screenshot_png(shot);
    // 30 at (3, 9) warps into it: that line is redrawn to the new cell.
    EXPECT_EQ(pixel(mid_x(8, 13, 3, 9), mid_y(8, 13, 3, 9)), 9);
    EXPECT_STREQ(navik::check_model(), "");
}

TEST(Move, KeyboardMoveClampsAtBordersAndPassesOverOccupiedCells) {
    using pc::key::Down;
    using pc::key::Left;
    using pc::key::Right;
    using pc::key::Up;
    struct Case {
        const char* number;
        std::vector<uint16_t> keys;
        int from_x, from_y, to_x, to_y;
    };
    std::vector<uint16_t> to_corner(20, Up);
    to_corner.insert(to_corner.end(), 20, Left);
    to_corner.push_back(Right);
    to_corner.push_back(0x5032);  // keypad 2: down
    std::vector<uint16_t> far_corner(20, Down);
    far_corner.insert(far_corner.end(), 20, 0x4D36);  // keypad 6: right
    const Case cases[] = {
        {"15", to_corner, 5, 9, 1, 1},
        {"15", far_corner, 5, 9, 14, 14},
        // Over 12 at (6, 7): it waits at (5, 7), then lands on (7, 7).
        {"100", {Right, Right, Right, 0x3920 /* space: ignored */}, 4, 7, 7, 7},
        {"100", {0x4838 /* keypad 8: up */, 0x4B34 /* keypad 4: left */}, 4, 7, 3, 6},
        // Four characters at most: the fifth, "0", is refused and 15 moves.
        {"00150", {Up}, 5, 9, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " to " + std::to_string(c.to_x) + "," + std::to_string(c.to_y));
        Session s(uitest::small_game(), false);
        const int sector = std::stoi(std::string(c.number).substr(0, 4));
        s.machine.type(500, "m");
        s.machine.type(510, std::string(c.number) + "\r");
        for (size_t i = 0; i < c.keys.size(); ++i) s.machine.key(600 + 5 * i, c.keys[i]);
        s.machine.key(900, pc::key::Enter);
        ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
        EXPECT_EQ(navik::Display[c.from_x][c.from_y], 9999);
        EXPECT_EQ(navik::Display[c.to_x][c.to_y], sector);
        EXPECT_EQ(list_x_of(sector), c.to_x * 100 + c.to_y);
        EXPECT_EQ(navik::Display[6][7], 12);
        EXPECT_STREQ(navik::check_model(), "");
        // The prompt is gone.
        for (int y = 152; y <= 163; ++y)
            for (int x = 490; x <= 639; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    }
}

TEST(Move, KeyboardMoveOfCellsHoldingUnknownSectors) {
    // The unknown 777 stands as 1777; a saved map may bring a cell of 2500,
    // typed as 1500 like any unknown sector's number.
    struct Case {
        const char* typed;
        int value;
    };
    for (const Case& c : {Case{"777", 1777}, Case{"1500", 2500}, Case{"8998", 9998}}) {
        SCOPED_TRACE(c.typed);
        Session s(uitest::small_game(), false);
        s.machine.at(400, [&] { navik::Display[10][3] = int16_t(c.value); });
        s.machine.type(500, "m");
        s.machine.type(510, std::string(c.typed) + "\r");
        s.machine.key(600, pc::key::Down);
        s.machine.key(610, pc::key::Enter);
        ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
        // Cells of 5000 and more are empty to a move: 9998 stays.
        const bool moves = c.value < 5000;
        EXPECT_EQ(navik::Display[10][3], moves ? 9999 : c.value);
        EXPECT_EQ(navik::Display[10][4], moves ? c.value : 9999);
        EXPECT_STREQ(navik::check_model(), "");
    }
}

TEST(Move, PickUnderThePointerGivesOnlyKnownSectors) {
    struct Case {
        int16_t cell;  // what (10, 3) holds
        int picked;    // input_number(77)
    };
    const Case cases[] = {
        {12, 12}, {1000, 1000},
        // Unknown sectors, from the lowest value on, and empty cells.
        {1001, 77}, {1777, 77}, {5000, 77}, {9999, 77},
        // Left so by a loaded map file: no sector, and 0 would end the map.
        {0, 77}, {-5, 77},
    };
    for (const Case& c : cases) {
        Session s(uitest::small_game(), true);
        navik::Display[10][3] = c.cell;
        pc::mouse_hw_set(cell_px(10, 3), cell_py(10, 3), 0);
        EXPECT_EQ(navik::input_number(77), c.picked) << c.cell;
    }
}

TEST(Move, KeyboardPromptShowsAlsoWhileNotesScroll) {
    for (int notes : {0, 5}) {
        SCOPED_TRACE(notes);
        auto g = uitest::small_game();
        g.sector(100, {12, 15, 30}).notes.clear();
        for (int n = 1; n <= notes; ++n) {
            g.sector(100, {12, 15, 30}).notes.push_back(n);
            g.notes[n] = "note " + std::to_string(n);
        }
        Session s(g, false);
        std::string prompt;
        s.machine.type(500, "m");
        s.machine.at(700, [&] { prompt = read_text(490, 153, 12, 14); });
        s.machine.type(800, "\r");
        ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
        EXPECT_EQ(prompt, "Enter Sector");
    }
}

TEST(Move, KeyboardMoveOfANumberNotOnTheMapDoesNothing) {
    // 1000 and 985 are on the map: "0" and "-15" plus 1000 must not pick them.
    auto g = uitest::small_game();
    g.sector(100, {12, 15, 30, 1000, 985});
    g.sector(1000, {100});
    g.sector(985, {100});
    // 9999 is an empty cell's value, and 8999 plus 1000 is too.
    for (const char* typed : {"888", "40", "0", "", "-15", "9999", "8999"}) {
        SCOPED_TRACE(typed);
        Session s(g, false);
        std::vector<int16_t> before;
        s.machine.at(400, [&] {
            int X, Y;
            ASSERT_TRUE(navik::find_cell(1000, X, Y));
            ASSERT_TRUE(navik::find_cell(985, X, Y));
            before.assign(&navik::Display[0][0], &navik::Display[0][0] + 225);
        });
        s.machine.type(500, "M");
        s.machine.type(510, std::string(typed) + "\r");
        // Would move a picked cell, whatever its neighbours.
        const uint16_t steer[] = {pc::key::Up, pc::key::Left, pc::key::Down, pc::key::Down,
                                  pc::key::Right, pc::key::Right};
        for (int i = 0; i < 6; ++i) s.machine.key(600 + 5 * i, steer[i]);
        ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
        EXPECT_EQ(std::vector<int16_t>(&navik::Display[0][0], &navik::Display[0][0] + 225), before);
        for (int y = 152; y <= 163; ++y)
            for (int x = 490; x <= 639; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
        EXPECT_STREQ(navik::check_model(), "");
    }
}

}  // namespace
