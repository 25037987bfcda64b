// The DOS console on both video modes: control characters, wrapping and
// scrolling, opaque 8 x 14 cells on the graphics surface, and line input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "support/text_screen.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        pc::con_reset();
        pc::key_reset();
    }
    void TearDown() override {
        pc::key_reset();
        pc::video_reset();
        pc::con_reset();
    }

    static void expect_cursor(int col, int row) {
        EXPECT_EQ(pc::con_col(), col);
        EXPECT_EQ(pc::con_row(), row);
    }
    static void graphics() {
        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
    }
    // The cell (col, row) shows ch in light grey on black, every pixel of it.
    static ::testing::AssertionResult cell_shows(int col, int row, uint8_t ch) {
        const uint8_t* g = pc::glyph8x14(ch);
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c) {
                const int want = (g[r] & (0x80 >> c)) ? 7 : 0;
                const int got = pc::getpixel(col * 8 + c, row * 14 + r);
                if (got != want)
                    return ::testing::AssertionFailure() << "cell " << col << "," << row
                                                         << " pixel " << c << "," << r << " is "
                                                         << got << ", not " << want;
            }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorAsOnDos) {
    pc::con_write("ab\ncd");
    EXPECT_EQ(textscreen::row(0), "ab");
    EXPECT_EQ(textscreen::row(1), "cd");   // line feed came with a carriage return
    expect_cursor(2, 1);

    pc::con_write("\rX");
    EXPECT_EQ(textscreen::row(1), "Xd");
    pc::con_write("\b\b\b\b");      // stops at column 0, erases nothing
    expect_cursor(0, 1);
    EXPECT_EQ(textscreen::row(1), "Xd");
    pc::con_write("\tT");  // a tab writes blanks up to the next multiple of 8
    EXPECT_EQ(textscreen::row(1), "        T");

    pc::con_gotoxy(76, 12);         // 1-based
    expect_cursor(75, 11);
    pc::con_printf("%d%s", 12, "345");  // runs past column 80 into the next row
    EXPECT_EQ(textscreen::row(11), std::string(75, ' ') + "12345");
    EXPECT_EQ(textscreen::row(12), "");
    expect_cursor(0, 12);
    EXPECT_EQ(pc::video().text[11][79].attr, 0x07);
}

TEST_F(ConsoleTest, TextScreenScrollsPastTheLastRow) {
    for (int i = 0; i < 26; ++i) pc::con_printf("L%02d\n", i);
    for (int r = 0; r < 24; ++r) {
        char want[16];
        std::snprintf(want, sizeof want, "L%02d", r + 2);  // L00 and L01 scrolled away
        EXPECT_EQ(textscreen::row(r), want) << r;
    }
    EXPECT_EQ(textscreen::row(24), "");
    expect_cursor(0, 24);

    pc::con_clrscr();
    for (int r = 0; r < 25; ++r) EXPECT_EQ(textscreen::row(r), "");
    expect_cursor(0, 0);
}

TEST_F(ConsoleTest, GraphicsTextIsOpaqueInItsCellAndScrollsTheSurface) {
    graphics();
    for (auto& row : pc::video_mut().pixels) std::memset(row, 4, sizeof row);
    pc::con_gotoxy(3, 2);
    pc::con_write("X ");
    EXPECT_TRUE(cell_shows(2, 1, 'X'));
    EXPECT_TRUE(cell_shows(3, 1, ' '));   // a blank is drawn too: black cell
    expect_cursor(4, 1);
    // The neighbours of the two cells are untouched.
    EXPECT_EQ(pc::getpixel(15, 14), 4);
    EXPECT_EQ(pc::getpixel(32, 14), 4);
    EXPECT_EQ(pc::getpixel(16, 13), 4);
    EXPECT_EQ(pc::getpixel(16, 28), 4);
    for (const auto& row : pc::video().text)
        for (const auto& cell : row) ASSERT_EQ(cell.ch, ' ');  // the text screen stays clear

    // Scrolling moves the whole surface up one cell row and blanks the last.
    pc::putpixel(600, 30, 12);
    pc::con_gotoxy(1, 25);
    pc::con_write("Z\n");
    EXPECT_EQ(pc::getpixel(600, 16), 12);
    EXPECT_TRUE(cell_shows(2, 0, 'X'));
    EXPECT_TRUE(cell_shows(0, 23, 'Z'));
    for (int y = 336; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pc::getpixel(x, y), 0) << x << "," << y;
    expect_cursor(0, 24);

    pc::con_clrscr();  // clears the whole surface in graphics mode
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pc::getpixel(x, y), 0);
    expect_cursor(0, 0);
}

TEST_F(ConsoleTest, ModeChangesPutTheCursorHome) {
    pc::con_gotoxy(10, 10);
    graphics();
    expect_cursor(0, 0);
    pc::con_gotoxy(10, 10);
    pc::closegraph();
    expect_cursor(0, 0);
}

struct LineCase {
    const char* what;
    std::vector<uint16_t> keys;  // ends with Enter
    int max_len;
    std::string stored;
    std::string shown;           // row 0 of the text screen afterwards
};

const uint16_t kEnter = pc::key::Enter, kBs = pc::key::Backspace;
uint16_t k(char c) { return pc::key_code_for_char(c); }

const LineCase kLineCases[] = {
    {"plain", {k('4'), k('2'), kEnter}, 4, "42", "42"},
    {"past the limit refused", {k('a'), k('b'), k('c'), k('d'), k('e'), kEnter}, 3, "abc", "abc"},
    {"backspace rubs out", {k('a'), k('b'), kBs, k('x'), kEnter}, 4, "ax", "ax"},
    {"backspace frees room", {k('a'), k('b'), kBs, k('c'), k('d'), kEnter}, 2, "ac", "ac"},
    {"backspace on empty", {kBs, kBs, k('q'), kEnter}, 4, "q", "q"},
    {"other keys ignored", {pc::key::Up, pc::key::Escape, pc::key::Tab, k('z'), kEnter}, 4, "z", "z"},
    {"only enter", {kEnter}, 4, "", ""},
    {"no room at all", {k('a'), kEnter}, 0, "", ""},
};

TEST_F(ConsoleTest, LineInputEchoesStoresAndNeverOverruns) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        pc::video_reset();
        pc::con_reset();
        pc::con_write(">");
        for (uint16_t key : c.keys) pc::key_push(key);
        std::vector<char> buf(size_t(c.max_len) + 2, '#');
        const int n = pc::con_getline(buf.data(), c.max_len);
        EXPECT_EQ(n, int(c.stored.size()));
        EXPECT_EQ(std::string(buf.data()), c.stored);
        EXPECT_EQ(buf.back(), '#');           // the byte after max_len + 1 untouched
        EXPECT_EQ(textscreen::row(0), ">" + c.shown);
        expect_cursor(0, 0);                  // Enter echoes a carriage return only
        EXPECT_TRUE(pc::key_queue_empty());
    }
}

TEST_F(ConsoleTest, LineInputEchoesOnTheGraphicsScreen) {
    graphics();
    pc::con_gotoxy(5, 3);
    for (char ch : std::string("ab")) pc::key_push(k(ch));
    pc::key_push(kBs);
    pc::key_push(kEnter);
    char buf[8];
    EXPECT_EQ(pc::con_getline(buf, 7), 1);
    EXPECT_STREQ(buf, "a");
    EXPECT_TRUE(cell_shows(4, 2, 'a'));
    EXPECT_TRUE(cell_shows(5, 2, ' '));   // the rubbed-out b is gone
    expect_cursor(0, 2);
}

int g_read = -1;
int read_a_line() {
    char buf[8];
    g_read = pc::con_getline(buf, 7);
    return 0;
}

// Ctrl+C at a line input ends the program with status 1 after echoing
// "^C", whatever was typed before it and whichever key made it.
TEST_F(ConsoleTest, CtrlCAtALineInputEndsTheProgramWithStatusOne) {
    struct Case {
        std::vector<uint16_t> keys;
        int status;
        const char* shown;
    };
    const Case cases[] = {
        {{pc::key::CtrlC, k('a'), kEnter}, 1, ">^C"},
        {{k('a'), k('b'), pc::key::CtrlC, kEnter}, 1, ">ab^C"},
        {{k('a'), 0x1703, kEnter}, 1, ">a^C"},
        {{k('a'), kEnter}, 0, ">a"},
    };
    for (const Case& c : cases) {
        pc::video_reset();
        pc::con_reset();
        pc::key_reset();
        pc::con_write(">");
        for (uint16_t key : c.keys) pc::key_push(key);
        g_read = -1;
        EXPECT_EQ(pc::run_program(read_a_line), c.status) << c.shown;
        EXPECT_EQ(g_read, c.status ? -1 : 1) << c.shown;
        EXPECT_EQ(textscreen::row(0), c.shown);
    }
}

}  // namespace
