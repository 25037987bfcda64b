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

}  // namespace
