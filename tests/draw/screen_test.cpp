// The screen layer: text start-point rule, clears, boxes, yes/no, and the
// pointer staying hidden after a clear of the whole screen.
#include <gtest/gtest.h>

#include <string>

#include "draw/screen.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/video.h"
#include "support/surface.h"
#include "ui/mouse.h"

namespace {

// Every test starts from a freshly reset machine and mouse module, already in graphics mode, so no
// colour, pointer state or pixel carries over from an earlier test.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset_machine();
        navik::mouse_module_reset();
        surface::enter_graphics();
    }
};

TEST_F(Screen, BoundsOfTheScreen) {
    struct Case { int v; int x, y; };
    // The pairs 349/350 and 639/640 straddle the two limits: 349 is good on both axes, 350 only as
    // an x, 640 on neither.
    const Case cases[] = {{-1, 0, 0}, {0, 1, 1}, {349, 1, 1}, {350, 1, 0}, {639, 1, 0}, {640, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(navik::good_x(c.v), c.x) << c.v;
        EXPECT_EQ(navik::good_y(c.v), c.y) << c.v;
    }
}

TEST_F(Screen, OtyTestsOnlyTheStartPoint) {
    navik::sc(14);
    // Each point has just one coordinate out of range. From x = -8 the last three of the four
    // 8-pixel letters would reach the screen, so an empty screen shows that the text is dropped
    // whole, not clipped.
    const struct { int x, y; } off[] = {{640, 0}, {-1, 5}, {0, 350}, {-8, 100}};
    for (const auto& p : off) navik::oty(p.x, p.y, "XXXX");
    EXPECT_EQ(surface::count_all(), 0);

    // A text starting on the last pixel shows its first pixel; one starting
    // near the edge shows what fits.
    navik::oty(639, 349, "X");
    // Only the glyph's top-left pixel falls on the screen, so the font decides the count: bit 0x80
    // of the first row is that pixel.
    EXPECT_EQ(surface::count_all(), pc::glyph8x8('X')[0] & 0x80 ? 1 : 0);
    // Y covers x 636 to 643, so only its left four columns fit; Z would start at 644.
    navik::oty(620, 100, "WXYZ");
    EXPECT_TRUE(surface::text_at(620, 100, "WXY", 14));
    EXPECT_EQ(navik::gc(), 14);  // text leaves the colour alone
}

TEST_F(Screen, ClrvClearsBothCornersAndRestoresTheViewport) {
    navik::sc(15);
    for (int y = 0; y < 40; ++y) pc::line(0, y, 60, y);
    const int lit = surface::count(0, 0, 60, 39);
    navik::clrv(10, 10, 20, 20);
    EXPECT_EQ(surface::count(10, 10, 20, 20), 0);
    EXPECT_EQ(surface::count(0, 0, 60, 39), lit - 121);  // 11 x 11 cleared, no more
    EXPECT_EQ(surface::px(9, 10), 15);
    EXPECT_EQ(surface::px(21, 20), 15);
    // A viewport left at the cleared rectangle would shift and clip whatever is drawn next.
    const pc::VideoState& v = pc::video();
    EXPECT_EQ(v.vp_left, 0);
    EXPECT_EQ(v.vp_top, 0);
    EXPECT_EQ(v.vp_right, 639);
    EXPECT_EQ(v.vp_bottom, 349);
}

TEST_F(Screen, BoxIsTheSameWhicheverCornersComeFirst) {
    navik::sc(13);
    navik::box(100, 50, 200, 120);
    std::vector<int> first;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) first.push_back(surface::px(x, y));
    // Corners and edge middles lit; the inside stays empty.
    for (auto p : {std::pair{100, 50}, {200, 120}, {150, 50}, {100, 85}, {200, 85}, {150, 120}})
        EXPECT_EQ(surface::px(p.first, p.second), 13) << p.first << "," << p.second;
    // Starting three pixels in from each edge leaves room for a border thicker than one pixel.
    EXPECT_EQ(surface::count(103, 53, 197, 117), 0);

    // The first order swaps both axes, the second only x. Each is compared with the first picture
    // pixel by pixel.
    for (auto corners : {std::array{200, 120, 100, 50}, std::array{200, 50, 100, 120}}) {
        pc::cleardevice();
        navik::box(corners[0], corners[1], corners[2], corners[3]);
        std::vector<int> again;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) again.push_back(surface::px(x, y));
        EXPECT_EQ(again, first);
    }
}

TEST_F(Screen, OkAnswersYesOnlyForY) {
    struct Case { uint16_t key; int answer; };
    const Case cases[] = {{pc::key_code_for_char('y'), 1}, {pc::key_code_for_char('Y'), 1},
                          {pc::key_code_for_char('n'), 0}, {pc::key::Enter, 0},
                          {pc::key_code_for_char('x'), 0}, {pc::key::Escape, 0}};
    for (const Case& c : cases) {
        pc::cleardevice();
        navik::sc(15);
        navik::oty(0, 0, "old question text");
        // The M shares rows with the strip but starts right of x = 500, so it catches a clear that
        // runs too wide.
        navik::oty(504, 2, "M");  // outside the question strip
        // The key is queued before the call, so ok finds its answer waiting. The queue must be
        // empty afterwards, or a leftover key would answer the next question.
        pc::key_push(c.key);
        EXPECT_EQ(navik::ok("Save the map (Y/N)?"), c.answer) << std::hex << c.key;
        EXPECT_EQ(surface::count(0, 0, 500, 10), 0);
        EXPECT_TRUE(surface::text_at(504, 2, "M", 15));
        EXPECT_TRUE(pc::key_queue_empty());
    }
}

TEST_F(Screen, BsMovesTheConsoleCursorBack) {
    // con_gotoxy counts from 1, con_col and con_row from 0: column 31 reads back as 30, and 19
    // steps back give 11.
    pc::con_gotoxy(31, 5);
    navik::bs(0);
    EXPECT_EQ(pc::con_col(), 30);
    navik::bs(19);
    EXPECT_EQ(pc::con_col(), 11);
    EXPECT_EQ(pc::con_row(), 4);
}

TEST_F(Screen, PointerHiddenByClrStaysHiddenThroughTextAndBoxes) {
    ASSERT_EQ(navik::init_mouse(0, 9, 1), 1);
    // Without a visible pointer here, the checks for a hidden one further down would prove
    // nothing.
    ASSERT_TRUE(pc::mouse_pointer_visible());
    navik::sc(15);
    navik::oty(10, 10, "A");
    navik::box(20, 20, 40, 40);
    EXPECT_TRUE(pc::mouse_pointer_visible());  // the temporary hide is undone

    navik::clr();
    EXPECT_EQ(surface::count_all(), 0);
    EXPECT_FALSE(pc::mouse_pointer_visible());
    navik::oty(10, 10, "A");
    navik::box(20, 20, 40, 40);
    EXPECT_FALSE(pc::mouse_pointer_visible());
    EXPECT_GT(surface::count_all(), 0);  // drawn all the same
    // A single mouse_on is enough, so the text and box drawn while the pointer was hidden left no
    // further hide to undo.
    navik::mouse_on(0);
    EXPECT_TRUE(pc::mouse_pointer_visible());
}

TEST_F(Screen, ClgfLeavesGraphicsModeAndDoesNothingInTextMode) {
    navik::clgf();
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);
    // In text mode the text screen and its cursor stay as they are.
    pc::con_gotoxy(5, 3);
    pc::con_write("kept");
    // Taken after the write, so the comparison at the end covers the second clgf alone.
    const uint64_t gen = pc::video().generation;
    navik::clgf();
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);
    EXPECT_EQ(pc::video().text[2][4].ch, 'k');
    EXPECT_EQ(pc::con_col(), 8);
    EXPECT_EQ(pc::con_row(), 2);
    EXPECT_EQ(pc::video().generation, gen);
}

}  // namespace

namespace {

TEST_F(Screen, OtyNumberWritesDecimalWithoutLeadingZerosOverTheWholeRange) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus applies.
    const int values[] = {0, 7, 10, 1000, 9999, 32767, -1, -32768, 2147483647, -2147483647 - 1};
    for (int v : values) {
        pc::cleardevice();
        navik::sc(13);
        navik::oty_number(8, 100, v);
        const std::string text = std::to_string(v);
        EXPECT_TRUE(surface::text_at(8, 100, text, 13)) << v;
        // At 8 pixels a character, -32768 fills x 8 to 55. A padding zero or stray character would
        // light pixels beyond that box.
        EXPECT_EQ(surface::count_all(), surface::count(8, 100, 8 + 8 * int(text.size()) - 1, 107)) << v;
    }
}

}  // namespace
