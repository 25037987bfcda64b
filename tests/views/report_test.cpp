// The printed report through whole runs of navik on the scripted machine:
// the printer file byte for byte, pairex's lists in their place, and the
// screen left alone by everything but the questions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include <functional>
#include <string>
#include <vector>

#include "data/startup.h"
#include "draw/screen.h"
#include "platform/notice.h"
#include "platform/program.h"
#include "platform/script/script_run.h"
#include "platform/settings.h"
#include "support/game_fixture.h"
#include "support/surface.h"
#include "support/session.h"
#include "ui/menu.h"
#include "views/report.h"

namespace {

using fixture::Game;

// 2027-03-05 08:09:50 UTC; the report is asked for 15 s into the run.
constexpr time_t kStart = 1804234190;
const char* const kDate = "Fri Mar 05 08:10:05 2027\n";

// The fixture's trade pairs as pairex writes them, CR LF line ends: one
// golden pair, 12 (class 1) and 100 (class 2); no silver pair.
const std::string kPairs = std::string("\r\n\r\n\r\n") + std::string(29, ' ') +
                           "GOLDEN TRADE PAIRS\r\n\r\n" + "  12 O &  100 E   : \r\n" +
                           "\r\n\r\n\r\n" + std::string(29, ' ') + "SILVER TRADE PAIRS\r\n\r\n" +
                           "\r\n";

// 100 (port class 2) -> 12 (class 1), 15 (the Stardock), 30; 12 -> 100, 40.
Game report_game() {
    Game g;
    g.name = "tst";
    g.sector(100, {12, 15, 30}).port = g.add_port(2, 0, "Alpha");
    g.sector(12, {100, 40}).port = g.add_port(1, 0, "Beta");
    g.sector(15, {100}).port = g.add_port(9, 0, "Dock");
    g.sector(30, {100});
    g.sector(40, {12});
    return g;
}

// A port in a sector the player never explored.
void unknown_port(Game& g, int sector, int cls, int bust) { g.sector(sector, {}).port = g.add_port(cls, bust); }

std::string heading(int known, const char* date = kDate) {
    return "\n Game tst  Stardock is at 15,  " + std::to_string(known) + " Known Sectors as of " + date +
           "\n\n";
}

struct Report {
    std::string paper;
    pc::script::RunResult run;
};

// Chooses game 1 of the folder, asks for the report at 15 s, answers the two questions.
Report print_report(const std::string& answers, const std::string& after = "+1000 wait 0\n") {
    pc::reset_machine();
    navik::reset_program_state();
    const std::string saved = pc::settings().printer;
    pc::settings_mut().printer = "";
    pc::script::RunOptions o;
    o.script_text = "+9000 type 1\nkey Enter\n+6000 type p\n+1000 type " + answers.substr(0, 1) +
                    "\n+500 type " + answers.substr(1, 1) + "\n" + after;
    o.start_time = kStart;
    o.idle_ms = 8000;
    Report r;
    r.run = pc::script::run_scripted(navik::main, o);
    pc::settings_mut().printer = saved;
    const auto bytes = fixture::read_file("PRINTER.TXT");
    r.paper.assign(bytes.begin(), bytes.end());
    return r;
}

TEST(Report, PrinterGetsEveryPartInItsOrderByteForByte) {
    struct Case {
        const char* what;
        std::function<void(Game&)> setup;
        std::string answers;
        std::string lists;  // after the heading, before the trade pairs' "\n\n"
        std::string asked;  // after the trade pairs' "\n\n\n"
        bool cleared;       // the screen is left cleared
    };
    auto files = [](Game&) {
        Game::write_text_file("tst.shp", {"Ship one", " indented", "\x80 rule", "not shown"});
        Game::write_text_file("tst.trd", {"A", "", "B", "", "", "C"});
        Game::write_text_file("tst.cfg",
                              {"Version 3", "Command", "COMMANDS", "comma", "Comm", "CoMmAnDeR", "",
                               std::string(80, 'x')},
                              "short piece");
    };
    auto empty_files = [](Game&) {
        for (const char* f : {"tst.shp", "tst.trd", "tst.cfg"}) Game::write_text_file(f, {});
    };
    auto planets = [](int count, int records) {
        return [count, records](Game& g) {
            g.planet_count = count;
            g.planets = {{100, "Zero", {"zero"}},
                         {12, "One", {"first line", "", "third line"}},
                         {40, std::string(40, 'N'), {}},
                         {30, "Three", {std::string(80, 'L'), "after"}},
                         {100, "Four", {"", "", "only line"}}};
            g.planets.resize(size_t(records));
        };
    };
    const std::string four_planets = "\n Sector 12   One \nfirst line\nthird line\n\n"
                                     "\n Sector 40   " + std::string(39, 'N') + " \n\n"
                                     "\n Sector 30   Three \n" + std::string(79, 'L') + "\nafter\n\n"
                                     "\n Sector 100   Four \nonly line\n\n";
    // Sectors 201 to 200 + n busted: a line feed after every fifteenth.
    auto busted_list = [](int n) {
        std::string text = "\n\n Busted at Ports in Sectors ";
        for (int s = 201; s <= 200 + n; ++s) text += " " + std::to_string(s) + ((s - 200) % 15 == 0 ? ",\n" : ",");
        return text;
    };
    auto busted = [](int n) {
        return [n](Game& g) {
            for (int s = 201; s <= 200 + n; ++s) g.sector(s, {100}).port = g.add_port(8, 1);
        };
    };
    const std::string none = " Class 0 Ports at Sectors ";

    const Case cases[] = {
        {"no class 0 port, nothing busted, both declined", [](Game&) {}, "nn", none, "", false},
        {"three class 0 ports, the second in an unknown sector",
         [](Game& g) {
             g.sector(40, {12}).port = g.add_port(0);
             unknown_port(g, 777, 0, 0);
             g.sector(30, {100}).port = g.add_port(0);
         },
         "nn", none + " 40, 0, 30,", "", false},
        {"sixteen busted sectors, a line feed after the fifteenth", busted(16), "nn", none + busted_list(16), "",
         false},
        {"forty busted sectors, all printed, line feeds after the fifteenth and the thirtieth", busted(40), "nn",
         none + busted_list(40), "", false},
        {"a busted port in an unknown sector ends the busted list",
         [](Game& g) {
             g.sector(201, {100}).port = g.add_port(8, 1);
             unknown_port(g, 300, 8, 1);
             g.sector(202, {100}).port = g.add_port(8, 1);
         },
         "nn", none + "\n\n Busted at Ports in Sectors  201,", "", false},
        {"Pl_Count 0", planets(0, 5), "yn", none, "", false},
        {"Pl_Count 1", planets(1, 5), "yn", none, "", false},
        {"Pl_Count 5: planets 1 to 4", planets(5, 5), "yn", none, four_planets, false},
        {"planets asked and declined", planets(5, 5), "nn", none, "", false},
        {"Pl_Count 5 in a file of planets 0 to 2", planets(5, 3), "yn", none,
         "\n Sector 12   One \nfirst line\nthird line\n\n\n Sector 40   " + std::string(39, 'N') + " \n\n",
         false},
        {"ship pages by their end rules, commands left out of the version", files, "ny", none,
         "\n\n\n\nShip one\n indented"
         "\n\n\n\nA\n\nB\n"
         "\n\n\n\nVersion 3\nComm\n\n" + std::string(79, 'x') + "\n\n\n",
         true},
        {"ship pages declined", files, "nn", none, "", false},
        {"ship pages asked, no file", [](Game&) {}, "ny", none, "\n\n\n", false},
        {"ship pages asked, empty files", empty_files, "ny", none, "\n\n\n\n\n\n\n\n\n\n\n\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        Game g = report_game();
        c.setup(g);
        g.write();
        int known = 0;
        for (const auto& [n, s] : g.sectors) known += !s.warps.empty();
        const Report r = print_report(c.answers);
        ASSERT_EQ(r.run.end, pc::script::RunEnd::ScriptUsedUp) << r.run.message;
        EXPECT_EQ(r.paper, heading(known) + c.lists + "\n\n" + kPairs + "\n\n\n" + c.asked);
        // The menu stays unless the version page's file cleared the screen.
        EXPECT_EQ(surface::count(500, 0, 639, 255) == 0, c.cleared);
    }
}

// Once the report is on paper the host says where it went, outside the
// screen; the paper is as ever.
TEST(Report, TheHostIsToldWhereTheReportWent) {
    fixture::TempDir dir;
    Game g = report_game();
    g.write();
    std::vector<std::string> notices;
    pc::set_notice_sink([&](const std::string& t) { notices.push_back(t); });
    const Report r = print_report("nn");
    pc::set_notice_sink({});
    ASSERT_EQ(r.run.end, pc::script::RunEnd::ScriptUsedUp) << r.run.message;
    EXPECT_FALSE(r.paper.empty());
    EXPECT_EQ(notices, std::vector<std::string>{"report appended to PRINTER.TXT"});
}

// Opens a game as navik does and prints its report on the blank screen.
int open_and_print() {
    navik::initialize();
    navik::print();
    return 0;
}

TEST(Report, APairexThatFailsAddsNothingToThePaperOrTheScreen) {
    // Without Gamename pairex cannot tell the game; it writes its complaint
    // on standard error and ends with 1. The game is chosen by typing its
    // name, after gamsel is left with an empty answer.
    fixture::TempDir dir;
    Game g = report_game();
    g.write();
    pc::reset_machine();
    navik::reset_program_state();
    const std::string saved = pc::settings().printer;
    pc::settings_mut().printer = "";
    pc::script::RunOptions o;
    o.script_text = "+1000 key Enter\n+1000 type tst\nkey Enter\n+4000 type n\n+500 type n\n";
    o.start_time = kStart;
    const auto run = pc::script::run_scripted(open_and_print, o);
    pc::settings_mut().printer = saved;
    ASSERT_EQ(run.end, pc::script::RunEnd::ProgramEnded) << run.message;
    ASSERT_TRUE(fixture::read_file("Gamename").empty());
    const auto paper = fixture::read_file("PRINTER.TXT");
    EXPECT_EQ(std::string(paper.begin(), paper.end()),
              heading(5, "Fri Mar 05 08:09:55 2027\n") + " Class 0 Ports at Sectors \n\n\n\n\n");
    // The questions came and went (the report starts 5 s in); nothing else was drawn.
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Graphics);
    EXPECT_EQ(surface::count_all(), 0);
}

// A printer file that takes nothing is said on the top strip, the way the
// save's "Save has Been aborted" is, and the questions for more paper are
// not asked; nothing goes anywhere else. The menu beside the strip is
// never touched, as PRINT's own questions never touch it, and the
// message's cells are left clear.
TEST(Report, APrinterThatTakesNothingIsSaidOnTheTopLine) {
    struct Case {
        const char* what;
        const char* made;     // at PRINTER.TXT: "link", "hardlink", "fifo"; at "printer": "seclink",
                              // "sechard" (to the sector file); "" none
        const char* setting;  // NAVIK_PRINTER, "" the default
        const char* said;
    };
    const Case cases[] = {
        {"a FIFO without a reader", "fifo", "", "Report not printed: printer not ready"},
        {"a link to a file of the user's", "link", "", "Report not printed: it is a link"},
        {"a hard link to a file of the user's", "hardlink", "", "Report not printed: it is a link"},
        {"a setting that names the game's sector file", "", "tst.sec", "Report not printed: not allowed to write"},
        {"a setting that names Gamename", "", "Gamename", "Report not printed: not allowed to write"},
        {"a setting that names a link to the game's sector file", "seclink", "printer",
         "Report not printed: not allowed to write"},
        {"a setting that names a hard link to the game's sector file", "sechard", "printer",
         "Report not printed: not allowed to write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::Session s(report_game(), true);
        const std::string saved = pc::settings().printer;
        pc::settings_mut().printer = c.setting;
        const std::string outside = std::filesystem::current_path().string() + "/outside";
        fixture::write_file("outside", {});
        fixture::write_file("Gamename", {'t', 's', 't'});
        const std::vector<uint8_t> sec = fixture::read_file("tst.sec");
        const std::string made = c.made;
        if (made == "link") std::filesystem::create_symlink(outside, "PRINTER.TXT");
        if (made == "hardlink") std::filesystem::create_hard_link("outside", "PRINTER.TXT");
        if (made == "seclink") std::filesystem::create_symlink("tst.sec", "printer");
        if (made == "sechard") std::filesystem::create_hard_link("tst.sec", "printer");
        if (made == "fifo") {
            ASSERT_EQ(::mkfifo("PRINTER.TXT", 0644), 0);
        }
        navik::menu_display(100);
        std::vector<int> menu;
        for (int y = 0; y < pc::kScreenH; ++y)
            for (int x = 500; x < pc::kScreenW; ++x) menu.push_back(surface::px(x, y));
        std::set<std::string> seen;
        for (uint64_t t = 0; t < 3000; t += 50) s.machine.at(t, [&] { seen.insert(uitest::read_text(0, 0, 62, 15)); });
        try {
            navik::print();
        } catch (const pc::script::EndOfRun&) {
        }
        pc::settings_mut().printer = saved;
        EXPECT_EQ(seen.count(c.said), 1u);
        EXPECT_EQ(seen.count("Print the planets also? (Y/N)"), 0u);
        EXPECT_TRUE(fixture::read_file("outside").empty());
        EXPECT_EQ(fixture::read_file("tst.sec"), sec);
        EXPECT_EQ(fixture::read_file("Gamename"), (std::vector<uint8_t>{'t', 's', 't'}));
        std::vector<int> menu_after;
        for (int y = 0; y < pc::kScreenH; ++y)
            for (int x = 500; x < pc::kScreenW; ++x) menu_after.push_back(surface::px(x, y));
        EXPECT_TRUE(menu_after == menu) << "the menu was touched";
        EXPECT_EQ(surface::count(0, 0, 399, 10, navik::BLACK), 400 * 11) << "the message's cells are left clear";
    }
}

}  // namespace
