// The command loop on the shipped scripted machine: a fixture game opened as
// navik opens it, the map run until its timeline of events is used up, and a
// reader that turns drawn 8 x 8 text back into characters.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/cache.h"
#include "data/startup.h"
#include "map/grow.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/backend.h"
#include "platform/dosfile.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/script/script_run.h"
#include "platform/video.h"
#include "support/game_fixture.h"
#include "support/glyph_reader.h"
#include "support/grid_points.h"
#include "ui/command.h"
#include "ui/mouse.h"

namespace uitest {

// The machine a session runs on: the shipped scripted one.
using Machine = pc::script::Machine;

// Polls in a row with no wait that count as a loop that never waits: far
// more than any loop of navik makes between two waits.
constexpr uint64_t kSpinPolls = 20000;

// Pixel point of the middle of a grid cell, where a click picks it.
using grid::cell_px;
using grid::cell_py;

// The characters drawn in colour at (x, y), cell by cell; a cell whose pixels
// of that colour form no printable glyph reads "?". Trailing blanks dropped.
inline std::string read_text(int x, int y, int n, int color) {
    const auto& v = pc::video();
    auto ink = [&](int px, int py) {
        return px >= 0 && px < pc::kScreenW && py >= 0 && py < pc::kScreenH &&
               v.pixels[py][px] == color;
    };
    return glyphs::read(ink, x, y, n);
}

// One line of the information area in its colour, or of the menu.
inline std::string screen_line(int y, int color, int x = 0) {
    return read_text(x, y, (pc::kScreenW - x) / 8, color);
}

inline int pixel(int x, int y) { return pc::video().pixels[y][x]; }

// A fixture game opened in graphics mode, with or without a mouse driver.
class Session {
public:
    Session(const fixture::Game& g, bool with_mouse) : machine(options()) {
        pc::reset_machine();
        navik::reset_program_state();
        for (auto& col : navik::Display)
            for (auto& cell : col) cell = 9999;
        pc::set_backend(&machine);
        pc::mouse_hw_install(with_mouse ? pc::MouseInstall::Driver : pc::MouseInstall::None);

        g.write();
        std::snprintf(navik::Game, sizeof navik::Game, "%s", g.name.c_str());
        navik::Notes = pc::dos_fopen((g.name + ".not").c_str(), "rb");
        navik::Ports = pc::dos_fopen((g.name + ".prt").c_str(), "rb");
        navik::Data = pc::dos_fopen((g.name + ".sec").c_str(), "rb");
        navik::Plnts = pc::dos_fopen((g.name + ".plt").c_str(), "rb");
        navik::Known = int16_t(g.sectors.size());

        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
        pc::setlinestyle(0, 0, 3);
        navik::init_mouse(0, 9, 1);
    }
    ~Session() {
        pc::reset_machine();
        pc::set_backend(nullptr);
        navik::mouse_module_reset();
    }

    enum class End { MapReturned, OutOfInput, ProgramEnded, Spinning, BudgetSpent };
    struct Result {
        End end;
        int status;
    };

    // Runs a whole map from the start sector through the timeline.
    Result run_map(int start) {
        try {
            navik::map(start);
            return {End::MapReturned, 0};
        } catch (const pc::script::EndOfRun& e) {
            switch (e.end) {
            case pc::script::RunEnd::Spinning: return {End::Spinning, 0};
            case pc::script::RunEnd::BudgetSpent: return {End::BudgetSpent, 0};
            default: return {End::OutOfInput, 0};
            }
        } catch (const pc::ProgramExit& e) {
            return {End::ProgramEnded, e.status};
        }
    }

    pc::script::Machine machine;

private:
    // The map waits this long after the last event before the run ends.
    static pc::script::RunOptions options() {
        pc::script::RunOptions o;
        o.idle_ms = 4000;
        o.spin_polls = kSpinPolls;
        return o;
    }

    fixture::TempDir dir_;  // created first: the game is written into it
};

// The small game most tests walk:
//   100 (port Alpha, class 2, two notes) -> 12, 15, 30
//   12 (planet) -> 100, 40      15 -> 100      30 -> 100, 777 (unknown)
//   40 -> 12
// From (4, 7) the map places 12 at (6, 7), 15 at (5, 9) and 30 at (3, 9).
inline fixture::Game small_game() {
    fixture::Game g;
    g.name = "tst";
    int alpha = g.add_port(2, 0, "Alpha");
    auto& s100 = g.sector(100, {12, 15, 30});
    s100.port = alpha;
    s100.area = "Home";
    s100.notes = {1, 2};
    g.notes[1] = "first note";
    g.notes[2] = "second note";
    g.sector(12, {100, 40}).planet = 1;
    g.sector(15, {100});
    g.sector(30, {100, 777});
    g.sector(40, {12});
    g.planet_count = 1;
    return g;
}

}  // namespace uitest
