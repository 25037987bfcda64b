// Whole runs of navik on the scripted machine: the GAME command opens another
// game and starts its map afresh.
#include <gtest/gtest.h>

#include <cstring>

#include "data/cache.h"
#include "data/startup.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/program.h"
#include "platform/script/script_run.h"
#include "platform/video.h"
#include "support/game_fixture.h"

namespace {

struct TwoGames {
    fixture::TempDir dir;
    TwoGames() {
        fixture::Game a;
        a.name = "aaa";
        a.sector(5, {6, 7});
        a.sector(6, {5});
        a.sector(7, {5});
        a.write();
        fixture::Game b;
        b.name = "bbb";
        b.sector(20, {21, 22});
        b.sector(21, {20});
        b.sector(22, {20});
        b.sector(40, {20});
        b.write();
    }
};

pc::script::RunResult run(const std::string& script, int mouse) {
    pc::reset_machine();
    navik::reset_program_state();
    pc::script::RunOptions o;
    o.script_text = script;
    o.mouse = mouse;
    o.idle_ms = 8000;
    return pc::script::run_scripted(navik::main, o);
}

// A command given in the first game's map, by a key or a click.
struct Command {
    const char* what;
    int mouse;
    const char* command;
};

// Past the credits into game 1, aaa; then the command, then what follows it.
pc::script::RunResult run_command(const Command& c, const std::string& then) {
    return run(std::string("+9000 type 1\nkey enter\n+6000 ") + c.command + "\n" + then, c.mouse);
}

TEST(GameCommand, OpensAnotherGameWithItsStartSectorAtCellFourSeven) {
    // The GAME command, by key and by its box, picks game 2, bbb.
    const Command cases[] = {
        {"key g, keyboard", 0, "type g"},
        {"key G, mouse", 2, "type G"},
        {"GAME box", 2, "click left 620 70"},
        // A right click on the box runs GAME too; the new map must still grow.
        {"GAME box, right button", 2, "click right 620 70"},
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        TwoGames games;
        auto r = run_command(c, "+1000 type 2\nkey enter\n+6000 wait 0\n");
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        EXPECT_STREQ(navik::Game, "bbb");
        EXPECT_EQ(navik::Display[4][7], 20);
        EXPECT_EQ(navik::List[0].Index, 0);
        EXPECT_EQ(navik::Sectors[0].Sector_no, 20);
        EXPECT_EQ(navik::List[0].X, 4);
        EXPECT_EQ(navik::List[0].Y, 7);
        // The new map grew around 20; nothing of aaa's map is left.
        EXPECT_EQ(navik::Display[6][7], 21);
        EXPECT_EQ(navik::Display[5][9], 22);
        EXPECT_EQ(navik::Highlighted2, 20);
        int X, Y;
        EXPECT_FALSE(navik::find_cell(6, X, Y));
        EXPECT_STREQ(navik::check_model(), "");
    }
}

TEST(GameCommand, NewByAnyMeansStartsAMapWhoseStartSectorIsSelected) {
    // NEW, then start at 7: the new start sector is selected, its line to 5
    // (cell (4, 7) to (6, 7)) drawn in yellow.
    const Command cases[] = {
        {"key n", 0, "type n"},
        {"NEW box, left button", 2, "click left 570 70"},
        {"NEW box, right button", 2, "click right 570 70"},
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        TwoGames games;
        auto r = run_command(c, "+1000 type 7\nkey enter\n+1000 wait 0\n");
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        EXPECT_EQ(navik::Highlighted2, 7);
        EXPECT_EQ(navik::Display[6][7], 5);
        // Midway between the centres (160, 148) and (224, 148).
        EXPECT_EQ(pc::getpixel(192, 148), 14);
        EXPECT_STREQ(navik::check_model(), "");
    }
}

TEST(GameCommand, NewAsksForAStartSectorAndExitEnds) {
    TwoGames games;
    // NEW, then start at 7 (a known sector of aaa), then EXIT.
    auto r = run("+9000 type 1\nkey enter\n+6000 type n\n+1000 type 7\nkey enter\n+1000 type x\n", 0);
    ASSERT_EQ(r.end, pc::script::RunEnd::ProgramEnded) << r.message;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(navik::Display[4][7], 7);
    EXPECT_EQ(navik::Display[6][7], 5);
    EXPECT_STREQ(navik::check_model(), "");
}

}  // namespace
