// Saved maps: the save dialogue, the load chooser, deleting, and both file
// formats byte for byte, on the in-process machine with the small game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/cache.h"
#include "data/startup.h"
#include "map/layout.h"
#include "map/model.h"
#include "maps/saved.h"
#include "platform/dosfile.h"
#include "platform/notice.h"
#include "ui/session.h"

namespace {

using uitest::read_text;
using uitest::Session;
using Bytes = std::vector<uint8_t>;
using Cells = std::map<std::pair<int, int>, int>;  // (X, Y) -> value; others 9999

constexpr uint16_t kKeypad8 = pc::key::Kp8, kKeypad2 = pc::key::Kp2;

// Where an unknown sector's number is written in cell (X, Y).
int cell_text_x(int X, int Y) { return 32 * X + 5 + (Y % 2 ? 16 : 0); }

Bytes index_bytes(const std::vector<std::string>& records) {
    Bytes b;
    for (const std::string& r : records) {
        Bytes rec(80, 0);
        std::copy(r.begin(), r.end(), rec.begin());
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

// A map file: 225 little-endian cells, X-major.
Bytes grid_bytes(const Cells& cells) {
    Bytes b(450);
    for (int X = 0; X < 15; ++X)
        for (int Y = 0; Y < 15; ++Y) {
            auto it = cells.find({X, Y});
            const int v = it == cells.end() ? 9999 : it->second;
            b[size_t(30 * X + 2 * Y)] = uint8_t(v & 0xFF);
            b[size_t(30 * X + 2 * Y + 1)] = uint8_t((v >> 8) & 0xFF);
        }
    return b;
}

Bytes file(const std::string& name) { return fixture::read_file(name); }
bool exists(const std::string& name) { return std::filesystem::exists(name); }

// Runs one command's function on the session's timeline until it returns or
// the input is used up.
template <typename Fn>
void run(Fn fn) {
    try {
        fn();
    } catch (const pc::script::EndOfRun&) {
    }
}

// The small game's first map around 100, as the command loop would show it.
void first_map() {
    for (auto& col : navik::Display)
        for (auto& cell : col) cell = 9999;
    navik::Display[4][7] = 100;
    navik::Display[6][7] = 12;
    navik::Display[5][9] = 15;
    navik::Display[3][9] = 30;
    for (auto& l : navik::List) l.Index = 9999;
    const int16_t cells[4][2] = {{4, 7}, {6, 7}, {5, 9}, {3, 9}};
    for (int i = 0; i < 4; ++i) {
        navik::List[i] = {int16_t(navik::find_sector(navik::Display[cells[i][0]][cells[i][1]])),
                          cells[i][0], cells[i][1]};
    }
    navik::L_Count = 4;
}

// Map file k holds sector 100 alone, in cell (k, 0).
void numbered_maps(int n, const std::string& prefix = "tst.m") {
    for (int k = 0; k < n; ++k) fixture::write_file(prefix + std::to_string(k), grid_bytes({{{k, 0}, 100}}));
}
Bytes numbered(int k) { return grid_bytes({{{k, 0}, 100}}); }

const Cells kFirstMap = {{{4, 7}, 100}, {{6, 7}, 12}, {{5, 9}, 15}, {{3, 9}, 30}};

TEST(SaveMap, TheFirstSaveCreatesTheIndexWithOneRecordAndMapZero) {
    Session s(uitest::small_game(), true);
    first_map();
    std::string prompt, echo;
    s.machine.at(100, [&] { prompt = read_text(0, 0, 70, 15); });
    s.machine.type(200, "around home");
    // Echoed in the console's grey 8 x 14 cells, from column 1 of row 2.
    s.machine.at(300, [&] {
        const auto& v = pc::video();
        echo = glyphs::read([&](int x, int y) { return v.pixels[y][x] == 7; }, 0, 14, 12, 14);
    });
    s.machine.type(400, "\r");
    run(navik::save_map);
    EXPECT_EQ(prompt, "Make up a one line description of the map, nothing to abort.");
    EXPECT_EQ(echo, "around home");
    EXPECT_EQ(file("tst.Map"), index_bytes({"around home"}));
    EXPECT_EQ(file("tst.m0"), grid_bytes(kFirstMap));
    EXPECT_STREQ(navik::Map_Name, "around home");
    // Redrawn: the map is back and the prompt is gone.
    EXPECT_EQ(read_text(0, 0, 70, 15), "");
    EXPECT_EQ(read_text(149, 140, 3, 15), "100");
}

std::vector<std::string> ten_entries() {
    std::vector<std::string> r;
    for (int i = 0; i < 10; ++i) r.push_back("map " + std::to_string(i));
    return r;
}

TEST(SaveMap, TheQuestionTheListAndTheDescription) {
    struct Case {
        const char* what;
        std::vector<std::string> index;  // empty: no index file
        const char* map_name;
        std::string typed;               // after the dialogue starts
        std::vector<std::string> index_after;
        int written;                     // the map file written, -1 none
        const char* map_name_after;
    };
    const std::string long_text(90, 'x');
    const Case cases[] = {
        {"ten entries and no current map", ten_entries(), "", "new one\r", ten_entries(), -1, ""},
        {"ten entries, replace refused", ten_entries(), "map 4", "nnew one\r", ten_entries(), -1, "map 4"},
        {"replace: the highest slot that begins with the name", {"home", "b", "c", "home and more", "e"},
         "home", "y", {"home", "b", "c", "home and more", "e"}, 3, "home"},
        {"replace is case-sensitive", {"Home", "b"}, "home", "Y", {"Home", "b"}, -1, "home"},
        {"replace finds no slot: saved as new", {"a", "b"}, "gone", "ylater\r", {"a", "b", "later"}, 2,
         "later"},
        {"replace refused: saved as new", {"a", "b"}, "a", "nsecond a\r", {"a", "b", "second a"}, 2,
         "second a"},
        {"an empty description aborts", {"a"}, "", "\r", {"a"}, -1, ""},
        {"a description stops at 79 characters", {}, "", long_text + "\r", {long_text.substr(0, 79)}, 0,
         nullptr},
        {"backspace edits the description", {}, "", "abX\bc\r", {"abc"}, 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), true);
        first_map();
        if (!c.index.empty()) fixture::write_file("tst.Map", index_bytes(c.index));
        std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", c.map_name);
        s.machine.type(100, c.typed);
        run(navik::save_map);
        EXPECT_EQ(file("tst.Map"), c.index_after.empty() ? Bytes{} : index_bytes(c.index_after));
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(exists("tst.m" + std::to_string(k)), k == c.written) << k;
        if (c.written >= 0) {
            EXPECT_EQ(file("tst.m" + std::to_string(c.written)), grid_bytes(kFirstMap));
        }
        EXPECT_EQ(std::string(navik::Map_Name), c.map_name_after ? c.map_name_after : long_text.substr(0, 79));
    }
}

TEST(SaveMap, AnIndexThatDoesNotOpenTakesNoNewMap) {
    Session s(uitest::small_game(), true);
    first_map();
    std::filesystem::create_directory("TST.MAP");
    numbered_maps(1);
    std::string prompt;
    s.machine.at(100, [&] { prompt = read_text(0, 0, 70, 15); });
    s.machine.type(200, "next\r");
    run(navik::save_map);
    EXPECT_EQ(file("tst.m0"), numbered(0));
    EXPECT_FALSE(exists("tst.m1"));
    EXPECT_TRUE(std::filesystem::is_empty("TST.MAP"));
    EXPECT_STREQ(navik::Map_Name, "");
    // Asked as on an empty list, so that the description typed is taken by
    // the prompt and not by the command loop (where "n" is NEW).
    EXPECT_EQ(prompt, "Make up a one line description of the map, nothing to abort.");
}

TEST(SaveMap, TheQuestionAndTheAbortMessageAreShown) {
    Session s(uitest::small_game(), true);
    first_map();
    fixture::write_file("tst.Map", index_bytes({"home"}));
    std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", "home");
    std::string question, name_line, abort_line;
    s.machine.at(100, [&] {
        question = read_text(0, 0, 40, 15);
        name_line = read_text(0, 12, 10, 15);
    });
    s.machine.type(200, "n");
    s.machine.type(300, "\r");
    s.machine.at(550, [&] { abort_line = read_text(0, 0, 30, 15); });
    run(navik::save_map);
    EXPECT_EQ(question, "Save as Below and Replace (Y/N)?");
    EXPECT_EQ(name_line, "home");
    EXPECT_EQ(abort_line, "Save has Been aborted");
    EXPECT_EQ(file("tst.Map"), index_bytes({"home"}));
}

// The whole-file writer's steps fail from the nth write on.
pc::WriteStep g_step;
int g_writes = 0, g_fail_from = 0;
bool fail_writes(pc::WriteStep step) {
    if (step == pc::WriteStep::Create) ++g_writes;
    return !(g_writes >= g_fail_from && step == g_step);
}

struct WriteFault {
    WriteFault(pc::WriteStep step, int from) {
        g_step = step;
        g_writes = 0;
        g_fail_from = from;
        pc::dos_set_write_hook(fail_writes);
    }
    ~WriteFault() { pc::dos_set_write_hook(nullptr); }
};

TEST(SaveMap, ASaveThatCannotCompleteLeavesTheIndexAndTheMapsAsTheyWere) {
    const Bytes old_map = grid_bytes({{{0, 0}, 1}});
    struct Case {
        const char* what;
        const char* map_name;  // "": a new map, else a replace of map 1
        std::string typed;
        int fail_from;         // the first of the save's writes that fails
    };
    const Case cases[] = {
        {"new map, its file", "", "third\r", 1},
        {"new map, the index after its file", "", "third\r", 2},
        {"replace", "second", "y", 1},
    };
    for (const Case& c : cases) {
        for (pc::WriteStep step : {pc::WriteStep::Create, pc::WriteStep::Write, pc::WriteStep::Flush,
                                   pc::WriteStep::Rename}) {
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(int(step)));
            Session s(uitest::small_game(), true);
            first_map();
            const Bytes old_index = index_bytes({"first", "second"});
            fixture::write_file("tst.Map", old_index);
            fixture::write_file("tst.m0", old_map);
            fixture::write_file("tst.m1", old_map);
            std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", c.map_name);
            s.machine.type(100, c.typed);
            {
                WriteFault fault(step, c.fail_from);
                run(navik::save_map);
            }
            EXPECT_EQ(file("tst.Map"), old_index);
            EXPECT_EQ(file("tst.m0"), old_map);
            EXPECT_EQ(file("tst.m1"), old_map);
            EXPECT_FALSE(exists("tst.m2"));  // no file beside the index either
            EXPECT_STREQ(navik::Map_Name, c.map_name);
            int files = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++files;
            EXPECT_EQ(files, 7);  // the game's four files and the three above
        }
    }
}

// The screen says nothing of how a save went, as on DOS; the host is told.
TEST(SaveMap, TheHostIsToldWhetherTheMapWasSaved) {
    struct Case {
        const char* what;
        const char* map_name;  // "": a new map, else a replace of map 1
        std::string typed;
        int fail_from;         // the first write that fails, 0 none
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"a new map", "", "third\r", 0, {"map saved to tst.m2"}},
        {"a replace", "second", "y", 0, {"map saved to tst.m1"}},
        {"a map file that cannot be written", "", "third\r", 1, {"map not saved to tst.m2"}},
        {"an index that cannot be written", "", "third\r", 2, {"map not saved to tst.m2"}},
        {"an empty description saves nothing", "", "\r", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), true);
        first_map();
        fixture::write_file("tst.Map", index_bytes({"first", "second"}));
        numbered_maps(2);
        std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", c.map_name);
        s.machine.type(100, c.typed);
        std::vector<std::string> notices;
        pc::set_notice_sink([&](const std::string& t) { notices.push_back(t); });
        if (c.fail_from) {
            WriteFault fault(pc::WriteStep::Write, c.fail_from);
            run(navik::save_map);
        } else {
            run(navik::save_map);
        }
        pc::set_notice_sink({});
        EXPECT_EQ(notices, c.notices);
    }
}

// Keys one after another, 10 ms apart from ms on.
void keys(Session& s, uint64_t ms, const std::vector<uint16_t>& codes) {
    for (uint16_t c : codes) s.machine.key(ms += 10, c);
}
constexpr uint16_t kEnter = pc::key::Enter, kDown = pc::key::Down, kUp = pc::key::Up;
constexpr uint16_t kD = 0x2044, kd = 0x2064, ky = 0x1579, kn = 0x316E;


TEST(LoadMap, TheGridRebuildsTheCacheAndTheListFromTheSectorsKnownNow) {
    Session s(uitest::small_game(), false);
    first_map();
    fixture::write_file("tst.Map", index_bytes({"saved"}));
    fixture::write_file("tst.m0", grid_bytes({{{0, 0}, -5},
                                              {{2, 2}, 3000},  // no sector: left alone
                                              {{3, 9}, 50},    // no data in the sector file
                                              {{4, 7}, 100},
                                              {{5, 9}, 1777},  // still unknown
                                              {{6, 7}, 1012}}));  // known now
    keys(s, 100, {kEnter});
    run(navik::load_map);
    EXPECT_STREQ(navik::Map_Name, "saved");
    EXPECT_EQ(navik::Display[0][0], -5);
    EXPECT_EQ(navik::Display[2][2], 3000);
    EXPECT_EQ(navik::Display[3][9], 50);
    EXPECT_EQ(navik::Display[5][9], 1777);
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_EQ(navik::Display[3][7], 9999);
    // The cache holds the grid's known sectors once each, in the order visited.
    ASSERT_EQ(navik::Count, 2);
    EXPECT_EQ(navik::Sectors[0].Sector_no, 100);
    EXPECT_EQ(navik::Sectors[1].Sector_no, 12);
    EXPECT_EQ(navik::Sectors[2].Sector_no, 0);
    EXPECT_EQ(navik::List[0].Index, 0);
    EXPECT_EQ(navik::List[0].X, 4);
    EXPECT_EQ(navik::List[0].Y, 7);
    EXPECT_EQ(navik::List[1].Index, 1);
    EXPECT_EQ(navik::List[1].X, 6);
    EXPECT_EQ(navik::List[1].Y, 7);
    for (int i = 2; i < navik::kListSize; ++i) ASSERT_EQ(navik::List[i].Index, 9999) << i;
    EXPECT_EQ(navik::find_list(100), 0);
    EXPECT_EQ(navik::L_Count, 2);
    // Redrawn: 100 green (15 and 30 are off the map), 777 and 2000 as numbers.
    EXPECT_EQ(read_text(149, 140, 3, 10), "100");
    EXPECT_EQ(read_text(cell_text_x(5, 9), 180 + 4, 3, 12), "777");
    EXPECT_EQ(read_text(cell_text_x(2, 2), 40, 4, 12), "2000");
}

TEST(LoadMap, AShortFileChangesOnlyTheLeadingCells) {
    Session s(uitest::small_game(), false);
    first_map();
    fixture::write_file("tst.Map", index_bytes({"short"}));
    Bytes b = grid_bytes({{{0, 1}, 40}});
    b.resize(100);  // cells [0][0] to [3][4]
    fixture::write_file("tst.m0", b);
    keys(s, 100, {kEnter});
    run(navik::load_map);
    EXPECT_EQ(navik::Display[0][1], 40);
    EXPECT_EQ(navik::Display[4][7], 100);
    EXPECT_EQ(navik::Display[3][9], 30);
    EXPECT_EQ(navik::Count, 5);
    EXPECT_EQ(navik::find_list(100), 2);
    EXPECT_EQ(navik::L_Count, 5);
    EXPECT_STREQ(navik::check_model(), "");
}

// A sector named in two cells, by a damaged file or a short one over the
// old grid, keeps the first cell in the rebuild's order; the later is empty.
TEST(LoadMap, ASectorInTwoCellsKeepsOnlyTheFirst) {
    struct Case {
        const char* what;
        Cells cells;
        size_t bytes;  // of the map file
        std::vector<std::pair<std::pair<int, int>, int>> want;
    } cases[] = {
        {"known twice", {{{0, 0}, 100}, {{4, 7}, 100}}, 450, {{{0, 0}, 100}, {{4, 7}, 9999}}},
        {"as known and as unknown", {{{1, 1}, 1012}, {{6, 7}, 12}}, 450, {{{1, 1}, 12}, {{6, 7}, 9999}}},
        {"unknown twice", {{{2, 3}, 1777}, {{9, 9}, 1777}}, 450, {{{2, 3}, 1777}, {{9, 9}, 9999}}},
        {"short file over the old grid", {{{0, 2}, 100}}, 60, {{{0, 2}, 100}, {{4, 7}, 9999}, {{6, 7}, 12}}},
    };
    for (const Case& c : cases) {
        Session s(uitest::small_game(), false);
        first_map();
        fixture::write_file("tst.Map", index_bytes({"twice"}));
        Bytes b = grid_bytes(c.cells);
        b.resize(c.bytes);
        fixture::write_file("tst.m0", b);
        keys(s, 100, {kEnter});
        run(navik::load_map);
        for (const auto& [cell, value] : c.want)
            EXPECT_EQ(navik::Display[cell.first][cell.second], value) << c.what;
        EXPECT_STREQ(navik::check_model(), "") << c.what;
    }
}

TEST(LoadMap, NoIndexNoChoiceAndAMissingMapChangeNothing) {
    struct Case {
        const char* what;
        bool index;
        std::vector<uint16_t> keys;
        const char* map_name;
    };
    const Case cases[] = {
        {"no index: nothing is drawn", false, {kEnter}, ""},
        {"the chosen map file is missing", true, {kDown, kEnter}, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        if (c.index) fixture::write_file("tst.Map", index_bytes({"one", "two"}));
        numbered_maps(1);
        keys(s, 100, c.keys);
        run(navik::load_map);
        EXPECT_STREQ(navik::Map_Name, c.map_name);
        EXPECT_EQ(navik::Display[4][7], 100);
        EXPECT_EQ(navik::Count, 4);
        // The chooser, when it came, stays on the screen.
        EXPECT_EQ(read_text(0, 0, 3, 9), c.index ? "one" : "");
    }
}

TEST(Chooser, WithoutAMouseOnlyItsKeysMove) {
    struct Case {
        const char* what;
        int entries;
        std::vector<uint16_t> keys;
        int chosen;
    };
    const Case cases[] = {
        {"Enter", 3, {kEnter}, 0},
        {"Down", 3, {kDown, kEnter}, 1},
        {"Down stops at the last entry", 3, {kDown, kDown, kDown, kDown, kEnter}, 2},
        {"Up stops at the first", 3, {kDown, kUp, kUp, kEnter}, 0},
        {"keypad 2 and 8", 3, {kKeypad2, kKeypad2, kKeypad8, kEnter}, 1},
        {"other keys do nothing", 3, {'x', pc::key::Escape, pc::key::Right, 0x1071, 0x4F31, kDown, kEnter}, 1},
        {"an empty index picks map 0", 0, {kDown, kEnter}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        std::vector<std::string> names = {"one", "two", "three"};
        names.resize(size_t(c.entries));
        fixture::write_file("tst.Map", index_bytes(names));
        numbered_maps(3);
        keys(s, 100, c.keys);
        run(navik::load_map);
        EXPECT_STREQ(navik::Map_Name, c.entries ? names[size_t(c.chosen)].c_str() : "");
        EXPECT_EQ(navik::Display[c.chosen][0], 100);
        EXPECT_EQ(navik::Count, 1);
    }
}

// Pixels of colour c in the rectangle.
int ink(int x0, int y0, int x1, int y1, int c) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += uitest::pixel(x, y) == c;
    return n;
}

TEST(Chooser, WithAMouseThePointerRowIsHighlightedAndAClickChooses) {
    struct Case {
        const char* what;
        std::vector<int> rows_y;  // pointer positions visited, the last is clicked
        int chosen;
        int lit_at_end;           // the entry drawn in 15 just before the click, -1 none
        int jump_y = -1;          // else the pointer jumps there as the button goes down
        bool held = false;        // the button of the LOAD box's click is still down
        bool tap = false;         // the click's press and release come together
    };
    const Case cases[] = {
        {"the first line", {5}, 0, 0},
        {"row 2 by y / 10", {29}, 2, 2},
        {"back up to row 1", {25, 10}, 1, 1},
        {"below the list chooses entry 0, not drawn lit", {25, 200}, 0, -1},
        {"a click that jumps onto row 2 chooses it", {5}, 2, 0, 29},
        {"the LOAD box's click, still held, chooses nothing", {15}, 1, 1, -1, true},
        {"a tap, pressed and released at once, chooses as a click", {29}, 2, 2, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), true);
        first_map();
        fixture::write_file("tst.Map", index_bytes({"one", "two", "three"}));
        numbered_maps(3);
        if (c.held) {
            pc::mouse_hw_set(570, 40, 1);
            s.machine.mouse(80, 570, 40, 0);
        }
        uint64_t t = 100;
        for (int y : c.rows_y) s.machine.mouse(t += 50, 100, y, 0);
        s.machine.type(t + 10, "\r");  // keys do nothing here
        std::string lit[3];
        s.machine.at(t + 40, [&] {
            for (int i = 0; i < 3; ++i) lit[i] = read_text(0, 10 * i, 5, 15);
        });
        const int click_y = c.jump_y >= 0 ? c.jump_y : c.rows_y.back();
        if (c.tap) {
            s.machine.mouse(t + 50, 100, click_y, 1);
            s.machine.mouse(t + 50, 100, click_y, 0);
        } else {
            s.machine.click(t + 50, 100, click_y);
        }
        run(navik::load_map);
        const char* names[] = {"one", "two", "three"};
        EXPECT_STREQ(navik::Map_Name, names[c.chosen]);
        EXPECT_EQ(navik::Display[c.chosen][0], 100);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lit[i].empty(), i != c.lit_at_end) << i << " " << lit[i];
    }
}

TEST(Chooser, TheDeleteBoxAndTheListAreDrawnAndTheBoxTogglesByMouseOnly) {
    Session s(uitest::small_game(), true);
    first_map();
    fixture::write_file("tst.Map", index_bytes({"one", "two"}));
    int box9 = 0, text9 = 0, box15 = 0, text15 = 0, back9 = 0;
    std::string first, second;
    s.machine.at(100, [&] {
        box9 = ink(539, 328, 639, 330, 9);
        text9 = ink(541, 332, 636, 347, 9);
        first = read_text(0, 0, 3, 15);
        second = read_text(0, 10, 3, 9);
    });
    s.machine.click(150, 600, 340);
    s.machine.at(300, [&] {
        box15 = ink(539, 328, 639, 330, 15);
        text15 = ink(541, 332, 636, 347, 15);
    });
    s.machine.click(350, 539, 329);  // the box's corner counts
    s.machine.at(500, [&] { back9 = ink(541, 332, 636, 347, 9); });
    s.machine.type(550, "\rdD");  // keys do nothing with a mouse
    s.machine.at(700, [] {});
    run(navik::load_map);
    EXPECT_EQ(first, "one");
    EXPECT_EQ(second, "two");
    EXPECT_GT(box9, 200);  // a 3-pixel line 100 wide
    // "DELETE" at magnification 2 fills more than 16 x 16 per letter would
    // hold at magnification 1.
    EXPECT_GT(text9, 6 * 30);
    EXPECT_EQ(box15, box9);
    EXPECT_EQ(text15, text9);
    EXPECT_EQ(back9, text9);
    EXPECT_EQ(ink(541, 332, 636, 347, 9), text9);
    EXPECT_STREQ(navik::Map_Name, "");  // still choosing
}

// The saved map files in the folder: name -> the k of numbered(k) it holds.
std::map<std::string, int> map_files() {
    std::map<std::string, int> out;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string n = e.path().filename().string();
        if (n.size() != 6 || (n[4] != 'm' && n[4] != 'M')) continue;
        const Bytes b = file(n);
        int k = -1;
        for (int i = 0; i < 15; ++i)
            if (b == numbered(i)) k = i;
        out[n] = k;
    }
    return out;
}

TEST(DeleteMap, RenumbersTheLaterMapsAndRewritesTheIndex) {
    using Files = std::map<std::string, int>;
    struct Case {
        const char* what;
        std::vector<std::string> index;
        Files extra;                  // besides tst.m0 .. tst.m(n-1) holding numbered(k)
        bool mouse;
        std::vector<uint16_t> keys;   // keyboard, or the answer after the clicks
        std::vector<std::string> index_after;
        Files files_after;
    };
    const Files five = {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 2}, {"tst.m3", 3}, {"tst.m4", 4}};
    const Case cases[] = {
        {"entry 2 of five", {"a", "b", "c", "d", "e"}, {}, false, {kDown, kDown, kd, kEnter, ky},
         {"a", "b", "d", "e"}, {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 3}, {"tst.m3", 4}}},
        {"cancelled", {"a", "b", "c", "d", "e"}, {}, false, {kDown, kD, kEnter, kn}, {"a", "b", "c", "d", "e"},
         five},
        {"the first entry, by mouse", {"a", "b", "c"}, {}, true, {ky}, {"b", "c"}, {{"tst.m0", 1}, {"tst.m1", 2}}},
        {"the index ends at an empty description", {"a", "", "c", "d"}, {}, false,
         {kDown, kDown, kDown, kd, kEnter, ky}, {"a"}, {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 2}}},
        // tst.m3 cannot become tst.m2 while TST.M2 stands there: map 3 keeps its
        // number, and the record between, whose file moved down, is left empty.
        {"a rename refused for a file that exists stops the renumbering", {"a", "b", "c", "d"},
         {{"TST.M2", 9}}, false, {kDown, kd, kEnter, ky}, {"a", "c", "", "d"},
         {{"tst.m0", 0}, {"tst.m1", 2}, {"TST.M2", 9}, {"tst.m3", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), c.mouse);
        first_map();
        fixture::write_file("tst.Map", index_bytes(c.index));
        numbered_maps(int(c.index.size()));
        for (const auto& [name, k] : c.extra) fixture::write_file(name, numbered(k));
        std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", "kept");
        if (c.mouse) {
            s.machine.click(100, 600, 340);  // DELETE
            s.machine.click(250, 100, 5);    // entry 0
            keys(s, 400, c.keys);
        } else {
            keys(s, 100, c.keys);
        }
        run(navik::load_map);
        EXPECT_EQ(file("tst.Map"), index_bytes(c.index_after));
        EXPECT_EQ(map_files(), c.files_after);
        EXPECT_STREQ(navik::Map_Name, "kept");
        EXPECT_EQ(navik::Display[4][7], 100);  // the map as it was, redrawn
        EXPECT_EQ(read_text(149, 140, 3, 15), "100");
    }
}

TEST(DeleteMap, TheQuestionAndTheCancelMessage) {
    Session s(uitest::small_game(), false);
    first_map();
    fixture::write_file("tst.Map", index_bytes({"a", "second map"}));
    std::string question, cancelled;
    keys(s, 100, {kDown, kd, kEnter});
    s.machine.at(200, [&] { question = read_text(0, 0, 30, 15); });
    keys(s, 300, {kn});
    s.machine.at(800, [&] { cancelled = read_text(0, 0, 20, 14); });
    s.machine.at(1500, [] {});
    run(navik::load_map);
    EXPECT_EQ(question, "DELETE (Y/N)? second map");
    EXPECT_EQ(cancelled, " ACTION CANCELED");
    EXPECT_EQ(read_text(0, 0, 20, 14), "");  // the map is back
}

// Files written as DOS wrote them, in upper case, are found and used, and
// rewritten under the names they have.
TEST(SavedMaps, FilesOfOtherCaseKeepTheirNames) {
    Session s(uitest::small_game(), false);
    first_map();
    fixture::write_file("TST.MAP", index_bytes({"a", "b"}));
    numbered_maps(2, "TST.M");
    // Load map 1, save over it, save a new map, then delete map 0.
    keys(s, 100, {kDown, kEnter});
    run(navik::load_map);
    EXPECT_STREQ(navik::Map_Name, "b");
    EXPECT_EQ(navik::Display[1][0], 100);
    navik::Display[9][9] = 40;
    const Bytes replaced = grid_bytes({{{1, 0}, 100}, {{9, 9}, 40}});
    s.machine.type(400, "y");
    run(navik::save_map);
    EXPECT_EQ(file("TST.M1"), replaced);
    navik::Map_Name[0] = '\0';
    s.machine.type(600, "c\r");
    run(navik::save_map);
    EXPECT_EQ(file("TST.MAP"), index_bytes({"a", "b", "c"}));
    keys(s, 800, {kd, kEnter, ky});
    run(navik::load_map);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename().string());
    // The new map's file took the name as built, and keeps it when renumbered.
    EXPECT_EQ(names, (std::set<std::string>{"TST.MAP", "TST.M0", "tst.m1", "tst.not", "tst.plt", "tst.prt",
                                            "tst.sec"}));
    EXPECT_EQ(file("TST.MAP"), index_bytes({"b", "c"}));
    EXPECT_EQ(file("TST.M0"), replaced);
    EXPECT_EQ(file("tst.m1"), replaced);  // saved from the same grid
}

// Through the command loop: SAVE goes on in the same selection; LOAD hands
// back the sector the redraw recorded, which the map then selects.
TEST(SavedMaps, SaveGoesOnAndLoadSelectsTheRedrawnSector) {
    Session s(uitest::small_game(), false);
    fixture::write_file("tst.Map", index_bytes({"saved"}));
    // Drawn in column order, 12 is the last whose targets all stand on the grid.
    fixture::write_file("tst.m0",
                        grid_bytes({{{2, 2}, 40}, {{3, 9}, 30}, {{4, 7}, 100}, {{5, 9}, 15}, {{6, 7}, 12}}));
    s.machine.type(500, "s");
    s.machine.type(700, "kept\r");
    s.machine.type(1000, "l");
    keys(s, 1100, {kEnter});
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    EXPECT_EQ(file("tst.Map"), index_bytes({"saved", "kept"}));
    EXPECT_TRUE(exists("tst.m1"));
    EXPECT_EQ(navik::Refresh_Sector, 12);
    EXPECT_EQ(navik::Highlighted2, 12);
    EXPECT_STREQ(navik::Map_Name, "saved");
    EXPECT_EQ(uitest::screen_line(300, 14).substr(0, 11), "Sector : 12");
}

}  // namespace
