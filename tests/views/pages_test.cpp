// The ship and planet pages on the in-process machine: what each page shows,
// where, and how long it stays; and the SHIP and PLANET commands around them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/startup.h"
#include "draw/screen.h"
#include "map/grow.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "support/surface.h"
#include "support/session.h"
#include "views/planet.h"
#include "ui/mouse.h"
#include "views/ship.h"

namespace {

using uitest::read_text;
using uitest::Session;
using End = uitest::Session::End;
using fixture::Game;

// The lines of a ship page, (10, 10 i) in white, trailing empty ones dropped.
std::vector<std::string> ship_page() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 34; ++i) lines.push_back(read_text(10, 10 * i, 78, 15));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Anything drawn on the screen (the map stands for it): a mark that a page
// did not clear it.
void draw_mark() {
    navik::sc(14);
    navik::oty(300, 200, "MAP");
}
bool mark_shown() { return read_text(300, 200, 3, 14) == "MAP"; }

// Runs fn; the virtual time when it returned, or -1 when the input ran out.
template <class F>
long long timed(Session& s, F fn) {
    try {
        fn();
        return (long long)s.machine.now_ms();
    } catch (const pc::script::EndOfRun&) {
        return -1;
    }
}

std::string rec(char first, const std::string& rest = "") { return std::string(1, first) + rest; }

TEST(ShipView, EachPageShowsItsFileByItsEndRule) {
    struct Case {
        const char* what;
        const char* ext;
        std::vector<std::string> records;
        std::string tail;  // a trailing piece shorter than a record
        std::vector<std::string> shown;
    };
    std::vector<std::string> forty;
    for (int i = 1; i <= 40; ++i) forty.push_back("line " + std::to_string(i));
    const std::vector<std::string> first34(forty.begin(), forty.begin() + 34);
    const Case cases[] = {
        {"ship ends at a blank record", ".shp", {"Alpha", "Beta", "", "Gamma"}, "", {"Alpha", "Beta"}},
        {"ship ends at a control character", ".shp", {"Alpha", rec('\x1f', "x"), "Gamma"}, "", {"Alpha"}},
        {"ship ends at a byte of 128", ".shp", {"Alpha", rec('\x80', "x"), "Gamma"}, "", {"Alpha"}},
        {"ship: a first byte of 255", ".shp", {rec('\xff', "x"), "Gamma"}, "", {}},
        {"ship: a first control character", ".shp", {rec('\x01', "x"), "Gamma"}, "", {}},
        {"ship: a blank is printable", ".shp", {" indented", "Beta", ""}, "", {" indented", "Beta"}},
        {"ship without a closing record", ".shp", {"Alpha", "Beta"}, "", {"Alpha", "Beta"}},
        {"ship with a trailing piece", ".shp", {"Alpha"}, "Beta", {"Alpha"}},
        {"ship of 40 lines", ".shp", forty, "", first34},
        {"standings end at two blanks in a row", ".trd", {"A", "", "B", "", "", "C"}, "", {"A", "", "B"}},
        {"standings without the closing pair", ".trd", {"A", "", "B"}, "", {"A", "", "B"}},
        // The first record is shown before the countdown starts: a blank one
        // is not the first of a closing pair.
        {"standings starting blank", ".trd", {"", "", "X", "", ""}, "", {"", "", "X"}},
        {"standings with a trailing piece", ".trd", {"A"}, std::string(79, 'B'), {"A"}},
        {"version of 200 bytes", ".cfg", {"one", "two"}, std::string(40, 'x'), {"one", "two"}},
        {"version: blank and command lines too", ".cfg", {"one", "", "Command", "three"}, "",
         {"one", "", "Command", "three"}},
        {"an empty version file", ".cfg", {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        Game::write_text_file(std::string("tst") + c.ext, c.records, c.tail);
        draw_mark();
        // Ship, standings and version pages in turn, each ended by a key.
        const int page = std::string(c.ext) == ".shp" ? 0 : std::string(c.ext) == ".trd" ? 1 : 2;
        std::vector<std::string> seen;
        bool mark = true;
        s.machine.at(500 + 1000 * page, [&] {
            seen = ship_page();
            mark = mark_shown();
        });
        s.machine.type(0, "abc");
        EXPECT_EQ(timed(s, navik::show_ship), 3000);
        EXPECT_EQ(seen, c.shown);
        EXPECT_FALSE(mark) << "a page that opens clears the screen";
    }
}

TEST(ShipView, WithoutFilesTheScreenStaysAndEachPageWaits1000msThenAClickOrKey) {
    struct Case {
        const char* what;
        bool mouse;
        long long returns_at;
        bool taps = false;  // press and release at once, held 100 ms by the driver
    };
    // With a mouse: clicks at 500 and 1700 fall in the pauses after a page
    // and end none; those at 1200, 2500 and 3800 end the three pages.
    const Case cases[] = {{"keyboard", false, 3000},
                          {"mouse", true, 3800 + long(pc::script::kClickMs)},
                          {"mouse, taps", true, 3800 + 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), c.mouse);
        draw_mark();
        navik::sc(9);
        if (c.mouse) {
            for (int t : {500, 1200, 1700, 2500, 3800}) {
                if (c.taps) {
                    s.machine.mouse(uint64_t(t), 100, 100, 1);
                    s.machine.mouse(uint64_t(t), 100, 100, 0);
                } else {
                    s.machine.click(t, 100, 100);
                }
            }
            s.machine.type(0, "abcd");  // keys are not read with a mouse
        } else {
            s.machine.type(0, "abcd");
        }
        const long long at = timed(s, navik::show_ship);
        EXPECT_GE(at, c.returns_at);
        EXPECT_LE(at, c.returns_at + 2);
        EXPECT_TRUE(mark_shown());
        EXPECT_EQ(navik::gc(), 9) << "the colour is put back";
        int left = 0;
        while (pc::bios_key_peek() != 0) {
            pc::bios_key_read();
            ++left;
        }
        EXPECT_EQ(left, c.mouse ? 4 : 1);
    }
}

TEST(ShipView, AClickHeldWhenThePageShowsEndsItOnlyByARelease1000msOn) {
    struct Case {
        const char* what;
        int release_at;
        long long page_two_from;  // when the standings page replaces the ship page
    };
    // Held past the pause: the page ends on the release. Released within it:
    // the page waits for the next click, at 2000.
    const Case cases[] = {{"released at 1500", 1500, 1500}, {"released at 300", 300, 2000 + long(pc::script::kClickMs)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), true);
        Game::write_text_file("tst.shp", {"ship page"});
        Game::write_text_file("tst.trd", {"standings page"});
        // The press that chose SHIP, already seen by the command loop.
        pc::mouse_hw_set(100, 100, 1);
        navik::button_state();
        s.machine.mouse(uint64_t(c.release_at), 100, 100, 0);
        s.machine.click(2000, 100, 100);
        std::vector<std::pair<long long, std::string>> seen;
        for (long long t : {c.page_two_from - 5, c.page_two_from + 5})
            s.machine.at(uint64_t(t), [&seen, t] { seen.push_back({t, read_text(10, 10, 20, 15)}); });
        timed(s, navik::show_ship);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].second, "ship page") << seen[0].first;
        EXPECT_EQ(seen[1].second, "standings page") << seen[1].first;
    }
}

// Planet 0 is never shown; 1 lies right after the count and planet 0.
Game planet_game() {
    Game g = uitest::small_game();
    g.planet_count = 4;
    g.planets = {
        {7, "Zero", {"zero line"}},
        {12, "Firstworld", {"line zero", "", "line two"}},
        {40, "Bare", {}},
        {15, std::string(40, 'N'), {std::string(80, 'L'), "next"}},
    };
    g.planets[1].lines.resize(21);
    g.planets[1].lines[20] = "line twenty";
    return g;
}

TEST(PlanetView, ShowsTheNameAndTheLinesOfTheNumberedRecordReadAfreshEachTime) {
    struct Case {
        int Pl;
        std::string name;
        std::vector<std::pair<int, std::string>> lines;  // j and its text; all others empty
    };
    // One session, one call after another: nothing of an earlier record stays.
    const Case cases[] = {
        {1, "Firstworld", {{0, "line zero"}, {2, "line two"}, {20, "line twenty"}}},
        {2, "Bare", {}},
        {3, std::string(39, 'N'), {{0, std::string(79, 'L')}, {1, "next"}}},  // fields without a zero
        {9, "", {}},   // past the end of the file: an empty page
        {-1, "", {}},  // before its start
        {1, "Firstworld", {{0, "line zero"}, {2, "line two"}, {20, "line twenty"}}},
    };
    Session s(planet_game(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE("planet " + std::to_string(c.Pl));
        draw_mark();
        navik::sc(9);
        const long long from = (long long)s.machine.now_ms();
        s.machine.type(uint64_t(from), " ");
        EXPECT_EQ(timed(s, [&] { navik::show_planet(c.Pl); }), from + 1000);
        EXPECT_EQ(navik::gc(), 9);
        EXPECT_EQ(read_text(35, 0, 75, 15), c.name);
        for (int j = 0; j < 21; ++j) {
            std::string want;
            for (const auto& [k, text] : c.lines)
                if (k == j) want = text;
            EXPECT_EQ(read_text(5, 10 + 10 * j, 79, 15), want) << "line " << j;
        }
        EXPECT_FALSE(mark_shown());
        // Nothing else on the page: no line of an earlier record, no name where there is none.
        if (c.lines.empty()) {
            EXPECT_EQ(surface::count(0, 8, 639, 349), 0);
        }
        if (c.name.empty()) {
            EXPECT_EQ(surface::count_all(), 0);
        }
    }
}

TEST(PlanetView, WithoutAPlanetFileTheMapStaysAndTheWaitStillComes) {
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        Session s(planet_game(), mouse);
        pc::dos_fclose(navik::Plnts);
        navik::Plnts = nullptr;
        draw_mark();
        if (mouse) {
            s.machine.click(400, 100, 100);  // in the pause: ends nothing
            s.machine.click(1500, 100, 100);
        } else {
            s.machine.type(0, " ");
        }
        const long long at = timed(s, [] { navik::show_planet(1); });
        const long long released = 1500 + long(pc::script::kClickMs);
        EXPECT_GE(at, mouse ? released : 1000);
        EXPECT_LE(at, mouse ? released + 2 : 1000);
        EXPECT_TRUE(mark_shown());
        EXPECT_EQ(read_text(35, 0, 20, 15), "");
    }
}

TEST(ViewCommands, ShipAndPlanetShowTheirPagesThenRedrawTheMapAndSelectTheSectorAgain) {
    struct Case {
        const char* what;
        bool mouse;
        int start;
        std::function<void(uitest::Machine&)> command;  // at 500
        int pages;                                      // each ended at 2000, 3500, 5000
        std::string page_text;                          // at 1000, (10, 10) or (35, 0)
    };
    auto key = [](char k) { return [k](uitest::Machine& m) { m.type(500, std::string(1, k)); }; };
    const Case cases[] = {
        {"SHIP by key i", false, 100, key('i'), 3, "ship page"},
        {"SHIP by key I, with a mouse", true, 100, key('I'), 3, "ship page"},
        {"the SHIP box", true, 100, [](uitest::Machine& m) { m.click(500, 620, 40); }, 3, "ship page"},
        {"PLANET by key a", false, 12, key('a'), 1, "Firstworld"},
        {"the PLANET box", true, 12, [](uitest::Machine& m) { m.click(500, 610, 100); }, 1, "Firstworld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(planet_game(), c.mouse);
        Game::write_text_file("tst.shp", {"ship page"});
        c.command(s.machine);
        for (int p = 0; p < c.pages; ++p) {
            if (c.mouse) s.machine.click(uint64_t(2000 + 1500 * p), 100, 100);
            else s.machine.type(uint64_t(2000 + 1500 * p), " ");
        }
        std::string page, info_during, info_after;
        s.machine.at(1000, [&] {
            page = c.pages == 3 ? read_text(10, 10, 20, 15) : read_text(35, 0, 20, 15);
            info_during = uitest::screen_line(300, 14);
        });
        const uint64_t back = uint64_t(2000 + 1500 * (c.pages - 1));
        s.machine.at(back + 500, [&] { info_after = uitest::screen_line(300, 14); });
        ASSERT_EQ(s.run_map(c.start).end, End::OutOfInput);
        EXPECT_EQ(page, c.page_text);
        EXPECT_EQ(info_during, "");
        EXPECT_EQ(info_after.substr(0, 12), "Sector : " + std::to_string(c.start));
        EXPECT_EQ(navik::Highlighted2, c.start);
        EXPECT_STREQ(navik::check_model(), "");
    }
}

TEST(ViewCommands, PlanetOnASectorWithoutAPlanetDoesNothing) {
    Session s(planet_game(), false);
    s.machine.type(500, "a");
    std::string info;
    s.machine.at(1500, [&] { info = uitest::screen_line(300, 14); });
    s.machine.set_idle_ms(500);
    ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
    EXPECT_EQ(info, "Sector : 100  Home   Port : Alpha   Class : 2");
    EXPECT_EQ(read_text(35, 0, 20, 15), "");
    EXPECT_EQ(navik::Refresh_Sector, 0) << "no redraw";
}

}  // namespace
