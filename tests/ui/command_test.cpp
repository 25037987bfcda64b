// The selection and command loop, driven through whole maps on the
// in-process machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "map/geometry.h"
#include "ui/command.h"
#include "support/session.h"

namespace {

using uitest::cell_px;
using uitest::cell_py;
using uitest::read_text;
using uitest::screen_line;
using uitest::Session;
using End = uitest::Session::End;

TEST(Highlight, SelectionWritesSectorDataAndNotes) {
    Session s(uitest::small_game(), true);
    auto r = s.run_map(100);
    ASSERT_EQ(r.end, End::OutOfInput);
    EXPECT_EQ(screen_line(300, 14), "Sector : 100  Home   Port : Alpha   Class : 2");
    EXPECT_EQ(screen_line(310, 14), "Warps to 12, 15, 30      Notes 2");
    EXPECT_EQ(screen_line(320, 14), "first note");
    EXPECT_EQ(screen_line(330, 14), "second note");
    EXPECT_EQ(screen_line(340, 14), "");
    EXPECT_STREQ(navik::check_model(), "");
}

TEST(Highlight, PortPartOfLineOneNeedsTheRecordInsideThePortFile) {
    struct Case {
        int count;  // the port file's count
        int port;   // sector 100's port number
        std::string line;
    };
    const Case cases[] = {
        {1, 1, "Sector : 100  Home   Port : Alpha   Class : 2"},
        {0, 1, "Sector : 100  Home   Port : Alpha   Class : 2"},  // behind the count
        {1, 2, "Sector : 100  Home"},                              // past the file
    };
    for (const Case& c : cases) {
        auto g = uitest::small_game();
        g.port_count = c.count;
        g.sectors[100].port = c.port;
        Session s(g, true);
        ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
        EXPECT_EQ(screen_line(300, 14), c.line) << c.count << ", " << c.port;
    }
}

TEST(Highlight, SectorWithoutPortOrNotesAndNotSelectedSector) {
    Session s(uitest::small_game(), true);
    // Select 15, whose line 1 ends after its (empty) area; the previous
    // selection's information area is cleared on the way.
    s.machine.click(500, cell_px(5, 9), cell_py(5, 9));
    auto r = s.run_map(100);
    ASSERT_EQ(r.end, End::OutOfInput);
    EXPECT_EQ(navik::Highlighted2, 15);
    EXPECT_EQ(screen_line(300, 14), "Sector : 15");
    EXPECT_EQ(screen_line(310, 14), "Warps to 100      Notes 0");
    for (int y : {320, 330, 340}) EXPECT_EQ(screen_line(y, 14), "") << y;
    for (int y = 300; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (uitest::pixel(x, y) != 0 && uitest::pixel(x, y) != 14)
                FAIL() << "stray pixel at " << x << "," << y;
}

TEST(Highlight, FiveShortNotesCycleOneNoteEveryPass) {
    auto g = uitest::small_game();
    g.sector(100, {12, 15, 30}).notes = {1, 2, 3, 4, 5};
    for (int n = 1; n <= 5; ++n) g.notes[n] = "note " + std::to_string(n);
    Session s(g, true);
    std::vector<std::vector<std::string>> seen;
    // Six passes: the sixth starts again at note 1, so a cycle that wraps a
    // step late (or early) shows the wrong notes there.
    for (int pass = 0; pass < 6; ++pass)
        s.machine.at(1500 + 3000 * pass, [&] {
            seen.push_back({screen_line(320, 14), screen_line(330, 14), screen_line(340, 14)});
        });
    s.machine.set_idle_ms(100);
    ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
    const std::vector<std::vector<std::string>> want = {
        {"note 1", "note 2", "note 3"},
        {"note 2", "note 3", "note 4"},
        {"note 3", "note 4", "note 5"},
        {"note 4", "note 5", "note 1"},
        {"note 5", "note 1", "note 2"},
        {"note 1", "note 2", "note 3"},
    };
    EXPECT_EQ(seen, want);
}

TEST(Highlight, TwoShortNotesStayWithoutScrolling) {
    Session s(uitest::small_game(), true);
    std::vector<std::string> seen;
    for (int pass = 0; pass < 3; ++pass)
        s.machine.at(1500 + 3000 * pass, [&] { seen.push_back(screen_line(320, 14)); });
    s.machine.set_idle_ms(100);
    ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
    EXPECT_EQ(seen, (std::vector<std::string>{"first note", "first note", "first note"}));
}

TEST(Highlight, LongNotesBreakOnTwoLines) {
    // 100 characters, last blank at or before index 80 at index 75.
    std::string blank75 = std::string(75, 'a') + " " + std::string(10, 'b') + " " + std::string(13, 'c');
    ASSERT_EQ(blank75.size(), 100u);
    // No blank among the first 81 characters: it breaks at index 80.
    std::string solid = std::string(80, 'd') + std::string(20, 'e');
    // Blanks at index 40 and exactly at 80: it breaks at 80, the blank included.
    std::string blank80 = std::string(40, 'f') + " " + std::string(39, 'g') + " " + std::string(19, 'h');
    ASSERT_EQ(blank80[80], ' ');
    struct Case {
        std::string note;
        size_t cut;
    };
    for (const Case& c : {Case{blank75, 75}, Case{solid, 80}, Case{blank80, 80}}) {
        auto g = uitest::small_game();
        g.notes[1] = c.note;
        Session s(g, true);
        ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
        EXPECT_EQ(screen_line(320, 14), c.note.substr(0, c.cut));
        // The second line starts at x 80 with the text from the break on.
        EXPECT_EQ(read_text(80, 330, 70, 14), c.note.substr(c.cut, 70));
        EXPECT_EQ(screen_line(340, 14), "second note");
    }
}

TEST(Highlight, NotesOnMoreThanThreeLinesScroll) {
    // Three notes, the first on two lines: four lines, so they scroll.
    auto g = uitest::small_game();
    g.sector(100, {12, 15, 30}).notes = {1, 2, 3};
    g.notes[1] = std::string(70, 'a') + " " + std::string(20, 'b');
    g.notes[3] = "third note";
    Session s(g, true);
    std::vector<std::vector<std::string>> seen;
    for (int pass = 0; pass < 2; ++pass)
        s.machine.at(1500 + 3000 * pass, [&] {
            seen.push_back({screen_line(320, 14), screen_line(330, 14), screen_line(340, 14)});
        });
    s.machine.set_idle_ms(100);
    ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
    const std::vector<std::vector<std::string>> want = {
        {std::string(70, 'a'), std::string(11, ' ') + std::string(20, 'b'), "second note"},
        // The long note's tail is gone with the rest of the first pass.
        {"second note", "third note", std::string(70, 'a')},
    };
    EXPECT_EQ(seen, want);
}

// A hand's click (held 100 ms), or a desktop's tap: its press and release
// delivered together.
void click_or_tap(uitest::Session& s, bool tap, uint64_t ms, int x, int y, int buttons) {
    if (!tap) return s.machine.click(ms, x, y, buttons);
    s.machine.mouse(ms, x, y, buttons);
    s.machine.mouse(ms, x, y, 0);
}

TEST(Highlight, LeftClicksSelectOnlyKnownSectorsOnTheGrid) {
    struct Case {
        const char* what;
        int x, y;
        int selected;
    };
    const Case cases[] = {
        {"known cell", cell_px(6, 7), cell_py(6, 7), 12},
        {"empty cell", cell_px(10, 3), cell_py(10, 3), 100},
        {"outside the grid", 560, 300, 100},
        {"the menu outside any box", 545, 10, 100},
    };
    for (const Case& c : cases)
    for (bool tap : {false, true}) {  // a tap: press and release at once
        SCOPED_TRACE(tap ? "tap" : "click");
        Session s(uitest::small_game(), true);
        click_or_tap(s, tap, 500, c.x, c.y, 1);
        ASSERT_EQ(s.run_map(100).end, End::OutOfInput) << c.what;
        EXPECT_EQ(navik::Highlighted2, c.selected) << c.what;
        EXPECT_EQ(screen_line(300, 14).substr(0, 12),
                  std::string("Sector : ") + std::to_string(c.selected)) << c.what;
        // Growing around 12 places its target 40; otherwise 40 stays off the map.
        int X, Y;
        EXPECT_EQ(navik::find_cell(40, X, Y), c.selected == 12) << c.what;
        EXPECT_STREQ(navik::check_model(), "") << c.what;
    }
}

TEST(Highlight, ClickOnUnknownSectorKeepsSelection) {
    Session s(uitest::small_game(), true);
    // Select 30, which places the unknown 777, then click on 777.
    s.machine.click(500, cell_px(3, 9), cell_py(3, 9));
    int X = -1, Y = -1;
    s.machine.at(1500, [&] {
        ASSERT_TRUE(navik::find_cell(777, X, Y));
        EXPECT_EQ(navik::Display[X][Y], 1777);
        pc::mouse_hw_set(cell_px(X, Y), cell_py(X, Y), 1);
    });
    s.machine.mouse(1540, 0, 349, 0);
    ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
    EXPECT_EQ(navik::Highlighted2, 30);
    EXPECT_EQ(screen_line(300, 14), "Sector : 30");
}

TEST(Highlight, LetterKeysInBothCasesAndBothModes) {
    for (bool mouse : {true, false}) {
        for (char k : {'n', 'N', 'x', 'X', 'r', 'R', 't', 'T'}) {
            SCOPED_TRACE(std::string(mouse ? "mouse, key " : "keyboard, key ") + k);
            Session s(uitest::small_game(), mouse);
            std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", "a saved map");
            s.machine.type(500, std::string(1, k));
            auto r = s.run_map(100);
            switch (k) {
            case 'n': case 'N':  // NEW: the map ends, the map name is forgotten
                EXPECT_EQ(r.end, End::MapReturned);
                EXPECT_STREQ(navik::Map_Name, "");
                break;
            case 'x': case 'X':  // EXIT: the program ends in text mode
                EXPECT_EQ(r.end, End::ProgramEnded);
                EXPECT_EQ(r.status, 0);
                EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);
                break;
            case 'r': case 'R':  // REFRESH: the map is redrawn, the sector selected again
                EXPECT_EQ(r.end, End::OutOfInput);
                EXPECT_NE(navik::Refresh_Sector, 0);
                EXPECT_EQ(navik::Highlighted2, 100);
                EXPECT_EQ(screen_line(300, 14).substr(0, 12), "Sector : 100");
                break;
            default:  // PATH goes on in the same call
                EXPECT_EQ(r.end, End::OutOfInput);
                EXPECT_EQ(navik::Refresh_Sector, 0);
                EXPECT_STREQ(navik::Map_Name, "a saved map");
                break;
            }
        }
    }
}

TEST(Highlight, MenuClicksRunTheirCommand) {
    struct Case {
        const char* what;
        int x, y, buttons;
        End end;
        int refresh_sector;  // 0: no redraw happened
    };
    const Case cases[] = {
        {"REFRESH box", 600, 130, 1, End::OutOfInput, 15},
        {"REFRESH box edge", 580, 140, 1, End::OutOfInput, 15},
        {"NEW box", 570, 70, 1, End::MapReturned, 0},
        // Commands that go on end in the pick, which hands back the same sector.
        {"PATH box", 520, 40, 1, End::OutOfInput, 0},
        {"PLANET box, no planet here", 600, 100, 1, End::OutOfInput, 0},
        {"middle button outside the menu", cell_px(8, 8), cell_py(8, 8), 4, End::MapReturned, 0},
        {"middle button on REFRESH", 600, 130, 4, End::OutOfInput, 15},
        {"both buttons outside the menu", cell_px(8, 8), cell_py(8, 8), 3, End::MapReturned, 0},
    };
    for (const Case& c : cases)
    for (bool tap : {false, true}) {  // a tap: press and release at once
        SCOPED_TRACE(tap ? "tap" : "click");
        Session s(uitest::small_game(), true);
        click_or_tap(s, tap, 500, c.x, c.y, c.buttons);
        auto r = s.run_map(100);
        EXPECT_EQ(r.end, c.end) << c.what;
        EXPECT_EQ(navik::Refresh_Sector, c.refresh_sector) << c.what;
        if (c.end == End::OutOfInput) {
            EXPECT_EQ(navik::Highlighted2, 100) << c.what;
            EXPECT_EQ(screen_line(310, 14), "Warps to 12, 15, 30      Notes 2") << c.what;
        }
    }
}

// 100 at (4, 7), 12 at (6, 7), 15 at (5, 9); 777 stands on the grid only as
// an unknown number. Each drawn step takes its twelve flashes of 30 ms.
TEST(Highlight, PathBoxAnimatesThePathAndTheLoopGoesOn) {
    for (bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "key T" : "PATH box");
        Session s(uitest::small_game(), true);
        const int16_t path[] = {100, 12, 15, 777};
        std::copy(std::begin(path), std::end(path), navik::Path);
        if (by_key)
            s.machine.type(500, "T");
        else
            s.machine.click(500, 520, 40);
        std::string first, second;
        bool hidden_during = false;
        s.machine.at(700, [&] {
            first = read_text(0, 1, 12, 15);
            hidden_during = !pc::mouse_pointer_visible();
        });
        s.machine.at(1100, [&] { second = read_text(0, 1, 12, 15); });
        ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
        EXPECT_EQ(first, "100 To 12");
        EXPECT_TRUE(hidden_during);
        EXPECT_EQ(second, "12 To 15");
        EXPECT_EQ(read_text(0, 1, 12, 15), "15 To 777");
        EXPECT_TRUE(pc::mouse_pointer_visible());
        EXPECT_EQ(navik::Highlighted2, 100);
        EXPECT_EQ(screen_line(300, 14), "Sector : 100  Home   Port : Alpha   Class : 2");
        // The trail: the last point, a tenth of the step past 15's centre (192, 192).
        EXPECT_EQ(uitest::pixel(189, 196), 9);
    }
}

TEST(Highlight, TypedNumbersWithoutMouse) {
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        int selected;
    };
    const Case cases[] = {
        {"top-row digits", {0x0231, 0x0332, pc::key::Enter}, 12},
        {"keypad digits", {0x4F31, 0x5032, pc::key::Enter}, 12},
        {"keypad 0 then 15", {0x5230, 0x0231, 0x0635, pc::key::Enter}, 15},
        {"unknown sector", {0x0938, 0x0938, 0x0938, pc::key::Enter}, 100},
        {"sector off the map", {0x0534, 0x0B30, pc::key::Enter}, 100},
        // The value of an empty cell is no sector.
        {"9999", {0x0A39, 0x0A39, 0x0A39, 0x0A39, pc::key::Enter}, 100},
    };
    // A line holds 24 characters; a 25th is refused, so "0...012" reads as 1.
    Case too_long{"25 characters", std::vector<uint16_t>(23, 0x0B30), 100};
    too_long.keys.insert(too_long.keys.end(), {0x0231, 0x0332, pc::key::Enter});
    Case just_fits{"24 characters", std::vector<uint16_t>(22, 0x0B30), 12};
    just_fits.keys.insert(just_fits.keys.end(), {0x0231, 0x0332, pc::key::Enter});
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(too_long);
    all.push_back(just_fits);
    for (const Case& c : all) {
        Session s(uitest::small_game(), false);
        for (size_t i = 0; i < c.keys.size(); ++i) s.machine.key(500 + 10 * i, c.keys[i]);
        ASSERT_EQ(s.run_map(100).end, End::OutOfInput) << c.what;
        EXPECT_EQ(navik::Highlighted2, c.selected) << c.what;
        EXPECT_EQ(screen_line(300, 14).substr(0, 12),
                  (std::string("Sector : ") + std::to_string(c.selected)).substr(0, 12)) << c.what;
        EXPECT_STREQ(navik::check_model(), "") << c.what;
    }
}

TEST(Highlight, DigitKeyWithMousePicksUnderPointerAndIsDropped) {
    Session s(uitest::small_game(), true);
    s.machine.mouse(400, cell_px(5, 9), cell_py(5, 9), 0);
    s.machine.key(500, 0x0433);  // "3"
    ASSERT_EQ(s.run_map(100).end, End::OutOfInput);
    EXPECT_EQ(navik::Highlighted2, 15);
    EXPECT_TRUE(pc::key_queue_empty());
    // Had the key stayed, every later wait would end at once on it and
    // the notes of 15 (none) would be followed by endless reselection.
    EXPECT_EQ(screen_line(300, 14), "Sector : 15");
}

TEST(Highlight, KeysWithThePointerOnAMenuBoxRunThatBox) {
    struct Case {
        const char* what;
        int x, y;
        uint16_t key;
        End end;
        int refresh_sector;
    };
    const Case cases[] = {
        {"M on REFRESH", 600, 130, 0x324D, End::OutOfInput, 15},
        {"digit on REFRESH", 600, 130, 0x0433, End::OutOfInput, 15},
        {"digit on NEW", 570, 70, 0x0433, End::MapReturned, 0},
    };
    for (const Case& c : cases) {
        Session s(uitest::small_game(), true);
        s.machine.mouse(400, c.x, c.y, 0);
        s.machine.key(500, c.key);
        EXPECT_EQ(s.run_map(100).end, c.end) << c.what;
        EXPECT_EQ(navik::Refresh_Sector, c.refresh_sector) << c.what;
        // After REFRESH, 100 is selected again: its line to 12 is yellow.
        if (c.end == End::OutOfInput) {
            EXPECT_EQ(uitest::pixel(192, 148), 14) << c.what;
        }
        // A digit that only ended the wait is not left for the next one.
        EXPECT_TRUE(pc::key_queue_empty()) << c.what;
    }
}

TEST(Highlight, DigitKeyTable) {
    const uint16_t digits[] = {0x0231, 0x0332, 0x0433, 0x0534, 0x0635, 0x0736, 0x0837,
                               0x0938, 0x0A39, 0x0B30, 0x4F31, 0x5032, 0x5133, 0x4B34,
                               0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939, 0x5230};
    for (uint16_t d : digits) EXPECT_TRUE(navik::is_digit_key(d)) << std::hex << d;
    // Arrows and letters are not digits; nor is a digit character with another scan code.
    for (uint16_t d : {0x4800, 0x5000, 0x4B00, 0x4D00, 0x1C0D, 0x3267, 0x0031, 0x1E31})
        EXPECT_FALSE(navik::is_digit_key(d)) << std::hex << d;
}

TEST(Highlight, UnknownOrNoSectorReturnsZeroAndDrawsNothing) {
    Session s(uitest::small_game(), true);
    for (int sector : {0, 9999, 777, 500}) {
        EXPECT_EQ(navik::highlight(sector, 14), 0) << sector;
    }
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(uitest::pixel(x, y), 0);
}

}  // namespace
