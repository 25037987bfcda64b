// Behaviours that look wrong but are the DOS program's own, pinned so that
// nobody mends them by mistake (docs/departures.md, "Not bugs").
#include <gtest/gtest.h>

#include <string>

#include "data/startup.h"
#include "map/layout.h"
#include "session.h"

namespace {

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

}  // namespace
