// The map in a whole run of navik: the start layout, then selecting a
// neighbour grows the map around it and shows the old selection in blue.
#include <gtest/gtest.h>

#include "data/startup.h"
#include "map/geometry.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/program.h"
#include "platform/script/script_run.h"
#include "support/game_fixture.h"
#include "support/grid_points.h"
#include "support/surface.h"
#include "ui/mouse.h"

namespace {

pc::script::RunResult run(const std::string& script) {
    pc::reset_machine();
    navik::reset_program_state();
    pc::script::RunOptions o;
    o.script_text = script;
    o.mouse = 2;
    return pc::script::run_scripted(navik::main, o);
}

using grid::along;

TEST(MapRun, StartMapThenGrowAroundTheClickedSector) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(10, {12, 15});  // the lowest known sector starts the map
    g.sector(12, {10, 13, 777});
    g.sector(13, {12});
    g.sector(15, {10});
    g.write();

    // Sector 12 stands at (6, 7): its label starts at (213, 140).
    const std::string start = "+9000 type 1\nkey enter\n+5000 wait 0\n";
    auto r = run(start);
    ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
    EXPECT_STREQ(navik::check_model(), "");
    EXPECT_EQ(navik::Display[4][7], 10);
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_EQ(navik::Display[5][9], 15);
    EXPECT_EQ(navik::L_Count, 3);
    EXPECT_EQ(along(4, 7, 6, 7, 0.5), 14);  // 10 is selected
    EXPECT_TRUE(surface::text_at(149, 140, "10", 15));

    r = run(start + "click left 216 143\n+2000 wait 0\n");
    ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
    EXPECT_STREQ(navik::check_model(), "");
    EXPECT_EQ(navik::Highlighted2, 12);
    EXPECT_EQ(navik::Display[8][7], 13);
    EXPECT_EQ(navik::Display[7][9], 1777);
    EXPECT_EQ(navik::L_Count, 4);
    EXPECT_EQ(along(4, 7, 5, 9, 0.5), 9);   // the old selection's line, now blue
    EXPECT_EQ(along(6, 7, 8, 7, 0.5), 14);  // the new one's, yellow
}

}  // namespace
