// Start-up through the scripted machine: choosing a game, the scans and
// their messages, and the prompt for a new start sector.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/cache.h"
#include "data/startup.h"
#include "platform/script/script_run.h"
#include "platform/settings.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "support/game_fixture.h"
#include "support/glyph_reader.h"
#include "support/text_screen.h"

namespace {

using pc::script::RunEnd;

int g_first = 0;  // what initialize returned

int initialize_once() {
    navik::reset_program_state();
    g_first = navik::initialize();
    return 0;
}

pc::script::RunResult run(int (*entry)(), const std::string& script) {
    pc::script::RunOptions o;
    o.script_text = script;
    o.mouse = 0;
    o.shot_dir = "";
    return pc::script::run_scripted(entry, o);
}

// gamsel asks first; an empty answer makes it decline, so navik asks.
const char* kDeclineThenTst = "key enter\n+500 type tst\nkey enter\n";

TEST(Startup, ScanMessagesComeInSectorOrderAndStardockOnlyOnce) {
    fixture::TempDir dir;
    fixture::Game g;
    int dock = g.add_port(9, 1, "Dock");      // port 1: Stardock, busted
    int zero = g.add_port(0, 1, "Zero");      // port 2: class 0, busted
    g.add_port(3);                            // port 3
    g.add_port(3);                            // port 4
    int five = g.add_port(4);                 // port 5: its number is the Stardock's sector
    g.sector(3, {5, 7});
    g.sector(5, {3}).port = dock;
    g.sector(7, {3}).port = zero;
    g.sector(9, {3}).port = five;
    g.sector(11, {3}).port = dock;            // a second sector holding the Stardock's port
    g.write();

    auto r = run(initialize_once, kDeclineThenTst);
    ASSERT_EQ(r.end, RunEnd::ProgramEnded) << r.message;
    std::vector<std::string> want = {"Enter Game Name : tst",
                                     " Stardock at Sector 5",
                                     " Busted at Port in Sector 5",
                                     " Class 0 Port at Sector 7",
                                     " Busted at Port in Sector 7",
                                     " Busted at Port in Sector 11",
                                     " 5 Known Sectors"};
    EXPECT_EQ(textscreen::rows(), want);
    EXPECT_EQ(navik::Stardock, 5);
    EXPECT_EQ(navik::Zero[0], zero);
    EXPECT_EQ(navik::Port_Zeros[0], 7);
    EXPECT_EQ(navik::Bust, 2);
    EXPECT_EQ(navik::Busted_Sectors[0], 11);  // every sector with the port counts
    EXPECT_EQ(navik::Busted_Sectors[1], 7);
    EXPECT_EQ(navik::Known, 5);
    EXPECT_EQ(g_first, 3);
    EXPECT_EQ(navik::Count, 1);
    EXPECT_EQ(navik::Sectors[0].Sector_no, 3);
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Graphics);
}

TEST(Startup, TablesKeepTheirBounds) {
    fixture::TempDir dir;
    fixture::Game g;
    for (int k = 1; k <= 45; ++k) g.add_port(k <= 4 ? 0 : 2, 1);  // ports 1-4 class 0
    g.add_port(9);                                                // Stardock, sector unknown
    g.sector(1000, {999}).port = 45;
    g.planet_count = -5;
    g.write();

    auto r = run(initialize_once, kDeclineThenTst);
    ASSERT_EQ(r.end, RunEnd::ProgramEnded) << r.message;
    EXPECT_EQ(navik::Bust, 40);
    for (int j = 0; j < 39; ++j) EXPECT_EQ(navik::Busted[j], j + 1) << j;
    EXPECT_EQ(navik::Busted[39], 45);
    EXPECT_EQ(navik::Busted_Sectors[39], 1000);
    EXPECT_EQ(navik::Busted_Sectors[0], 0);
    // The fourth class 0 port is dropped.
    EXPECT_EQ(navik::Zero[0], 1);
    EXPECT_EQ(navik::Zero[2], 3);
    EXPECT_EQ(navik::Port_Zeros[0], 0);
    // A Stardock whose sector is unexplored has no sector.
    EXPECT_EQ(navik::Stardock, 9999);
    EXPECT_EQ(g_first, 1000);
    EXPECT_EQ(navik::Known, 1);
    EXPECT_EQ(navik::Pl_Count, 0);
}

int two_games() {
    navik::reset_program_state();
    navik::initialize();                      // game "a", named by gamsel
    std::memcpy(navik::Game, "b\0\0\0\0\0\0", 8);
    std::remove("Gamename");
    g_first = navik::initialize();            // gamsel declines: "b" is reopened
    return 0;
}

TEST(Startup, ASecondGameStartsFromEmptyRecords) {
    fixture::TempDir dir;
    fixture::Game a;
    a.name = "a";
    a.sector(2, {4}).port = a.add_port(9);
    a.path = {2, 4};
    a.write();
    fixture::Game b;
    b.name = "b";
    b.sector(6, {7}).port = b.add_port(5);
    b.write();

    auto r = run(two_games, "type a\nkey enter\n+5000 key enter\n");
    ASSERT_EQ(r.end, RunEnd::ProgramEnded) << r.message;
    EXPECT_STREQ(navik::Game, "b");
    EXPECT_EQ(g_first, 6);
    EXPECT_EQ(navik::Stardock, 9999);
    for (int v : navik::Path) ASSERT_EQ(v, 0);
    EXPECT_EQ(navik::Known, 1);
}

uint64_t g_credits_ms = 0, g_initialize_ms = 0;  // virtual time each took

int credits_then_initialize() {
    navik::reset_program_state();
    uint64_t t0 = pc::ticks_ms();
    navik::initial_screen();
    uint64_t t1 = pc::ticks_ms();
    navik::initialize();
    g_credits_ms = t1 - t0;
    g_initialize_ms = pc::ticks_ms() - t1;
    return 0;
}

// At the first game, still in text mode, gamsel writes below the credits.
TEST(Startup, GamselAsksBelowTheCredits) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(1, {2});
    g.write();
    pc::script::RunOptions o;
    o.mouse = 0;
    o.idle_ms = 10000;  // past the credits' wait, while gamsel waits
    auto r = pc::script::run_scripted(credits_then_initialize, o);
    ASSERT_EQ(r.end, RunEnd::ScriptUsedUp) << r.message;
    auto rows = textscreen::rows();
    auto has = [&](const std::string& text) {
        for (const auto& s : rows)
            if (s.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("                 Version 1.2")) << testing::PrintToString(rows);
    EXPECT_TRUE(has("555-01"));
    EXPECT_TRUE(has("tst")) << testing::PrintToString(rows);
}

TEST(Startup, GamselsChoiceOpensWithoutAQuestion) {
    fixture::TempDir dir;
    fixture::Game g;
    g.name = "zed";
    g.sector(8, {9});
    // Kept as read, also the values that name no sector, up to the 100th.
    g.path = {8, 9, 2000, -5, 0, 9999, 9};
    g.path.resize(100, 0);
    g.path[99] = -32768;
    g.planet_count = 4;
    g.write();

    // The credits stay 8000 ms; the scan's messages stay 3000 ms, unless
    // NAVIK_QUICK_START asks to go on at once.
    struct Case {
        const char* what;
        bool quick;
        const char* script;
        uint64_t credits_ms, start_lines_ms;
    };
    const Case cases[] = {
        {"the DOS program's pauses", false, "+8000 type 1\nkey enter\n", 8000, 3000},
        {"a quick start", true, "type 1\nkey enter\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::settings_mut().quick_start = c.quick;
        auto r = run(credits_then_initialize, c.script);
        ASSERT_EQ(r.end, RunEnd::ProgramEnded) << r.message;
        EXPECT_EQ(g_credits_ms, c.credits_ms);
        EXPECT_GE(g_initialize_ms, c.start_lines_ms);
        EXPECT_LT(g_initialize_ms, c.start_lines_ms + 200);
    }
    EXPECT_STREQ(navik::Game, "zed");
    std::vector<std::string> want = {"", " 1 Known Sectors"};
    EXPECT_EQ(textscreen::rows(), want);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(navik::Path[i], g.path[i]) << i;
    EXPECT_EQ(navik::Pl_Count, 4);
}

TEST(Startup, RefusedNamesSoundTheToneAndAskAgain) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(4, {5});
    g.write();
    fixture::write_file("half.not", {0, 0});  // a notes file and nothing else

    auto r = run(initialize_once,
                 "key enter\n"
                 "+500 type nope\nkey enter\n"
                 "+500 type half\nkey enter\n"
                 "+3000 type tst\nkey enter\n");
    ASSERT_EQ(r.end, RunEnd::ProgramEnded) << r.message;
    EXPECT_STREQ(navik::Game, "tst");
    EXPECT_EQ(g_first, 4);
    const auto& tones = pc::script::last_run_tones();
    ASSERT_EQ(tones.size(), 2u);
    for (const auto& t : tones) {
        EXPECT_EQ(t.hz, 750u);
        EXPECT_EQ(t.end_ms - t.start_ms, 2500u);
    }
}

// Each run ends while the tone plays, with the message on the screen.
TEST(Startup, RefusedNameMessages) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"nope", " No such game!"},
        {"a/b", " No such game!"},      // never a file name
        {"..", " No such game!"},
        {"half", " Game files missing!"},
        {"HALF", " Game files missing!"},  // names are found in any case
    };
    for (const Case& c : cases) {
        fixture::TempDir dir;
        fixture::write_file("half.not", {0, 0});
        fixture::write_file("half.sec", {0, 0});
        pc::script::RunOptions o;
        o.script_text = std::string("key enter\n+500 type ") + c.typed + "\nkey enter\n";
        o.mouse = 0;
        o.idle_ms = 1000;
        auto r = pc::script::run_scripted(initialize_once, o);
        EXPECT_EQ(r.end, RunEnd::ScriptUsedUp) << c.typed;
        std::vector<std::string> want = {std::string("Enter Game Name : ") + c.typed, c.message};
        EXPECT_EQ(textscreen::rows(), want) << c.typed;
        EXPECT_EQ(navik::Notes, nullptr) << c.typed;
    }
}

// gamsel's own messages wait on the screen for the user, who then goes on.
TEST(Startup, GamselsMessagesStayUntilTheUserGoesOn) {
    struct Case {
        bool game;            // a game in the folder
        bool no_gamename;     // Gamename cannot be written (a folder has its name)
        const char* before;   // typed before gamsel waits with its message
        const char* shown;    // a row on the screen then
        const char* go_on;    // typed next
        const char* after;    // the last row then
    } cases[] = {
        {true, false, "+500 type nope\nkey enter\n", "No such game.", "+500 type 1\nkey enter\n",
         " 1 Known Sectors"},
        {false, false, "", "No games in this folder. Press Enter to name one; Ctrl+C leaves.", "+500 key enter\n",
         "Enter Game Name :"},
        {true, true, "+500 type 1\nkey enter\n", "Cannot write Gamename: a folder has its name. Press Enter.",
         "+500 key enter\n", "Enter Game Name :"},
    };
    for (const Case& c : cases) {
        fixture::TempDir dir;
        fixture::Game g;
        g.sector(1, {2});
        if (c.game) g.write();
        if (c.no_gamename) std::filesystem::create_directory("Gamename");
        for (bool went_on : {false, true}) {
            pc::script::RunOptions o;
            o.script_text = std::string(c.before) + (went_on ? c.go_on : "");
            o.mouse = 0;
            o.idle_ms = 1000;
            pc::script::run_scripted(initialize_once, o);
            auto rows = textscreen::rows();
            ASSERT_FALSE(rows.empty()) << c.shown;
            if (!went_on) {
                EXPECT_NE(std::find(rows.begin(), rows.end(), c.shown), rows.end())
                    << testing::PrintToString(rows);
                continue;
            }
            std::string last = rows.back();
            last.erase(last.find_last_not_of(' ') + 1);
            EXPECT_EQ(last, c.after) << testing::PrintToString(rows);
        }
    }
}

TEST(Startup, AGameWithoutKnownSectorsEndsInTextMode) {
    fixture::TempDir dir;
    fixture::Game g;
    g.add_port(9);
    g.write();
    auto r = run(initialize_once, kDeclineThenTst);
    EXPECT_EQ(r.end, RunEnd::ProgramEnded);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);
    ASSERT_FALSE(textscreen::rows().empty());
    EXPECT_EQ(textscreen::rows().back(), " 0 Known Sectors");
}

int whole_program() {
    navik::reset_program_state();
    return navik::main();
}

// From the map, "n" asks for a new start sector.
TEST(Startup, ThePromptAcceptsOnlyKnownSectors) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(5, {6});
    g.sector(6, {5});
    g.write();
    g.write_gamename();
    const std::string start = "type 1\nkey enter\n+12000 type n\n+500\n";

    // 0, text without digits and an unexplored sector ask again; the empty
    // line then ends the program.
    auto r = run(whole_program, start + "+500 type 0\nkey enter\n+500 type abc\nkey enter\n"
                                        "+500 type 77\nkey enter\n+500 type -6\nkey enter\n"
                                        "+500 key enter\n");
    EXPECT_EQ(r.end, RunEnd::ProgramEnded) << r.message;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);

    // Asked again on a cleared graphics screen, at the top left.
    r = run(whole_program, start + "+500 type 77\nkey enter\n+500\n");
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp) << r.message;
    const auto& v = pc::video();
    auto ink = [&](int x, int y) { return v.pixels[y][x] != 0; };
    EXPECT_EQ(glyphs::read(ink, 0, 0, 80, 14), "Enter Sector Number :");
    int lit = 0;
    for (int y = 14; y < pc::kScreenH; ++y)
        for (int x = 0; x < pc::kScreenW; ++x) lit += v.pixels[y][x] != 0;
    EXPECT_EQ(lit, 0);

    // A known sector starts a map, which waits for its commands.
    r = run(whole_program, start + "+500 type 6\nkey enter\n+500 key enter\n");
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp) << r.message;
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Graphics);
}

// Ctrl+C (0x2E03; Ctrl+Break gives the same) at any question that reads a
// line ends navik at once with status 1, and nothing is written: no
// Gamename, no saved map. At gamsel's question it ends gamsel the same way,
// and navik, given no game, asks for one itself.
TEST(Startup, CtrlCAtEveryLinePromptEndsTheProgramWritingNothing) {
    const std::string ctrl_c = "key 0x2E03\n";
    const std::string chosen = "+9000 type 1\nkey enter\n+12000 ";
    struct Case {
        const char* what;
        bool game;        // a game and Gamename in the folder
        std::string script;
        RunEnd end;
        int status;
        const char* last_row;  // on the text screen, "" for none
    };
    const Case cases[] = {
        {"the game name, in a folder without games", false,
         "+9000 key enter\n+500 type ab\n" + ctrl_c, RunEnd::ProgramEnded, 1, "Enter Game Name : ab^C"},
        {"gamsel's question, then navik's", true, "+9000 type 1\n" + ctrl_c + "+500 type tst\n",
         RunEnd::ScriptUsedUp, -1, "Enter Game Name : tst"},
        {"the new start sector", true, chosen + "type n\n+500 type 7\n" + ctrl_c, RunEnd::ProgramEnded, 1, ""},
        {"a sector number typed on the map", true, chosen + "type 5\n" + ctrl_c, RunEnd::ProgramEnded, 1, ""},
        {"a saved map's description", true, chosen + "type s\n+500 type abc\n" + ctrl_c,
         RunEnd::ProgramEnded, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        fixture::Game g;
        g.sector(5, {6});
        g.sector(6, {5});
        if (c.game) {
            g.write();
            g.write_gamename();
        }
        std::vector<std::string> before;
        for (const auto& e : std::filesystem::directory_iterator(".")) before.push_back(e.path().filename().string());
        std::sort(before.begin(), before.end());

        auto r = run(whole_program, c.script);
        EXPECT_EQ(r.end, c.end) << r.message;
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status);
        }
        if (*c.last_row) {
            ASSERT_FALSE(textscreen::rows().empty());
            std::string last = textscreen::rows().back();
            last.erase(last.find_last_not_of(' ') + 1);
            EXPECT_EQ(last, c.last_row) << testing::PrintToString(textscreen::rows());
        }
        std::vector<std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(".")) after.push_back(e.path().filename().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "nothing written";
    }
}

}  // namespace
