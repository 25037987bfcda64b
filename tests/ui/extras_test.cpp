// The commands navik adds on keys the original ignores, walked on the
// scripted machine with a mouse and without: F (route) and W (where), read
// back from the screenshots; and nothing of them with NAVIK_EXTRAS=0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <fstream>

#include "data/marks.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "map/geometry.h"
#include "platform/dosfile.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/script/script_run.h"
#include "platform/settings.h"
#include "platform/video.h"
#include "support/game_fixture.h"
#include "support/glyph_reader.h"
#include "support/grid_points.h"
#include "support/png_read.h"

namespace {

// 5 - 6 - 7 - 8 in a row (8 unexplored); ports of class 2 at 6 and 1 at 7,
// a golden pair. A one-way loop 5 > 100 > 101 ... > 121 > 5 gives a route
// too long for one line.
struct Line {
    fixture::TempDir dir;
    Line() {
        fixture::Game g;
        g.name = "aaa";
        const int two = g.add_port(2), one = g.add_port(1);
        g.sector(5, {6, 100});
        g.sector(6, {5, 7}).port = two;
        g.sector(7, {6, 8}).port = one;
        for (int s = 100; s <= 121; ++s) g.sector(s, {s < 121 ? s + 1 : 5});
        g.write();
    }
};

// A screenshot as palette colours.
struct Shot {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    int colour(int x, int y) const {
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        for (int c = 0; c < 16; ++c) {
            const pc::Rgb p = pc::kEgaPalette[c];
            if (p.r == rgb[i] && p.g == rgb[i + 1] && p.b == rgb[i + 2]) return c;
        }
        return -1;
    }
    // n characters of the 8 x 8 font in colour c at y.
    std::string line(int y, int c, int n = 80) const {
        return glyphs::read([&](int x, int yy) { return colour(x, yy) == c; }, 0, y, n);
    }
    // The selected sector's number off the first information line.
    std::string selected() const {
        const std::string l = line(300, navik::YELLOW);
        return l.substr(0, l.find("  "));
    }
    // The top line left of the menu's letter marks.
    std::string top() const { return line(1, navik::WHITE, 40); }
    // The number at cell (X, Y) in colour c.
    std::string cell(int X, int Y, int c) const {
        return glyphs::read([&](int x, int yy) { return colour(x, yy) == c; }, navik::text_origin_x(X, Y),
                            navik::text_origin_y(X, Y), 4);
    }
    // The colour of the mark sign's middle pixel at cell (X, Y).
    int sign(int X, int Y) const {
        return colour(navik::text_origin_x(X, Y) + 28, navik::text_origin_y(X, Y) + 11);
    }
};

// The player's own marks of a game, written as navik writes them.
void write_marks(const std::string& game, const std::vector<std::pair<int, game::Mark>>& marks) {
    game::MarkTable t{};
    for (const auto& [s, m] : marks) t[size_t(s)] = m;
    const std::vector<uint8_t> b = game::encode_marks(t);
    std::ofstream(game + ".mrk", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

game::Mark mark_of(uint16_t flags, const char* text = "") {
    game::Mark m;
    m.flags = flags;
    std::snprintf(m.text, sizeof m.text, "%s", text);
    return m;
}

Shot shot(const std::string& file) {
    Shot s;
    EXPECT_TRUE(read_png(file, s.rgb, s.w, s.h)) << file;
    EXPECT_EQ(s.w, pc::kScreenW);
    EXPECT_EQ(s.h, pc::kScreenH);
    if (s.w != pc::kScreenW || s.h != pc::kScreenH) s.rgb.assign(size_t(pc::kScreenW) * pc::kScreenH * 3, 0);
    s.w = pc::kScreenW;
    s.h = pc::kScreenH;
    return s;
}

// Past the credits into the game, then keys, a shot at the end, and a key
// that ends the command's wait.
pc::script::RunResult walk(int mouse, const std::string& keys, bool extras = true) {
    pc::reset_machine();
    navik::reset_program_state();
    pc::settings_mut().extras = extras;
    pc::script::RunOptions o;
    // The pointer waits off the texts read back.
    o.script_text = "+9000 type 1\nkey enter\n+6000 mouse 630 285\n+500 shot before.png\n" + keys +
                    "\n+3000 shot after.png\n+500 key space\n+1000 shot back.png\n";
    o.mouse = mouse;
    o.idle_ms = 8000;
    auto r = pc::script::run_scripted(navik::main, o);
    pc::settings_mut().extras = true;
    return r;
}

const int kModes[] = {2, 0};  // with the mouse driver, and without a mouse

// The keys' answer in both modes: the top line, the five information lines
// (yellow, from y = 300), and after the next key the sector's own lines back.
void expect_answer(const char* keys, const std::string& top, const std::vector<std::string>& lines) {
    for (int mouse : kModes) {
        SCOPED_TRACE(std::string(keys) + (mouse ? ", mouse" : ", keyboard"));
        Line game;
        auto r = walk(mouse, keys);
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        const Shot after = shot("after.png"), back = shot("back.png");
        EXPECT_EQ(after.top(), top);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(after.line(300 + 10 * int(i), navik::YELLOW), i < lines.size() ? lines[i] : "")
                << i;
        EXPECT_EQ(back.line(300, navik::YELLOW), "Sector : 5");
        EXPECT_EQ(back.top(), "");
    }
}

TEST(Extras, FindRouteShowsTheStepsAndWritesTheRouteOut) {
    struct Case {
        const char* keys;
        const char* top;  // the last step, or the answer
        std::vector<std::string> lines;
    } cases[] = {
        {"type f\n+500 type 7\nkey enter", "6 To 7", {"Route : 5 > 6 > 7   (2 warps)"}},
        {"type F\n+500 type 8\nkey enter", "7 To 8", {"Route : 5 > 6 > 7 > 8   (3 warps)"}},
        {"type f\n+500 type 5\nkey enter", "", {"Route : 5   (0 warps)"}},
        {"type f\n+500 type 9\nkey enter", "No known route", {"No known route from 5 to 9"}},
        // Wrapped before a " > " that would run past the edge.
        {"type f\n+500 type 121\nkey enter", "120 To 121",
         {"Route : 5 > 100 > 101 > 102 > 103 > 104 > 105 > 106 > 107 > 108 > 109 > 110",
          "> 111 > 112 > 113 > 114 > 115 > 116 > 117 > 118 > 119 > 120 > 121   (22 warps)"}},
    };
    for (const Case& c : cases) expect_answer(c.keys, c.top, c.lines);
}

// The points flash between the cells while the route is shown, and the
// answer leaves the map as it was: no dots, no label bitten into.
TEST(Extras, FindRouteFlashesBetweenTheCellsAndLeavesTheMapWhole) {
    for (int mouse : kModes) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        Line game;
        auto r = walk(mouse, "type f\n+500 type 7\nkey enter\n+200 shot during.png");
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        const Shot before = shot("before.png"), during = shot("during.png"), after = shot("after.png"),
                   back = shot("back.png");
        int dots = 0;
        for (int y = 20; y < 290; ++y)
            for (int x = 0; x < 480; ++x)
                dots += during.colour(x, y) == navik::LIGHTBLUE && before.colour(x, y) != navik::LIGHTBLUE;
        EXPECT_GE(dots, 3);
        // Below the top line and above the information area, the map as it was.
        for (int y = 11; y < 300; ++y)
            for (int x = 0; x < pc::kScreenW; ++x)
                ASSERT_EQ(after.colour(x, y), before.colour(x, y)) << x << ", " << y;
        EXPECT_EQ(back.rgb, before.rgb);
    }
}

TEST(Extras, FindRouteCancelledByEscOrAnEmptyAnswer) {
    for (int mouse : kModes) {
        for (const char* keys : {"type f\n+500 key esc", "type f\n+500 type 7\nkey esc",
                                 "type f\n+500 key enter"}) {
            SCOPED_TRACE(std::string(keys) + (mouse ? ", mouse" : ", keyboard"));
            Line game;
            auto r = walk(mouse, keys);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            const Shot before = shot("before.png"), after = shot("after.png");
            EXPECT_EQ(after.line(300, navik::YELLOW), "Sector : 5");
            EXPECT_EQ(after.rgb, before.rgb);
        }
    }
}

TEST(Extras, WhereListsTheNearestWithDistanceAndFirstStep) {
    struct Case {
        const char* keys;
        const char* top;
        std::vector<std::string> lines;
    } cases[] = {
        {"type w\n+500 type 1", "Nearest class 1 from 5", {"   7  2 warps    first step 6"}},
        {"type W\n+500 type u", "Nearest unexplored from 5", {"   8  3 warps    first step 6"}},
        {"type w\n+500 type G", "Nearest golden from 5",
         {"   6  1 warp     first step 6", "   7  2 warps    first step 6"}},
        {"type w\n+500 type 4", "Nearest class 4 from 5", {"None known"}},
    };
    for (const Case& c : cases) expect_answer(c.keys, c.top, c.lines);
}

// J in both modes: a sector on the map is selected; one off it is reached
// a selection a step along its route, the map growing and the cells placed
// before staying where they were; without a route, a line says so and the
// map stays as it was.
TEST(Extras, JumpSelectsOnTheMapWalksTheRouteOffItOrSaysThereIsNone) {
    struct Case {
        const char* keys;
        const char* selected;  // the information area's first line after
        const char* top;
        // Cells that show a number afterwards (X, Y, text, colour).
        std::vector<std::tuple<int, int, const char*, int>> cells;
    } cases[] = {
        {"type j\n+500 type 6\nkey enter", "Sector : 6", "", {{4, 7, "5", navik::WHITE}}},
        {"type J\n+500 type 5\nkey enter", "Sector : 5", "", {}},
        {"type j\n+500 type 7\nkey enter", "Sector : 7", "",
         {{4, 7, "5", navik::WHITE}, {6, 7, "6", navik::WHITE},
          {8, 7, "7", navik::WHITE}, {10, 7, "8", navik::LIGHTRED}}},
        // The unexplored end is shown, its last known step selected.
        {"type j\n+500 type 8\nkey enter", "Sector : 7", "", {{10, 7, "8", navik::LIGHTRED}}},
        {"type j\n+500 type 9\nkey enter", "Sector : 5", "No known route to 9", {}},
        {"type j\n+500 type 0\nkey enter", "Sector : 5", "No known route to 0", {}},
    };
    for (int mouse : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.keys) + (mouse ? ", mouse" : ", keyboard"));
            Line game;
            auto r = walk(mouse, c.keys);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            const Shot before = shot("before.png"), after = shot("after.png"), back = shot("back.png");
            EXPECT_EQ(after.selected(), c.selected);
            EXPECT_EQ(after.top(), c.top);
            for (const auto& [X, Y, text, colour] : c.cells) EXPECT_EQ(after.cell(X, Y, colour), text) << X << ", " << Y;
            // Without a route the next key leaves the map as it was.
            if (std::string(c.top).size()) {
                EXPECT_EQ(back.rgb, before.rgb);
            }
        }
    }
}

// After F's answer Enter follows the route; after W's list a digit follows
// the route to its entry. Both end selected where J would end.
TEST(Extras, EnterAfterARouteAndADigitAfterTheListFollowThem) {
    struct Case {
        const char* keys;
        const char* selected;
    } cases[] = {
        {"type f\n+500 type 7\nkey enter\n+2000 key enter", "Sector : 7"},
        {"type f\n+500 type 8\nkey enter\n+2000 key enter", "Sector : 7"},
        {"type f\n+500 type 6\nkey enter\n+2000 key enter", "Sector : 6"},
        {"type w\n+500 type 1\n+1000 type 1", "Sector : 7"},
        {"type w\n+500 type g\n+1000 type 1", "Sector : 6"},
        {"type w\n+500 type g\n+1000 type 2", "Sector : 7"},
        {"type w\n+500 type u\n+1000 type 1", "Sector : 7"},
    };
    for (int mouse : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.keys) + (mouse ? ", mouse" : ", keyboard"));
            Line game;
            auto r = walk(mouse, c.keys);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            const Shot after = shot("after.png");
            EXPECT_EQ(after.selected(), c.selected);
            EXPECT_EQ(after.top(), "");
        }
    }
}

// The key or click that puts an answer away does its own job: a click on a
// cell selects it, a typed number selects its sector, W asks its question,
// and a digit beyond W's list starts a number without a mouse.
TEST(Extras, TheFirstKeyOrClickAfterAnAnswerDoesItsOwnJob) {
    const std::string click6 =
        "click left " + std::to_string(grid::cell_px(6, 7)) + " " + std::to_string(grid::cell_py(6, 7));
    struct Case {
        int mouse;
        std::string keys;
        const char* line300;
        const char* top;
    } cases[] = {
        {2, "type f\n+500 type 7\nkey enter\n+2000 " + click6 + "\n+300 mouse 630 285", "Sector : 6", ""},
        {2, "type w\n+500 type 1\n+1000 " + click6 + "\n+300 mouse 630 285", "Sector : 6", ""},
        {2, "type j\n+500 type 9\nkey enter\n+1000 " + click6 + "\n+300 mouse 630 285", "Sector : 6", ""},
        {0, "type f\n+500 type 7\nkey enter\n+2000 type 6\nkey enter", "Sector : 6", ""},
        {0, "type w\n+500 type g\n+1000 type 6\nkey enter", "Sector : 6", ""},
        {2, "type f\n+500 type 7\nkey enter\n+2000 type w\n+500 type 1", "   7  2 warps    first step 6",
         "Nearest class 1 from 5"},
        {0, "type f\n+500 type 7\nkey enter\n+2000 type w\n+500 type 1", "   7  2 warps    first step 6",
         "Nearest class 1 from 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + (c.mouse ? ", mouse" : ", keyboard"));
        Line game;
        auto r = walk(c.mouse, c.keys);
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        const Shot after = shot("after.png");
        EXPECT_EQ(std::string(c.line300).rfind("Sector", 0) == 0 ? after.selected() : after.line(300, navik::YELLOW),
                  c.line300);
        EXPECT_EQ(after.top(), c.top);
    }
}

// K sets and clears the selected sector's own marks: written to NAME.mrk,
// a sign in the cell, a line on the information area; Esc changes nothing.
TEST(Extras, MarksAreSetShownAndCleared) {
    struct Case {
        const char* keys;
        const char* line320;  // light magenta
        int sign;             // the sign's colour at 5's cell, 0 for none
        uint16_t flags;       // in the file
        const char* text;
    } cases[] = {
        {"type k\n+300 type a\n+300 key enter", "Marks : avoid", navik::LIGHTRED, game::kMarkAvoid, ""},
        {"type K\n+300 type H\n+300 type f\n+300 type b\n+300 key enter", "Marks : home, fighters, base",
         navik::YELLOW, game::kMarkHome | game::kMarkFighters | game::kMarkBase, ""},
        {"type k\n+300 type t\n+300 type ambush here\nkey enter\n+300 key enter", "Marks : ambush here",
         navik::WHITE, 0, "ambush here"},
        {"type k\n+300 type a\n+300 type a\n+300 key enter", "", 0, 0, ""},
        {"type k\n+300 type a\n+300 key esc", "", 0, 0, ""},
        // Set, then cleared with C.
        {"type k\n+300 type a\n+300 key enter\n+1000 type k\n+300 type c\n+300 key enter", "", 0, 0, ""},
    };
    for (int mouse : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.keys) + (mouse ? ", mouse" : ", keyboard"));
            Line game;
            auto r = walk(mouse, c.keys);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            const Shot before = shot("before.png"), after = shot("after.png");
            EXPECT_EQ(after.line(300, navik::YELLOW), "Sector : 5");
            EXPECT_EQ(after.line(320, navik::LIGHTMAGENTA), c.line320);
            EXPECT_EQ(after.sign(4, 7), c.sign);
            EXPECT_EQ(after.cell(4, 7, navik::WHITE), "5");
            game::MarkTable t;
            ASSERT_TRUE(game::read_marks("aaa", t));
            EXPECT_EQ(t[5].flags, c.flags);
            EXPECT_STREQ(t[5].text, c.text);
            if (c.sign == 0) {
                EXPECT_EQ(after.rgb, before.rgb);
            }
        }
    }
}

// A mark the disk did not take is said on the top line, and the map, the
// file and the sector's lines stay as they were.
TEST(Extras, AMarkNotWrittenIsSaidAndChangesNothing) {
    for (int mouse : kModes) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        Line game;
        // The files written: before.png, the marks, after.png, back.png.
        static int writes;
        writes = 0;
        pc::dos_set_write_hook([](pc::WriteStep s) { return s != pc::WriteStep::Write || ++writes != 2; });
        auto r = walk(mouse, "type k\n+300 type a\n+300 key enter");
        pc::dos_set_write_hook(nullptr);
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        const Shot before = shot("before.png"), after = shot("after.png");
        EXPECT_EQ(after.line(0, navik::WHITE, 60), "Marks not saved: disk full");
        EXPECT_EQ(after.sign(4, 7), navik::BLACK);
        EXPECT_EQ(after.selected(), "Sector : 5");
        for (int y = 11; y < pc::kScreenH; ++y)
            for (int x = 0; x < pc::kScreenW; ++x) ASSERT_EQ(after.colour(x, y), before.colour(x, y)) << x << ", " << y;
        EXPECT_FALSE(std::ifstream("aaa.mrk").good());
    }
}

// A marked sector's sign and marks line, read from the file beside the game;
// its notes move down a line and still scroll.
TEST(Extras, AMarkedSectorShowsItsSignAndItsMarksAboveItsNotes) {
    fixture::TempDir dir;
    fixture::Game g;
    g.name = "aaa";
    auto& s5 = g.sector(5, {6});
    s5.notes = {1, 2, 3};
    g.notes[1] = "note one";
    g.notes[2] = "note two";
    g.notes[3] = "note three";
    g.sector(6, {5});
    g.write();
    write_marks("aaa", {{5, mark_of(game::kMarkHome, "my base")}, {6, mark_of(game::kMarkAvoid)}});
    auto r = walk(2, "+3000 shot later.png");
    ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
    const Shot before = shot("before.png"), later = shot("later.png");
    EXPECT_EQ(before.sign(4, 7), navik::YELLOW);
    EXPECT_EQ(before.sign(6, 7), navik::LIGHTRED);
    EXPECT_EQ(before.line(320, navik::LIGHTMAGENTA), "Marks : home  my base");
    // Three notes on two lines scroll a note every 3 seconds.
    const std::vector<std::string> notes{"note one", "note two", "note three"};
    const auto at = std::find(notes.begin(), notes.end(), before.line(330, navik::YELLOW));
    ASSERT_NE(at, notes.end()) << before.line(330, navik::YELLOW);
    const size_t i = size_t(at - notes.begin());
    EXPECT_EQ(before.line(340, navik::YELLOW), notes[(i + 1) % 3]);
    EXPECT_EQ(later.line(330, navik::YELLOW), notes[(i + 1) % 3]);
    EXPECT_EQ(later.line(340, navik::YELLOW), notes[(i + 2) % 3]);
    EXPECT_EQ(later.line(320, navik::YELLOW), "");
}

// F and J go around sectors marked avoid, and say so; with no way around,
// the route through them is said to be the only one.
TEST(Extras, RoutesGoAroundAvoidedSectors) {
    struct Case {
        std::vector<int> avoid;
        const char* keys;
        const char* line300;
    } cases[] = {
        {{}, "type f\n+500 type 4\nkey enter", "Route : 1 > 2 > 4   (2 warps)"},
        {{2}, "type f\n+500 type 4\nkey enter", "Route : 1 > 3 > 4   (2 warps, avoiding 1 marked sector)"},
        {{2, 3}, "type f\n+500 type 4\nkey enter", "Route : 1 > 9 > 10 > 4   (3 warps, avoiding 1 marked sector)"},
        {{2, 3, 9}, "type f\n+500 type 4\nkey enter", "Route : 1 > 2 > 4   (2 warps, only through 1 marked sector)"},
        // The end itself may be avoided.
        {{4}, "type f\n+500 type 4\nkey enter", "Route : 1 > 2 > 4   (2 warps)"},
        {{2, 3}, "type j\n+500 type 4\nkey enter", "Sector : 4"},
        // Only through them: J says so and goes on Enter.
        {{2, 3, 9}, "type j\n+500 type 4\nkey enter", "Route : 1 > 2 > 4   (2 warps, only through 1 marked sector)"},
        {{2, 3, 9}, "type j\n+500 type 4\nkey enter\n+1000 key enter", "Sector : 4"},
    };
    for (int mouse : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.keys) + (mouse ? ", mouse" : ", keyboard") + " avoiding " +
                         std::to_string(c.avoid.size()));
            fixture::TempDir dir;
            fixture::Game g;
            g.name = "aaa";
            g.sector(1, {2, 3, 9});
            g.sector(2, {1, 4});
            g.sector(3, {1, 4});
            g.sector(9, {1, 10});
            g.sector(10, {9, 4});
            g.sector(4, {2, 3, 10});
            g.write();
            std::vector<std::pair<int, game::Mark>> m;
            for (int s : c.avoid) m.push_back({s, mark_of(game::kMarkAvoid)});
            write_marks("aaa", m);
            auto r = walk(mouse, c.keys);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            const Shot after = shot("after.png");
            EXPECT_EQ(std::string(c.line300).rfind("Sector", 0) == 0 ? after.selected() : after.line(300, navik::YELLOW),
                      c.line300);
        }
    }
}

// Off, the letters are ignored as the original ignores them: the screen
// stays as it was, pixel for pixel.
TEST(Extras, OffTheLettersChangeNothing) {
    for (int mouse : kModes) {
        // No digits: without a mouse they start a sector number.
        for (const char* keys : {"type f", "type W\n+500 type u", "type j", "type K\n+300 type a\n+300 key enter"}) {
            SCOPED_TRACE(std::string(keys) + (mouse ? ", mouse" : ", keyboard"));
            Line game;
            auto r = walk(mouse, keys, false);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            EXPECT_EQ(shot("after.png").rgb, shot("before.png").rgb);
        }
    }
}

// Off, a marks file beside the game changes no pixel of the map.
TEST(Extras, OffTheMarksFileChangesNothing) {
    for (int mouse : kModes) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        std::vector<uint8_t> plain;
        {
            Line game;
            ASSERT_EQ(walk(mouse, "", false).end, pc::script::RunEnd::ScriptUsedUp);
            plain = shot("before.png").rgb;
        }
        Line game;
        write_marks("aaa", {{5, mark_of(game::kMarkAvoid, "x")}, {6, mark_of(game::kMarkHome)}});
        ASSERT_EQ(walk(mouse, "", false).end, pc::script::RunEnd::ScriptUsedUp);
        EXPECT_EQ(shot("before.png").rgb, plain);
        EXPECT_EQ(shot("after.png").rgb, plain);
    }
}

}  // namespace
