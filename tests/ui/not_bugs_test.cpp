// Behaviours that look wrong but are the DOS program's own, pinned so that
// nobody mends them by mistake (docs/departures.md, "Not bugs").
#include <gtest/gtest.h>

#include <string>

#include "data/startup.h"
#include "map/geometry.h"
#include "map/layout.h"
#include "session.h"

namespace {

using uitest::pixel;
using uitest::read_text;
using uitest::screen_line;
using uitest::Session;

// SAVE chosen by its key redraws the map and goes on with the sector still
// selected, but writes no information lines again; chosen by a click on its
// box, the click selects the sector again and the lines come back.
TEST(NotBugs, SaveByKeyLeavesTheInformationLinesOff) {
    struct Case {
        const char* what;
        bool by_key;
        std::string line_after;  // the first information line after SAVE
    };
    const Case cases[] = {
        {"by key", true, ""},
        {"by its box", false, "Sector : 100"},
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
    }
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
