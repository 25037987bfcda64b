// The command menu: boxes, words, letter marks, status lines, click rectangles.
#include <gtest/gtest.h>

#include <string>

#include "draw/screen.h"
#include "ui/menu.h"
#include "support/session.h"

namespace {

using uitest::cell_px;
using uitest::cell_py;
using uitest::pixel;
using uitest::read_text;
using uitest::Session;

// One menu word and where it is read: x and y are the pixel at the top left of its first 8 x 8
// character.
struct Word {
    int x, y;
    const char* word;
    // Leading blanks place the mark: "  T" puts the T 16 pixels in, over the third letter of PATH.
    const char* mark;  // the letter mark as it reads on the screen
};

const Word kWords[] = {
    {501, 6, "PRINT", "P"}, {505, 36, "PATH", "  T"}, {554, 6, "SAVE", "S"},
    {554, 36, "LOAD", "L"}, {558, 66, "NEW", "N"},    {604, 6, "EXIT", " X"},
    {604, 36, "SHIP", "  I"}, {604, 66, "GAME", "G"}, {581, 126, "REFRESH", "R"},
};

// The word as it reads in colour 12 once its mark covers its key letter.
std::string under_mark(const Word& w) {
    // Walks the mark, not the word, so a mark must not be longer than its word. PATH with "  T"
    // gives "PA H"; PRINT with "P" gives " RINT", whose leading blank stays because the reader
    // drops only trailing ones.
    std::string s = w.word;
    for (size_t i = 0; w.mark[i]; ++i)
        if (w.mark[i] != ' ') s[i] = ' ';
    return s;
}

// Reads the same pixels twice, in colour 12 for the words and 15 for the marks. The reader matches
// one colour exactly, so a letter covered by its mark turns blank in the first reading and shows
// up alone in the second.
TEST(Menu, MouseModeHasNoMoveBoxAndNoMarksKeyboardModeHasBoth) {
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "with mouse" : "without mouse");
        Session s(uitest::small_game(), mouse);
        // 9999 is the answer for a sector that was not found; without 12 the PLANET checks below
        // would mean nothing.
        ASSERT_NE(navik::find_sector(12), 9999);
        navik::sc(7);
        navik::menu_display(12);  // 12 has a planet
        EXPECT_EQ(navik::gc(), 7);

        for (const Word& w : kWords) {
            const int n = int(std::strlen(w.word));
            EXPECT_EQ(read_text(w.x, w.y, n, 12), mouse ? std::string(w.word) : under_mark(w)) << w.word;
            EXPECT_EQ(read_text(w.x, w.y, n, 15), mouse ? "" : w.mark) << w.word;
        }
        // Boxes: the top edges of PRINT and REFRESH, red in both modes.
        EXPECT_EQ(pixel(520, 0), 4);
        EXPECT_EQ(pixel(610, 120), 4);
        // MOVE, only without a mouse.
        EXPECT_EQ(pixel(520, 60), mouse ? 0 : 4);
        EXPECT_EQ(read_text(504, 66, 4, 12), mouse ? "" : " OVE");
        EXPECT_EQ(read_text(504, 66, 4, 15), mouse ? "" : "M");
        // PLANET with its mark.
        EXPECT_EQ(pixel(610, 90), 4);
        // The mark covers the third letter, so the A is missing here and is found alone in colour
        // 15 on the next line.
        EXPECT_EQ(read_text(586, 96, 6, 12), mouse ? "PLANET" : "PL NET");
        EXPECT_EQ(read_text(586, 96, 6, 15), mouse ? "" : "  A");
    }
}

TEST(Menu, PlanetBoxFollowsTheSelectedSector) {
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "with mouse" : "without mouse");
        Session s(uitest::small_game(), mouse);
        std::vector<std::string> words;
        std::vector<int> edges;
        // Runs inside the map loop, on the machine's clock, and appends one reading per call; the
        // order of the three calls is the order of the expected vectors.
        auto look = [&] {
            words.push_back(read_text(586, 96, 6, 12));
            edges.push_back(pixel(610, 90));
        };
        // 100 (no planet), then 12 (planet), then 100 again.
        s.machine.at(400, look);
        if (mouse) {
            // The small game places 12 at (6, 7) and 100 at (4, 7). Each look comes 900 ms after
            // its input and, for the first, before the next one at 1500.
            s.machine.click(500, cell_px(6, 7), cell_py(6, 7));
            s.machine.at(1400, look);
            s.machine.click(1500, cell_px(4, 7), cell_py(4, 7));
        } else {
            s.machine.type(500, "12\r");
            s.machine.at(1400, look);
            s.machine.type(1500, "100\r");
        }
        s.machine.at(2400, look);
        // The map loop is ended by the machine, which throws once the timeline is empty and the
        // program still waits. OutOfInput is therefore the normal end; any other means that the
        // program returned, exited or spun.
        ASSERT_EQ(s.run_map(100).end, Session::End::OutOfInput);
        const std::string planet = mouse ? "PLANET" : "PL NET";
        EXPECT_EQ(words, (std::vector<std::string>{"", planet, ""}));
        EXPECT_EQ(edges, (std::vector<int>{0, 4, 0}));
        // Without a planet the box is not left half drawn: nothing red there.
        for (int x = 580; x <= 639; ++x) EXPECT_NE(pixel(x, 110), 4) << x;
    }
}

TEST(Menu, StatusLines) {
    struct Case {
        int known;
        const char* map_name;
        // A slot's number is shown only where this is not 0: {4, 6, 0} with ports {0, 250, 0}
        // reads "0", "250" and a blank, so a port of 0 still prints.
        int16_t zero[3];
        int16_t port_zeros[3];
        const char* known_text;  // at (500, 220)
        const char* known_count; // at (612, 220)
        const char* zeros[3];    // at (500 + 44 j, 255)
    };
    // 999 and 1000 stand on either side of the change of wording: at 1000 the count disappears and
    // the text becomes "All Explored".
    const Case cases[] = {
        {999, "", {0, 0, 0}, {0, 0, 0}, "Known Sectors", "999", {"", "", ""}},
        {1000, "Trade route west", {4, 0, 0}, {17, 0, 0}, "All Explored", "", {"17", "", ""}},
        {5, "", {4, 6, 0}, {0, 250, 0}, "Known Sectors", "5", {"0", "250", ""}},
        {5, "", {4, 6, 8}, {31, 32, 33}, "Known Sectors", "5", {"31", "32", "33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.known);
        Session s(uitest::small_game(), true);
        // Must follow the Session, whose constructor sets Known to the number of sectors in the
        // fixture game.
        navik::Known = int16_t(c.known);
        navik::Stardock = 9999;
        std::snprintf(navik::Map_Name, sizeof navik::Map_Name, "%s", c.map_name);
        for (int j = 0; j < 3; ++j) {
            navik::Zero[j] = c.zero[j];
            navik::Port_Zeros[j] = c.port_zeros[j];
        }
        navik::menu_display(100);
        EXPECT_EQ(read_text(10, 290, 60, 9), c.map_name);
        EXPECT_EQ(read_text(500, 180, 17, 9), "Game : tst");
        EXPECT_EQ(read_text(500, 200, 8, 9), "Stardock");
        EXPECT_EQ(read_text(572, 200, 8, 9), "9999");
        EXPECT_EQ(read_text(500, 220, 13, 9), c.known_text);
        EXPECT_EQ(read_text(612, 220, 3, 9), c.known_count);
        EXPECT_EQ(read_text(500, 240, 17, 9), "Class 0 Ports");
        // The columns start at 500, 544 and 588; four characters take 32 of the 44 pixels, so a
        // reading never reaches into the next column.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(read_text(500 + 44 * j, 255, 4, 9), c.zeros[j]) << j;
    }
}

// Probes corners and the pixels just beyond them: PRINT answers at (500, 0) and (539, 20), but not
// at (540, 10) or (539, 21).
TEST(Menu, ClickRectanglesIncludeTheirEdges) {
    struct Case {
        int x, y;
        // 0 when the point lies in no rectangle.
        char command;
    };
    const Case cases[] = {
        {539, 10, 'p'}, {540, 10, 0},   {500, 0, 'p'},   {539, 20, 'p'},  {539, 21, 0},
        {541, 50, 't'}, {500, 30, 't'}, {542, 40, 0},    {520, 70, 0},    // MOVE has none
        {550, 0, 's'},  {589, 20, 's'}, {570, 40, 'l'},  {589, 80, 'n'},  {590, 70, 0},
        {600, 0, 'x'},  {639, 20, 'x'}, {620, 50, 'i'},  {600, 80, 'g'},  {639, 81, 0},
        {580, 90, 'a'}, {579, 100, 0},  {639, 110, 'a'}, {580, 120, 'r'}, {639, 140, 'r'},
        {600, 141, 0},  {300, 150, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(navik::menu_command_at(c.x, c.y), c.command) << c.x << "," << c.y;
    // A command without a rectangle comes back with key 0, which agrees with the miss at (520, 70)
    // above.
    EXPECT_EQ(navik::click_rect('m').key, 0);
}

}  // namespace
