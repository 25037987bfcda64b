// Behaviours that look wrong but are the DOS program's own, pinned so that
// nobody mends them by mistake (docs/departures.md, "Not bugs").
#include <gtest/gtest.h>

#include <string>

#include "data/startup.h"
#include "map/geometry.h"
#include "map/layout.h"
#include "draw/screen.h"
#include "support/session.h"
#include "support/surface.h"

namespace {

using uitest::pixel;
using uitest::read_text;
using uitest::screen_line;
using uitest::Session;

// SAVE chosen by its key redraws the map and goes on with the sector still
// selected, but writes no information lines and no menu again; chosen by a
// click on its box, the click selects the sector again and both come back.
TEST(NotBugs, SaveByKeyLeavesTheInformationLinesOff) {
    struct Case {
        const char* what;
        bool by_key;
        std::string line_after;  // the first information line after SAVE
        bool menu_after;         // the menu's boxes drawn after SAVE
    };
    const Case cases[] = {
        {"by key", true, "", false},
        {"by its box", false, "Sector : 100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), true);
        std::string before;
        s.machine.at(400, [&] { before = screen_line(300, 14).substr(0, 12); });
        if (c.by_key) {
            s.machine.type(500, "s");
        } else {
            s.machine.click(500, 570, 10);
        }
        s.machine.type(1000, "kept\r");
        ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
        EXPECT_EQ(before, "Sector : 100");
        EXPECT_STREQ(navik::Map_Name, "kept");
        EXPECT_EQ(navik::Highlighted2, 100);
        EXPECT_EQ(screen_line(300, 14).substr(0, 12), c.line_after);
        EXPECT_EQ(surface::count(500, 0, 639, 255) > 0, c.menu_after);
    }
}

// SAVE's description is echoed on the console's second row, and a long one
// runs on over the PRINT box at the top right, as the DOS program let it.
TEST(NotBugs, SavesDescriptionRunsOverThePrintBox) {
    Session s(uitest::small_game(), true);
    int menu_before = -1, over_menu = -1;
    s.machine.at(400, [&] { menu_before = surface::count(500, 14, 549, 27); });
    s.machine.type(500, "s");
    s.machine.type(1000, std::string(79, 'W'));
    s.machine.at(3000, [&] { over_menu = surface::count(500, 14, 549, 27); });
    s.machine.type(3100, "\r");
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    EXPECT_GT(over_menu, menu_before) << "the description's end is drawn over the menu";
}

// PATH's points leave their black crosses with light-blue dots over the map
// (a label they cross reads bitten, such as "1<0"), until the map is drawn
// again: REFRESH brings the labels and lines back.
TEST(NotBugs, PathLeavesItsTrailOverTheMapUntilItIsRedrawn) {
    Session s(uitest::small_game(), true);
    navik::Path[0] = 100;
    navik::Path[1] = 12;
    const int x0 = navik::text_origin_x(4, 7), y0 = navik::text_origin_y(4, 7);
    const int cx = navik::centre_x(4, 7), cy = navik::centre_y(4, 7);
    std::string label_before, label_after;
    int centre_before = -1, centre_after = -1;
    s.machine.at(400, [&] {
        label_before = read_text(x0, y0, 3, 15);
        centre_before = pixel(cx, cy);
    });
    s.machine.type(500, "t");
    s.machine.at(3000, [&] {
        label_after = read_text(x0, y0, 3, 15);
        centre_after = pixel(cx, cy);
    });
    s.machine.type(3500, "r");
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    EXPECT_EQ(label_before, "100");
    EXPECT_EQ(centre_before, 14);
    EXPECT_NE(label_after, "100");
    EXPECT_EQ(centre_after, 9);
    EXPECT_EQ(read_text(x0, y0, 3, 15), "100");
    EXPECT_EQ(pixel(cx, cy), 14);
}

// A move carries the moved sector's own lines when all its targets are on the
// map, and then leaves a one-way line into it from another sector where it
// was, ending at the empty cell, until the map is drawn again.
TEST(NotBugs, AMoveLeavesTheOtherKindOfLinesWhereTheyWere) {
    fixture::Game g;
    g.name = "tst";
    g.sector(100, {12, 15});
    g.sector(12, {100, 15});  // one-way into 15
    g.sector(15, {100});
    Session s(g, true);
    // From (4, 7): 12 at (6, 7), 15 at (5, 9). Select 12 (its lines are
    // drawn), then 100 again, then drag 15 to the empty (2, 5).
    auto mid = [](int X1, int Y1, int X2, int Y2) {
        return pixel((navik::centre_x(X1, Y1) + navik::centre_x(X2, Y2)) / 2,
                     (navik::centre_y(X1, Y1) + navik::centre_y(X2, Y2)) / 2);
    };
    s.machine.click(500, uitest::cell_px(6, 7), uitest::cell_py(6, 7));
    s.machine.click(1500, uitest::cell_px(4, 7), uitest::cell_py(4, 7));
    s.machine.mouse(2500, uitest::cell_px(5, 9), uitest::cell_py(5, 9), 2);
    s.machine.mouse(2600, uitest::cell_px(2, 5), uitest::cell_py(2, 5), 2);
    s.machine.mouse(2700, uitest::cell_px(2, 5), uitest::cell_py(2, 5), 0);
    int stale = -1, carried = -1, to_new = -1;
    s.machine.at(3500, [&] {
        stale = mid(6, 7, 5, 9);
        carried = mid(2, 5, 4, 7);
        to_new = mid(6, 7, 2, 5);
    });
    s.machine.type(4000, "r");
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    EXPECT_EQ(navik::Display[2][5], 15);
    EXPECT_NE(stale, 0) << "the one-way line from 12 still ends where 15 was";
    EXPECT_EQ(carried, 9) << "15's own line to 100 moved with it";
    EXPECT_EQ(to_new, 0) << "no line from 12 to where 15 is now";
    // REFRESH draws the lines where the cells are.
    EXPECT_EQ(mid(6, 7, 5, 9), 0);
    EXPECT_NE(mid(6, 7, 2, 5), 0);
}

}  // namespace
