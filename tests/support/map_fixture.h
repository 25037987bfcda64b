// A fixture for map and cell drawing tests: a small game on disk with its
// sector and port files open, a fresh graphics screen and an empty model.
#pragma once
#include <gtest/gtest.h>

#include "data/cache.h"
#include "data/startup.h"
#include "map/geometry.h"
#include "map/grow.h"
#include "map/model.h"
#include "platform/dosfile.h"
#include "platform/program.h"
#include "support/game_fixture.h"
#include "support/grid_points.h"
#include "support/surface.h"
#include "ui/command.h"
#include "ui/mouse.h"

namespace mapfix {

class MapTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    fixture::Game game;

    void SetUp() override {
        pc::reset_machine();
        navik::reset_program_state();
        surface::enter_graphics();
        clear_model();
    }
    void TearDown() override { pc::dos_fcloseall(); }

    static void clear_model() {
        for (auto& col : navik::Display)
            for (auto& c : col) c = 9999;
        for (auto& e : navik::List) e = {9999, 0, 0};
        navik::L_Count = 0;
        navik::empty_cache();
    }

    // Writes the game and opens its sector and port files as start-up does.
    void open_game() {
        game.write();
        navik::Data = pc::dos_fopen((game.name + ".sec").c_str(), "rb");
        navik::Ports = pc::dos_fopen((game.name + ".prt").c_str(), "rb");
        ASSERT_NE(navik::Data, nullptr);
        ASSERT_NE(navik::Ports, nullptr);
    }

    // Puts a known sector in a cell with its list entry, or an unknown one
    // as its number plus 1000.
    static void place(int sector, int X, int Y) {
        const int i = navik::find_sector(sector);
        if (i == 9999) {
            navik::Display[X][Y] = int16_t(sector + 1000);
            return;
        }
        navik::Display[X][Y] = int16_t(sector);
        navik::List[navik::L_Count] = {int16_t(i), int16_t(X), int16_t(Y)};
        ++navik::L_Count;
    }

    static int listed_sector(int pos) { return navik::Sectors[navik::List[pos].Index].Sector_no; }
};

}  // namespace mapfix

#define EXPECT_MODEL_OK() EXPECT_STREQ(navik::check_model(), "")
