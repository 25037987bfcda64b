// The commands navik adds on keys the original ignores, walked on the
// scripted machine with a mouse and without: F (route) and W (where), read
// back from the screenshots; and nothing of them with NAVIK_EXTRAS=0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/startup.h"
#include "draw/screen.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/script/script_run.h"
#include "platform/settings.h"
#include "platform/video.h"
#include "support/game_fixture.h"
#include "support/glyph_reader.h"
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
    // The top line left of the menu's letter marks.
    std::string top() const { return line(1, navik::WHITE, 40); }
};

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
    o.script_text = "+9000 type 1\nkey enter\n+6000 mouse 470 285\n+500 shot before.png\n" + keys +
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

TEST(Extras, FindRouteTrailsFlashingPointsBetweenTheCells) {
    for (int mouse : kModes) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        Line game;
        auto r = walk(mouse, "type f\n+500 type 7\nkey enter");
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        const Shot before = shot("before.png"), after = shot("after.png");
        // The points leave light blue dots where the map had none.
        int dots = 0;
        for (int y = 20; y < 290; ++y)
            for (int x = 0; x < 480; ++x)
                dots += after.colour(x, y) == navik::LIGHTBLUE && before.colour(x, y) != navik::LIGHTBLUE;
        EXPECT_GE(dots, 10);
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

// Off, the letters are ignored as the original ignores them: the screen
// stays as it was, pixel for pixel.
TEST(Extras, OffTheLettersChangeNothing) {
    for (int mouse : kModes) {
        // No digits: without a mouse they start a sector number.
        for (const char* keys : {"type f", "type W\n+500 type u"}) {
            SCOPED_TRACE(std::string(keys) + (mouse ? ", mouse" : ", keyboard"));
            Line game;
            auto r = walk(mouse, keys, false);
            ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
            EXPECT_EQ(shot("after.png").rgb, shot("before.png").rgb);
        }
    }
}

}  // namespace
