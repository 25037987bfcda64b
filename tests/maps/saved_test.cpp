// Saved maps: the save dialogue, the load chooser, deleting, and both file
// formats byte for byte, on the in-process machine with the small game.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/cache.h"
#include "data/startup.h"
#include "map/layout.h"
#include "map/model.h"
#include "maps/files.h"
#include "maps/saved.h"
#include "platform/dosfile.h"
#include "platform/fileset.h"
#include "platform/notice.h"
#ifndef _WIN32
#include "support/kill_at_step.h"
#endif
#include "support/other_lock.h"
#include "support/session.h"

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
        int slot = -1;                   // Map_Slot: where Map_Name was loaded or saved
        const char* folder = nullptr;    // a folder made at this name first
    };
    const std::string long_text(90, 'x'), x79(79, 'x'), x80(80, 'x');
    const Case cases[] = {
        {"ten entries and no current map", ten_entries(), "", "new one\r", ten_entries(), -1, ""},
        {"ten entries, replace refused", ten_entries(), "map 4", "nnew one\r", ten_entries(), -1, "map 4"},
        {"replace: the remembered slot, not a longer name that begins with it",
         {"home", "b", "c", "home and more", "e"}, "home", "y", {"home", "b", "c", "home and more", "e"}, 0,
         "home", 0},
        {"replace: the whole name, never a longer one that begins with it",
         {"home", "b", "c", "home and more", "e"}, "home", "y", {"home", "b", "c", "home and more", "e"}, 0,
         "home"},
        {"replace: of equal names, the remembered one", {"same", "same"}, "same", "y", {"same", "same"}, 0,
         "same", 0},
        {"replace: of equal names and none remembered, neither", {"same", "same"}, "same", "ynew\r",
         {"same", "same", "new"}, 2, "new"},
        {"replace: the remembered slot holds another map now, the whole name is found", {"x", "home"}, "home",
         "y", {"x", "home"}, 1, "home", 0},
        {"a deleted map is not offered for replacing", {"a", "b"}, "b", "c\r", {"a", "b", "c"}, 2, "c", -2},
        {"replace: all 79 characters of a record are compared", {x79}, x79.c_str(), "y", {x79}, 0,
         x79.c_str()},
        {"replace: a record without its zero reads as 79 characters", {x80}, x79.c_str(), "y", {x80}, 0,
         x79.c_str()},
        {"replace is case-sensitive", {"Home", "b"}, "home", "Y", {"Home", "b"}, -1, "home"},
        {"replace finds no slot: saved as new", {"a", "b"}, "gone", "ylater\r", {"a", "b", "later"}, 2,
         "later"},
        {"replace refused: saved as new", {"a", "b"}, "a", "nsecond a\r", {"a", "b", "second a"}, 2,
         "second a"},
        {"an empty description aborts", {"a"}, "", "\r", {"a"}, -1, ""},
        {"a description stops at 79 characters", {}, "", long_text + "\r", {long_text.substr(0, 79)}, 0,
         nullptr},
        {"backspace edits the description", {}, "", "abX\bc\r", {"abc"}, 0, "abc"},
#ifndef _WIN32  // the fixture tells TST.M2 from tst.m2, which only a file system that tells case apart does
        {"a folder at the new map's name: no record", {"a", "b"}, "", "third\r", {"a", "b"}, -1, "", -1,
         "TST.M2"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), true);
        first_map();
        if (!c.index.empty()) fixture::write_file("tst.Map", index_bytes(c.index));
        if (c.folder) std::filesystem::create_directory(c.folder);
        std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", c.map_name);
        navik::Map_Slot = int16_t(c.slot);
        s.machine.type(100, c.typed);
        run(navik::save_map);
        EXPECT_EQ(file("tst.Map"), c.index_after.empty() ? Bytes{} : index_bytes(c.index_after));
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(exists("tst.m" + std::to_string(k)), k == c.written) << k;
        if (c.written >= 0) {
            EXPECT_EQ(file("tst.m" + std::to_string(c.written)), grid_bytes(kFirstMap));
            EXPECT_EQ(navik::Map_Slot, c.written);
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

// A map saved is told to the host, outside the screen; a save that fails
// says so on the screen and tells the host nothing.
TEST(SaveMap, TheHostIsToldWhereTheMapWasSaved) {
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
        {"a map file that cannot be written", "", "third\r", 1, {}},
        {"an index that cannot be written", "", "third\r", 2, {}},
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
    fixture::Game game = uitest::small_game();
    game.sector(1000, {100});
    Session s(game, false);
    first_map();
    fixture::write_file("tst.Map", index_bytes({"saved"}));
    fixture::write_file("tst.m0", grid_bytes({{{0, 0}, -5},
                                              {{2, 2}, 3000},  // no sector: left alone
                                              {{3, 9}, 50},    // no data in the sector file
                                              {{4, 7}, 100},
                                              {{5, 9}, 1777},  // still unknown
                                              {{6, 7}, 1012},  // known now
                                              {{8, 1}, 2000}}));  // the last sector, known now
    keys(s, 100, {kEnter});
    run(navik::load_map);
    EXPECT_STREQ(navik::Map_Name, "saved");
    EXPECT_EQ(navik::Display[0][0], -5);
    EXPECT_EQ(navik::Display[2][2], 3000);
    EXPECT_EQ(navik::Display[3][9], 50);
    EXPECT_EQ(navik::Display[5][9], 1777);
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_EQ(navik::Display[8][1], 1000);
    EXPECT_EQ(navik::Display[3][7], 9999);
    // The cache holds the grid's known sectors once each, in the order visited.
    ASSERT_EQ(navik::Count, 3);
    EXPECT_EQ(navik::Sectors[0].Sector_no, 100);
    EXPECT_EQ(navik::Sectors[1].Sector_no, 12);
    EXPECT_EQ(navik::Sectors[2].Sector_no, 1000);
    EXPECT_EQ(navik::Sectors[3].Sector_no, 0);
    EXPECT_EQ(navik::List[0].Index, 0);
    EXPECT_EQ(navik::List[0].X, 4);
    EXPECT_EQ(navik::List[0].Y, 7);
    EXPECT_EQ(navik::List[1].Index, 1);
    EXPECT_EQ(navik::List[1].X, 6);
    EXPECT_EQ(navik::List[1].Y, 7);
    EXPECT_EQ(navik::List[2].Index, 2);
    EXPECT_EQ(navik::List[2].X, 8);
    EXPECT_EQ(navik::List[2].Y, 1);
    for (int i = 3; i < navik::kListSize; ++i) ASSERT_EQ(navik::List[i].Index, 9999) << i;
    EXPECT_EQ(navik::find_list(100), 0);
    EXPECT_EQ(navik::L_Count, 3);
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

// A LOAD that loads nothing keeps the map on the screen and its name; a
// listed map whose file does not open as a plain file says so on the top
// strip, and the map is drawn again over the chooser.
TEST(LoadMap, NoIndexNoChoiceAndAMissingMapChangeNothing) {
    struct Case {
        const char* what;
        bool index;
        const char* made;   // at the chosen map's name: "none", "fifo", "folder"
        std::vector<uint16_t> keys;
        const char* said;   // nullptr: nothing is drawn at all
    };
    const Case cases[] = {
        {"no index: nothing is drawn", false, "none", {kEnter}, nullptr},
        {"the chosen map file is missing", true, "none", {kDown, kEnter}, "Map not loaded: no such file"},
#ifndef _WIN32  // no FIFOs on Windows
        {"the chosen map file is a FIFO", true, "fifo", {kDown, kEnter}, "Map not loaded: not a plain file"},
#endif
        {"the chosen map file is a folder", true, "folder", {kDown, kEnter}, "Map not loaded: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        if (c.index) fixture::write_file("tst.Map", index_bytes({"one", "two"}));
        numbered_maps(1);
        const std::string made = c.made;
#ifndef _WIN32
        if (made == "fifo") {
            ASSERT_EQ(::mkfifo("tst.m1", 0644), 0);
        }
#endif
        if (made == "folder") std::filesystem::create_directory("tst.m1");
        std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", "kept");
        navik::Map_Slot = 3;
        keys(s, 100, c.keys);
        std::set<std::string> seen;
        for (uint64_t t = 150; t < 1500; t += 50) s.machine.at(t, [&] { seen.insert(read_text(0, 0, 62, 15)); });
        run(navik::load_map);
        EXPECT_STREQ(navik::Map_Name, "kept");
        EXPECT_EQ(navik::Map_Slot, 3);
        EXPECT_EQ(navik::Display[4][7], 100);
        EXPECT_EQ(navik::Count, 4);
        EXPECT_EQ(navik::L_Count, 4);
        if (c.said) {
            EXPECT_EQ(seen.count(c.said), 1u);
            // The chooser is gone and the map is back.
            EXPECT_EQ(read_text(0, 0, 3, 9), "");
            EXPECT_EQ(read_text(149, 140, 3, 15), "100");
        } else {
            EXPECT_EQ(read_text(0, 0, 62, 15), "");
        }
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
        {"Down once past the last entry stays on it", 3, {kDown, kDown, kDown, kEnter}, 2},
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
        std::vector<int> missing = {};  // map files taken away first
        size_t junk = 0;                // bytes after the whole records of the index
    };
    const Files five = {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 2}, {"tst.m3", 3}, {"tst.m4", 4}};
    std::vector<std::string> nine = ten_entries();
    nine.erase(nine.begin());
    Files shifted;
    for (int k = 0; k < 9; ++k) shifted["tst.m" + std::to_string(k)] = k + 1;
    const Case cases[] = {
        {"entry 2 of five", {"a", "b", "c", "d", "e"}, {}, false, {kDown, kDown, kd, kEnter, ky},
         {"a", "b", "d", "e"}, {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 3}, {"tst.m3", 4}}},
        {"entry 0 of ten", ten_entries(), {}, false, {kd, kEnter, ky}, nine, shifted},
        {"cancelled", {"a", "b", "c", "d", "e"}, {}, false, {kDown, kD, kEnter, kn}, {"a", "b", "c", "d", "e"},
         five},
        {"the first entry, by mouse", {"a", "b", "c"}, {}, true, {ky}, {"b", "c"}, {{"tst.m0", 1}, {"tst.m1", 2}}},
        {"an entry whose map file is missing", {"a", "b", "c"}, {}, false, {kDown, kd, kEnter, ky}, {"a", "c"},
         {{"tst.m0", 0}, {"tst.m1", 2}}, {1}},
        {"a later map whose file is missing keeps its record", {"a", "b", "c"}, {}, false, {kd, kEnter, ky},
         {"b", "c"}, {{"tst.m1", 2}}, {1}},
        {"an empty description in the middle stays, and the records after it",
         {"a", "", "c", "d"}, {}, false, {kDown, kDown, kDown, kd, kEnter, ky}, {"a", "", "c"},
         {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 2}}},
        {"before an empty description", {"a", "", "c"}, {}, false, {kd, kEnter, ky}, {"", "c"},
         {{"tst.m0", 1}, {"tst.m1", 2}}},
        // TST.M2 is map 2's file once tst.m2 has moved down, as on a DOS disk,
        // where the two names are one.
#ifndef _WIN32  // TST.M2 beside tst.m2: only a file system that tells case apart holds both
        {"a file at a map's number in another case is that number's file", {"a", "b", "c", "d"},
         {{"TST.M2", 9}}, false, {kDown, kd, kEnter, ky}, {"a", "c", "d"},
         {{"tst.m0", 0}, {"tst.m1", 2}, {"TST.M2", 3}}},
#endif
        {"an index with a piece of a record: nothing changes", {"a", "b", "c"}, {}, false,
         {kDown, kd, kEnter, ky}, {"a", "b", "c"}, {{"tst.m0", 0}, {"tst.m1", 1}, {"tst.m2", 2}}, {}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), c.mouse);
        first_map();
        Bytes index = index_bytes(c.index);
        index.resize(index.size() + c.junk, 'j');
        fixture::write_file("tst.Map", index);
        numbered_maps(int(c.index.size()));
        for (int k : c.missing) std::filesystem::remove("tst.m" + std::to_string(k));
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
        Bytes index_after = index_bytes(c.index_after);
        index_after.resize(index_after.size() + c.junk, 'j');
        EXPECT_EQ(file("tst.Map"), index_after);
        EXPECT_EQ(map_files(), c.files_after);
        EXPECT_STREQ(navik::Map_Name, "kept");
        EXPECT_EQ(navik::Display[4][7], 100);  // the map as it was, redrawn
        EXPECT_EQ(read_text(149, 140, 3, 15), "100");
        EXPECT_FALSE(exists("tst.Mjn"));
    }
}

// The map on the screen keeps its record through a deletion: a later SAVE
// replaces it where it moved to, and a deleted one is never replaced.
TEST(DeleteMap, TheMapOnTheScreenKeepsItsRecord) {
    struct Case {
        const char* what;
        int loaded;                // the map on the screen
        int deleted;
        std::string typed;         // at the SAVE after the deletion
        std::vector<std::string> index_after;
        int written;               // the map file the SAVE wrote
        std::vector<std::string> index = {"a", "b", "c", "d"};
    };
    const Case cases[] = {
        // Two maps named "d": only the number tells which is on the screen.
        {"a map before it", 3, 1, "y", {"a", "d", "d"}, 2, {"a", "b", "d", "d"}},
        {"a map after it", 1, 2, "y", {"a", "b", "d"}, 1},
        {"itself: saved as a new map, no question", 1, 1, "new\r", {"a", "c", "d", "new"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        fixture::write_file("tst.Map", index_bytes(c.index));
        numbered_maps(4);
        std::vector<uint16_t> choose(size_t(c.loaded), kDown), del(size_t(c.deleted), kDown);
        choose.push_back(kEnter);
        del.insert(del.end(), {kd, kEnter, ky});
        keys(s, 100, choose);
        run(navik::load_map);
        keys(s, 400, del);
        run(navik::load_map);
        first_map();
        s.machine.type(800, c.typed);
        run(navik::save_map);
        EXPECT_EQ(file("tst.Map"), index_bytes(c.index_after));
        EXPECT_EQ(file("tst.m" + std::to_string(c.written)), grid_bytes(kFirstMap));
        for (int k = 0; k < 4; ++k) {
            if (k == c.written) continue;
            EXPECT_NE(file("tst.m" + std::to_string(k)), grid_bytes(kFirstMap)) << k;
        }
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

// The maps in the folder as the next map command finds them: each listed
// record with the layout its file holds (its bytes, or "none").
using Listing = std::vector<std::pair<std::string, Bytes>>;
Listing listing() {
    {
        navik::MapsLock lock;
        EXPECT_FALSE(lock.busy());
        EXPECT_TRUE(navik::finish_delete());
    }
    navik::Slots Des;
    const int n = navik::read_index(Des);
    Listing out;
    for (int k = 0; k < n; ++k) {
        const std::string name = "tst.m" + std::to_string(k);
        out.push_back({Des[k], exists(name) ? file(name) : Bytes{'n', 'o', 'n', 'e'}});
    }
    return out;
}

Listing numbered_listing(const std::vector<std::string>& names, const std::vector<int>& maps) {
    Listing out;
    for (size_t i = 0; i < names.size(); ++i) out.push_back({names[i], numbered(maps[i])});
    return out;
}

#ifndef _WIN32  // children forked and killed
// A SAVE or a DELETE killed at any change it makes leaves the maps as they
// were or as they are after it, each record with its own layout, once the
// next map command has looked.
TEST(SavedMaps, AKillAtAnyStepLeavesTheMapsAsBeforeOrAsAfter) {
    struct Case {
        const char* what;
        bool save;                 // else a delete of entry 1
        std::string typed;
        Listing after;
    };
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    Listing saved = numbered_listing(names, {0, 1, 2, 3});
    saved.push_back({"new", grid_bytes(kFirstMap)});
    Listing replaced = numbered_listing(names, {0, 1, 2, 3});
    replaced[2].second = grid_bytes(kFirstMap);
    const Case cases[] = {
        {"a new map", true, "new\r", saved},
        {"a replace", true, "y", replaced},
        {"a delete", false, "", numbered_listing({"a", "c", "d"}, {0, 2, 3})},
    };
    for (const Case& c : cases) {
        int nth = 1;
        for (;; ++nth) {
            SCOPED_TRACE(std::string(c.what) + ", killed at change " + std::to_string(nth));
            Session s(uitest::small_game(), false);
            first_map();
            fixture::write_file("tst.Map", index_bytes(names));
            numbered_maps(4);
            std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", c.save && c.typed == "y" ? "c" : "");
            navik::Map_Slot = 2;
            if (c.save) s.machine.type(100, c.typed);
            else keys(s, 100, {kDown, kd, kEnter, ky});
            const auto outcome =
                killtest::run_killed_at(nth, [&] { run(c.save ? navik::save_map : navik::load_map); });
            ASSERT_NE(outcome, killtest::Outcome::Failed);
            const Listing now = listing();
            EXPECT_TRUE(now == numbered_listing(names, {0, 1, 2, 3}) || now == c.after);
            if (outcome == killtest::Outcome::Finished) {
                EXPECT_EQ(now, c.after);
                break;
            }
        }
        EXPECT_GT(nth, c.save ? 4 : 8) << c.what;  // every change was a kill point once
    }
}

// Two programs saving into one folder at the same time: the lock lets one
// at a time read and change the maps, so every save keeps its record and
// its layout.
TEST(SavedMaps, TwoProgramsSavingAtOnceLoseNothing) {
    constexpr int kEach = 5;
    Session s(uitest::small_game(), false);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int id = 0; id < 2; ++id) {
        children[id] = ::fork();
        ASSERT_GE(children[id], 0);
        if (children[id] != 0) continue;
        char byte;
        ::close(go[1]);
        if (::read(go[0], &byte, 1) != 0) ::_exit(3);  // both start together
        for (int i = 0; i < kEach; ++i) {
            first_map();
            navik::Display[14][14] = int16_t(10 * id + i);
            navik::Map_Name[0] = '\0';
            s.machine.type(s.machine.now_ms() + 10, "p" + std::to_string(id) + std::to_string(i) + "\r");
            run(navik::save_map);
        }
        ::_exit(0);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Listing now = listing();
    std::set<std::string> names;
    for (const auto& [des, layout] : now) {
        SCOPED_TRACE(des);
        names.insert(des);
        ASSERT_EQ(des.size(), 3u);
        Cells cells = kFirstMap;
        cells[{14, 14}] = 10 * (des[1] - '0') + (des[2] - '0');
        EXPECT_EQ(layout, grid_bytes(cells));
    }
    EXPECT_EQ(names.size(), size_t(2 * kEach));
    EXPECT_EQ(now.size(), size_t(2 * kEach));
}

#endif  // children forked

std::vector<std::string> nine_entries() {
    std::vector<std::string> r = ten_entries();
    r.pop_back();
    return r;
}

// A deletion of entry k cut short once its journal was written, before any
// map moved (a kill there, or a move the folder refused).
void cut_short_deletion(int k) {
    WriteFault refused(pc::WriteStep::Move, 0);
    navik::Slots Des;
    const int n = navik::read_index(Des);
    EXPECT_FALSE(navik::delete_map(Des, n, k));
    EXPECT_TRUE(exists("tst.Mjn"));
}

Bytes journal_bytes(int k, int n, const std::vector<Bytes>& layouts, const Bytes& index);

// Saves and deletions that change nothing say why on the top strip, the
// way the save's own abort message is shown, and write nothing.
TEST(SavedMaps, WhatChangesNothingIsSaidOnTheTopLine) {
    struct Case {
        const char* what;
        char command;              // 's' SAVE, 'd' DELETE of entry 1, 'l' LOAD
        std::vector<std::string> index;
        std::string typed;
        const char* said;
        size_t junk = 0;           // bytes after the whole records of the index
        bool locked = false;       // another program holds the lock, from lock_at on
        bool disk_full = false;
        const char* folder = nullptr;
        uint64_t lock_at = 0;      // also when index_later is written
        std::vector<std::string> index_later = {};  // another program's index
        size_t later_junk = 0;     // bytes after its whole records
        bool later_link = false;   // another program makes the index a link then
        bool unfinished = false;   // a deletion cut short that cannot be completed
        bool later_journal = false;  // another program's deletion cut short at lock_at
    };
    const Case cases[] = {
        {"ten maps already", 's', ten_entries(), "", "Map not saved: ten maps already"},
        {"a damaged index", 's', {"a", "b"}, "new\r", "Map not saved: the map index is damaged", 40},
        {"a full disk", 's', {"a", "b"}, "new\r", "Map not saved: disk full", 0, false, true},
        {"a folder at the map's name", 's', {"a", "b"}, "new\r", "Map not saved: a folder has its name", 0,
         false, false, "tst.m2"},
        {"another program has the maps", 's', {"a", "b"}, "new\r",
         "Map not saved: another navik is using the maps", 0, true},
        {"delete, another program takes the maps after the list is shown", 'd', {"a", "b"}, "",
         "Map not deleted: another navik is using the maps", 0, true, false, nullptr, 125},
        {"delete, a full disk", 'd', {"a", "b"}, "", "Map not deleted: disk full", 0, false, true},
        {"delete, a damaged index", 'd', {"a", "b"}, "", "Map not deleted: the map index is damaged", 10},
        {"delete, another program changed the list after it was shown", 'd', {"a", "b"}, "",
         "Map not deleted: the list of maps has changed", 0, false, false, nullptr, 125, {"a", "c"}},
        {"load, another program has the maps", 'l', {"a", "b"}, "",
         "Maps not listed: another navik is using the maps", 0, true},
        {.what = "save, an earlier deletion that cannot be completed", .command = 's', .index = {"a", "b"},
         .typed = "new\r", .said = "Map not saved: an earlier deletion is unfinished", .unfinished = true},
        {.what = "load, an earlier deletion that cannot be completed", .command = 'l', .index = {"a", "b"},
         .typed = "", .said = "Maps not listed: an earlier deletion is unfinished", .unfinished = true},
        // Said before the description is asked for, not as the list being full.
        {.what = "save, ten listed and an earlier deletion that cannot be completed", .command = 's',
         .index = ten_entries(), .typed = "", .said = "Map not saved: an earlier deletion is unfinished",
         .unfinished = true},
        // Checked again under the lock: another program changed the index
        // while the description was being typed.
        {.what = "save, another program filled the list meanwhile", .command = 's', .index = nine_entries(),
         .typed = "new\r", .said = "Map not saved: ten maps already", .lock_at = 50, .index_later = ten_entries()},
        {.what = "save, another program's deletion cut short meanwhile", .command = 's', .index = {"a", "b"},
         .typed = "new\r", .said = "Map not saved: an earlier deletion is unfinished", .lock_at = 50,
         .later_journal = true},
        {.what = "save, another program damaged the index meanwhile", .command = 's', .index = {"a", "b"},
         .typed = "new\r", .said = "Map not saved: the map index is damaged", .lock_at = 50,
         .index_later = {"a", "b"}, .later_junk = 30},
#ifndef _WIN32  // links need privileges on Windows
        {.what = "save, another program made the index a link meanwhile", .command = 's', .index = {"a", "b"},
         .typed = "new\r", .said = "Map not saved: the map index does not open", .lock_at = 50,
         .index_later = {"a", "b"}, .later_link = true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        Bytes index = index_bytes(c.index);
        index.resize(index.size() + c.junk, 'j');
        fixture::write_file("tst.Map", index);
        numbered_maps(int(c.index.size()));
        if (c.folder) std::filesystem::create_directory(c.folder);
        if (c.unfinished) cut_short_deletion(0);
        const auto before = map_files();
        std::optional<otherlock::OtherHold> other;
        auto lock = [&] {
            other.emplace();
            EXPECT_TRUE(other->held());
        };
        if (c.locked && c.lock_at == 0) lock();
        if (c.locked && c.lock_at > 0) s.machine.at(c.lock_at, lock);
        if (!c.index_later.empty()) {
            index = index_bytes(c.index_later);
            index.resize(index.size() + c.later_junk, 'j');
            s.machine.at(c.lock_at, [&] {
                if (!c.later_link) return fixture::write_file("tst.Map", index);
                fixture::write_file("elsewhere", index);
                std::filesystem::remove("tst.Map");
                std::filesystem::create_symlink("elsewhere", "tst.Map");
            });
        }
        if (c.later_journal) {
            s.machine.at(c.lock_at, [] {
                fixture::write_file("tst.Mjn", journal_bytes(0, 2, {numbered(1)}, index_bytes({"b"})));
            });
        }
        if (c.command == 'd') keys(s, 100, {kDown, kd, kEnter, ky});
        else if (c.command == 'l') keys(s, 100, {kEnter});
        else s.machine.type(100, c.typed);
        std::set<std::string> seen;
        for (uint64_t t = 150; t < 4000; t += 50) s.machine.at(t, [&] { seen.insert(read_text(0, 0, 62, 15)); });
        {
            const bool stuck = c.unfinished || c.later_journal;  // its moves refused
            WriteFault fault(stuck ? pc::WriteStep::Move : pc::WriteStep::Create,
                             stuck ? 0 : c.disk_full ? 1 : 1000);
            run(c.command == 's' ? navik::save_map : navik::load_map);
        }
        other.reset();
        EXPECT_EQ(seen.count(c.said), 1u);
        EXPECT_EQ(file("tst.Map"), index);
        EXPECT_EQ(map_files(), before);
    }
}

// Every map command completes a deletion that was cut short before it reads
// the index, so it counts and lists the maps as they are after it: SAVE
// finds room that the deletion made, LOAD and DELETE act on the entry shown.
TEST(SavedMaps, EveryCommandCompletesADeletionCutShortBeforeItReadsTheIndex) {
    struct Case {
        const char* what;
        std::vector<std::string> index;
        int deleting;                  // the entry whose deletion was cut short
        char command;                  // 's' SAVE, 'l' LOAD of entry 1, 'd' DELETE of entry 0
        std::vector<std::string> index_after;
        std::map<std::string, int> files_after;  // map file -> k of numbered(k), -1 the first map
        const char* map_name_after;
    };
    std::vector<std::string> nine = ten_entries();
    nine.erase(nine.begin() + 3);
    std::map<std::string, int> saved_files;
    for (int k = 0; k < 9; ++k) saved_files["tst.m" + std::to_string(k)] = k < 3 ? k : k + 1;
    saved_files["tst.m9"] = -1;
    nine.push_back("new");
    const Case cases[] = {
        {"save, ten listed and one being deleted: saved as the tenth", ten_entries(), 3, 's', nine, saved_files,
         "new"},
        {"load: the entry shown is the map loaded", {"a", "b", "c"}, 1, 'l', {"a", "c"},
         {{"tst.m0", 0}, {"tst.m1", 2}}, "c"},
        {"delete: the entry shown is the map deleted", {"a", "b", "c"}, 0, 'd', {"c"}, {{"tst.m0", 2}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        fixture::write_file("tst.Map", index_bytes(c.index));
        numbered_maps(int(c.index.size()));
        cut_short_deletion(c.deleting);
        if (c.command == 's') s.machine.type(100, "new\r");
        else if (c.command == 'l') keys(s, 100, {kDown, kEnter});
        else keys(s, 100, {kd, kEnter, ky});
        run(c.command == 's' ? navik::save_map : navik::load_map);
        EXPECT_FALSE(exists("tst.Mjn"));
        EXPECT_EQ(file("tst.Map"), index_bytes(c.index_after));
        std::map<std::string, int> files = map_files();
        for (auto& [name, k] : files)
            if (k < 0 && file(name) == grid_bytes(kFirstMap)) k = -1;
        EXPECT_EQ(files, c.files_after);
        EXPECT_STREQ(navik::Map_Name, c.map_name_after);
    }
}

// The journal as this program writes it: "NVKJ", the entry k deleted, the
// count n listed, each later map's layout (a 16-bit length, then its bytes),
// then the index to be.
Bytes journal_bytes(int k, int n, const std::vector<Bytes>& layouts, const Bytes& index) {
    Bytes b = {'N', 'V', 'K', 'J', uint8_t(k), uint8_t(n)};
    for (const Bytes& l : layouts) {
        b.push_back(uint8_t(l.size() & 0xFF));
        b.push_back(uint8_t(l.size() >> 8));
        b.insert(b.end(), l.begin(), l.end());
    }
    b.insert(b.end(), index.begin(), index.end());
    return b;
}

// A journal that this program never writes is no deletion of ours: the next
// map command removes it and leaves the index and every map file byte for
// byte as they are.
TEST(SavedMaps, AJournalThisProgramNeverWritesIsRemovedAndChangesNothing) {
    std::vector<Bytes> ten_layouts;
    for (int j = 1; j <= 10; ++j) ten_layouts.push_back(numbered(j));
    Bytes long_layout = numbered(2);
    long_layout.resize(452, 0);
    Bytes cut = journal_bytes(1, 3, {numbered(2)}, index_bytes({"a", "c"}));
    cut.resize(100);
    Bytes other_magic = journal_bytes(1, 3, {numbered(2)}, index_bytes({"a", "c"}));
    other_magic[3] = 'X';
    Bytes index_and_a_piece = index_bytes({"a", "c"});
    index_and_a_piece.resize(index_and_a_piece.size() + 40, 'j');
    const struct {
        const char* what;
        Bytes journal;
    } cases[] = {
        {"the entry deleted equal to the count", journal_bytes(3, 3, {}, index_bytes({"a", "b"}))},
        // Refused three times over: the entry (a byte) is never below a count
        // of 0, and no index part is -1 records long; no one check alone lets it by.
        {"a count of 0", journal_bytes(0, 0, {}, {})},
        {"a count over ten", journal_bytes(0, 11, ten_layouts, index_bytes(ten_entries()))},
        {"an index part one record short", journal_bytes(1, 3, {numbered(2)}, index_bytes({"a"}))},
        {"an index part with a piece of a record", journal_bytes(1, 3, {numbered(2)}, index_and_a_piece)},
        {"a layout longer than a map file", journal_bytes(1, 3, {long_layout}, index_bytes({"a", "c"}))},
        {"cut short inside a layout", cut},
        {"another kind of file", other_magic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        const Bytes index = index_bytes({"a", "b", "c"});
        fixture::write_file("tst.Map", index);
        numbered_maps(3);
        fixture::write_file("tst.Mjn", c.journal);
        const auto before = map_files();
        {
            navik::MapsLock lock;
            EXPECT_TRUE(navik::finish_delete());
        }
        EXPECT_FALSE(exists("tst.Mjn"));
        EXPECT_EQ(file("tst.Map"), index);
        EXPECT_EQ(map_files(), before);
    }
}

// A deletion whose completion fails at a step keeps its journal and counts
// as not done, however far it got; the next try completes it. A later map
// whose file went or changed after the deletion began gets the layout the
// journal kept of it.
TEST(SavedMaps, ADeletionCutShortIsCompletedFromItsJournal) {
    struct Case {
        const char* what;
        pc::WriteStep step;  // refused during the deletion
        int from;            // from this whole-file write on (0: at once)
        const char* meddle;  // done to map 2 before the next try: "removed", "changed", "" nothing
    };
    const Case cases[] = {
        {"a refused move", pc::WriteStep::Move, 0, ""},
        {"a full disk at the final index write", pc::WriteStep::Create, 2, ""},
        {"a later map removed before the next try", pc::WriteStep::Move, 0, "removed"},
        {"a later map changed before the next try", pc::WriteStep::Move, 0, "changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        fixture::write_file("tst.Map", index_bytes({"a", "b", "c"}));
        numbered_maps(3);
        navik::Slots Des;
        const int n = navik::read_index(Des);
        {
            WriteFault fault(c.step, c.from);
            navik::MapsLock lock;
            EXPECT_FALSE(navik::delete_map(Des, n, 1));
            EXPECT_FALSE(navik::finish_delete());  // and again, while the step is refused
        }
        EXPECT_TRUE(exists("tst.Mjn"));
        const std::string meddle = c.meddle;
        if (meddle == "removed") std::filesystem::remove("tst.m2");
        if (meddle == "changed") fixture::write_file("tst.m2", numbered(9));
        EXPECT_EQ(listing(), numbered_listing({"a", "c"}, {0, 2}));
        EXPECT_FALSE(exists("tst.Mjn"));
        EXPECT_FALSE(exists("tst.m2"));
    }
}

// Where the folder cannot be locked at all (a network disk without locks),
// every map command goes on without the lock, as the one program there, and
// nothing says that another program has the maps.
TEST(SavedMaps, WhereTheFolderCannotBeLockedTheCommandsGoOnWithoutTheLock) {
    struct Case {
        const char* what;
        char command;  // 's' SAVE, 'l' LOAD of entry 1, 'd' DELETE of entry 0
        std::vector<std::string> index_after;
        const char* map_name_after;
    };
    const Case cases[] = {
        {"save", 's', {"a", "b", "new"}, "new"},
        {"load", 'l', {"a", "b"}, "b"},
        {"delete", 'd', {"b"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        fixture::write_file("tst.Map", index_bytes({"a", "b"}));
        numbered_maps(2);
        if (c.command == 's') s.machine.type(100, "new\r");
        else if (c.command == 'l') keys(s, 100, {kDown, kEnter});
        else keys(s, 100, {kd, kEnter, ky});
        std::set<std::string> seen;
        for (uint64_t t = 150; t < 3000; t += 50) s.machine.at(t, [&] { seen.insert(read_text(0, 0, 62, 15)); });
        pc::dos_set_lock_fault(ENOLCK);
        run(c.command == 's' ? navik::save_map : navik::load_map);
        pc::dos_set_lock_fault(0);
        for (const std::string& line : seen) EXPECT_EQ(line.find("another navik"), std::string::npos) << line;
        EXPECT_EQ(file("tst.Map"), index_bytes(c.index_after));
        EXPECT_STREQ(navik::Map_Name, c.map_name_after);
        if (c.command == 's') {
            EXPECT_EQ(file("tst.m2"), grid_bytes(kFirstMap));
        } else if (c.command == 'l') {
            EXPECT_EQ(navik::Display[1][0], 100);
        } else {
            EXPECT_EQ(file("tst.m0"), numbered(1));
        }
    }
}

#ifndef _WIN32  // a child forked and killed
// A replace of the game's files (navik-query import --replace) killed
// after its journal was in place, before its renames: the next map command
// completes it, so the game is the new one whole.
TEST(SavedMaps, AMapCommandCompletesAReplaceOfTheGameFilesCutShort) {
    Session s(uitest::small_game(), false);
    first_map();
    const Bytes old_sec = file("tst.sec"), new_sec(1001 * 65, 3), new_prt(21, 4);
    const std::vector<pc::SetFile> set = {{"tst.prt", &new_prt}, {"tst.sec", &new_sec}};
    // The first step after which the journal is there.
    for (int nth = 1; !exists("tst.Gjn"); ++nth) {
        ASSERT_EQ(killtest::run_killed_at(nth, [&] { pc::dos_replace_set("tst.Gjn", set, 1000); }),
                  killtest::Outcome::Killed);
    }
    ASSERT_EQ(file("tst.sec"), old_sec);
    run(navik::load_map);
    EXPECT_FALSE(exists("tst.Gjn"));
    EXPECT_EQ(file("tst.prt"), new_prt);
    EXPECT_EQ(file("tst.sec"), new_sec);
}
#endif

#ifndef _WIN32  // links need privileges on Windows
// An index that is a link, which could lead to any file of the user's, is
// never read: LOAD lists nothing and SAVE adds nothing and says so.
TEST(SavedMaps, ALinkedIndexIsNeverRead) {
    Session s(uitest::small_game(), false);
    first_map();
    const std::filesystem::path game_dir = std::filesystem::current_path();
    const fixture::TempDir outside;  // now the current folder, until it goes
    fixture::write_file("private", index_bytes({"secret"}));
    const std::string target = outside.path() + "/private";
    std::filesystem::current_path(game_dir);
    std::filesystem::create_symlink(target, "tst.Map");
    numbered_maps(1);
    s.machine.at(100, [] {});
    run(navik::load_map);  // nothing to choose from: no key is read
    EXPECT_STREQ(navik::Map_Name, "");
    EXPECT_EQ(navik::Display[0][0], 9999);
    std::set<std::string> seen;
    s.machine.type(400, "new\r");
    for (uint64_t t = 450; t < 1500; t += 50) s.machine.at(t, [&] { seen.insert(read_text(0, 0, 62, 15)); });
    run(navik::save_map);
    EXPECT_EQ(seen.count("Map not saved: the map index does not open"), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink("tst.Map"));
    EXPECT_EQ(file(target), index_bytes({"secret"}));
    EXPECT_FALSE(exists("tst.m1"));
}
#endif  // links

#ifndef _WIN32  // a fork, a user's permissions and a link
// An index that is there but does not open for update lists nothing and
// takes no map, and the top strip says why: read-only (as a browser's folder
// keeps a file's mode), or not opening at all (a link). Each row runs as an
// ordinary user, for whom a read-only file is one.
TEST(SavedMaps, AnIndexThatIsThereButDoesNotOpenIsSaidSo) {
    struct Case {
        const char* what;
        char command;  // 'l' LOAD, 's' SAVE
        bool link;     // else read-only
        const char* said;
        bool later = false;  // made read-only while the description was typed
    };
    const Case cases[] = {
        {"load, a read-only index", 'l', false, "Maps not listed: the map index is read-only"},
        {"save, a read-only index", 's', false, "Map not saved: the map index is read-only"},
        {"load, a linked index", 'l', true, "Maps not listed: the map index does not open"},
        {"save, the index made read-only while the description was typed", 's', false,
         "Map not saved: the map index is read-only", true},
    };
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(uitest::small_game(), false);
        first_map();
        const Bytes index = index_bytes({"a", "b"});
        if (c.link) {
            fixture::write_file("elsewhere", index);
            std::filesystem::create_symlink("elsewhere", "tst.Map");
        } else {
            fixture::write_file("tst.Map", index);
            ASSERT_EQ(::chmod("tst.Map", c.later ? 0644 : 0444), 0);
            // The user's own index, which the user makes read-only later.
            if (c.later && ::geteuid() == 0) {
                ASSERT_EQ(::chown("tst.Map", user, user), 0);
            }
        }
        if (c.later) s.machine.at(50, [] { EXPECT_EQ(::chmod("tst.Map", 0444), 0); });
        numbered_maps(2);
        const auto before = map_files();
        std::filesystem::permissions(".", std::filesystem::perms::all);
        if (c.command == 'l') keys(s, 100, {kEnter});
        else s.machine.type(100, "new\r");
        std::set<std::string> seen;
        for (uint64_t t = 150; t < 3000; t += 50) s.machine.at(t, [&] { seen.insert(read_text(0, 0, 62, 15)); });
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(100);
            run(c.command == 's' ? navik::save_map : navik::load_map);
            if (seen.count(c.said) == 1) ::_exit(0);
            for (const std::string& line : seen) std::fprintf(stderr, "seen: \"%s\"\n", line.c_str());
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the top strip never said it; 100: could not become a user";
        EXPECT_EQ(file(c.link ? "elsewhere" : "tst.Map"), index);
        EXPECT_EQ(map_files(), before);
    }
}
#endif  // a fork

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

// Through the command loop: a LOAD whose map file is missing keeps the map,
// and the program goes on with it, selecting the sector its redraw recorded
// as after any LOAD.
TEST(SavedMaps, ALoadThatLoadsNothingKeepsTheMapInTheCommandLoop) {
    Session s(uitest::small_game(), false);
    fixture::write_file("tst.Map", index_bytes({"gone"}));
    s.machine.type(500, "l");
    keys(s, 600, {kEnter});
    std::string prompt;
    s.machine.at(2000, [&] { prompt = uitest::screen_line(0, 14); });
    ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
    EXPECT_EQ(prompt.find("Enter Sector Number"), std::string::npos) << prompt;
    EXPECT_EQ(navik::Display[4][7], 100);
    EXPECT_EQ(navik::Highlighted2, navik::Refresh_Sector);
    EXPECT_EQ(uitest::screen_line(300, 14).substr(0, 11), "Sector : 15");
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
