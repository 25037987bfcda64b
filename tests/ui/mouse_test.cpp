// The mouse module over interrupt 0x33: no driver, the cursor states, the
// last-position box test and the position records.
#include <gtest/gtest.h>

#include <string>

#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/video.h"
#include "support/text_screen.h"
#include "ui/mouse.h"

namespace {

// The module keeps its state in variables that outlive a test, so both the simulated hardware and
// the module go back to their start before each one. The tests then set the hardware through pc::
// and look at what navik:: records or answers.
class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset_machine();
        navik::mouse_module_reset();
    }
};

TEST_F(Mouse, WithoutADriverEverythingAnswersZero) {
    for (auto how : {pc::MouseInstall::None, pc::MouseInstall::IretOnly}) {
        pc::mouse_hw_install(how);
        // The second way of lacking a driver must not start from what the first pass left in the
        // module.
        navik::mouse_module_reset();
        EXPECT_EQ(navik::check_mouse_driver(0), 0);
        EXPECT_EQ(navik::init_mouse(0, 9, 1), 0);
        EXPECT_EQ(navik::mouse_initialized, 0);
        // A position and a held button are set on purpose: a zero answer then comes from the
        // missing driver, not from an idle mouse.
        pc::mouse_hw_set(300, 200, 1);
        EXPECT_EQ(navik::button_state(), 0);
        // Starting values other than 0 show that both outputs are really written.
        int x = 7, y = 9;
        navik::mouse_grph_posn(&x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        // The point (0, 0) would lie in this box, edges included, so the 0 cannot come from the
        // position.
        EXPECT_EQ(navik::mouse_in_box(1, 0, 0, 639, 349), 0);
        navik::mouse_on(0);
        EXPECT_EQ(navik::mouse_prev_cursor_state(), 0);
        EXPECT_FALSE(pc::mouse_pointer_visible());
        navik::move_mouse(10, 10);
        EXPECT_EQ(navik::mouse_grph_x, 0);
    }
}

TEST_F(Mouse, NeedingAMissingDriverEndsTheProgram) {
    pc::mouse_hw_install(pc::MouseInstall::IretOnly);
    // If no exit is thrown, status stays -1 and the check below fails.
    int status = -1;
    try {
        navik::check_mouse_driver(1);
    } catch (const pc::ProgramExit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(textscreen::row(0).substr(0, 26), "Mouse driver NOT installed");
}

TEST_F(Mouse, InitShowsThePointerAtTheOrigin) {
    // The pointer starts away from the corner, so the zeros below must be the work of init_mouse.
    pc::mouse_hw_set(300, 200, 0);
    EXPECT_EQ(navik::check_mouse_driver(0), 1);
    EXPECT_EQ(navik::init_mouse(0, 9, 1), 1);
    EXPECT_EQ(navik::mouse_initialized, 1);
    EXPECT_TRUE(pc::mouse_pointer_visible());
    EXPECT_EQ(pc::mouse_hw_x(), 0);
    EXPECT_EQ(pc::mouse_hw_y(), 0);
    EXPECT_EQ(navik::mouse_grph_x, 0);
    EXPECT_EQ(navik::mouse_text_x, 1);
    EXPECT_EQ(navik::mouse_low_resolution(), 0);
}

TEST_F(Mouse, CursorStatesFollowTheirTable) {
    ASSERT_EQ(navik::init_mouse(0, 9, 1), 1);
    enum Call { Off0, Off1, On0, On1 };
    // prev is what mouse_prev_cursor_state answers after the call, not before it.
    struct Step { Call call; bool visible; int prev; };
    // The rows run in order on one cursor state, so inserting or moving a row changes what the
    // later ones must expect. After Off0, On1 no longer brings the pointer back; only On0 does.
    const Step steps[] = {
        {Off1, false, 1}, {On1, true, 1},                     // hidden for a while, back
        {Off1, false, 1}, {Off1, false, 1}, {On1, false, 1},  // nested: two shows needed
        {On1, true, 1},
        {On0, true, 1},                                       // show while shown: no change
        {Off1, false, 1}, {On0, true, 1},
        {Off0, false, 0}, {Off1, false, 0}, {On1, false, 0},  // hidden for good
        {Off0, false, 0}, {On1, false, 0}, {On0, true, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        switch (s.call) {
        case Off0: navik::mouse_off(0); break;
        case Off1: navik::mouse_off(1); break;
        case On0: navik::mouse_on(0); break;
        case On1: navik::mouse_on(1); break;
        }
        EXPECT_EQ(pc::mouse_pointer_visible(), s.visible) << "step " << n;
        EXPECT_EQ(navik::mouse_prev_cursor_state(), s.prev) << "step " << n;
        ++n;
    }
}

TEST_F(Mouse, BoxTestUsesTheLastPositionReadWithEveryEdgeIncluded) {
    ASSERT_EQ(navik::init_mouse(0, 9, 1), 1);
    pc::mouse_hw_set(500, 30, 0);
    int x = 0, y = 0;
    navik::mouse_grph_posn(&x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 30);
    struct Case { int l, t, r, b, in; };
    // The first two boxes have the point (500, 30) on their top left and bottom right corners. The
    // other four miss it by one pixel, at the left, right, top and bottom edge in turn.
    const Case cases[] = {{500, 30, 541, 50, 1}, {459, 10, 500, 30, 1}, {501, 30, 541, 50, 0},
                          {459, 10, 499, 30, 0}, {459, 31, 541, 50, 0}, {459, 10, 541, 29, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(navik::mouse_in_box(1, c.l, c.t, c.r, c.b), c.in) << c.l << " " << c.t << " " << c.r << " " << c.b;
    // In 8 x 8 cells counted from 1: x 500 is column 63, y 30 row 4.
    EXPECT_EQ(navik::mouse_text_x, 63);
    EXPECT_EQ(navik::mouse_text_y, 4);
    // A first argument of 0 tests the box in text cells, 1 in pixels; this box is a single cell.
    EXPECT_EQ(navik::mouse_in_box(0, 63, 4, 63, 4), 1);
    EXPECT_EQ(navik::mouse_in_box(0, 64, 4, 70, 4), 0);

    // Moving without a new read changes nothing; button_state reads again.
    pc::mouse_hw_set(100, 300, 2);
    EXPECT_EQ(navik::mouse_in_box(1, 500, 30, 541, 50), 1);
    EXPECT_EQ(navik::button_state(), 2);
    // button_state has also stored the new position (100, 300), which is outside the box.
    EXPECT_EQ(navik::mouse_in_box(1, 500, 30, 541, 50), 0);
    EXPECT_EQ(navik::mouse_grph_x, 100);
    EXPECT_EQ(navik::mouse_grph_y, 300);
    pc::mouse_hw_set_buttons(0);
    EXPECT_EQ(navik::button_state(), 0);
}

TEST_F(Mouse, MoveMouseSetsDriverAndRecord) {
    ASSERT_EQ(navik::init_mouse(0, 9, 1), 1);
    navik::move_mouse(321, 123);
    EXPECT_EQ(pc::mouse_hw_x(), 321);
    EXPECT_EQ(pc::mouse_hw_y(), 123);
    EXPECT_EQ(navik::mouse_grph_x, 321);
    // Integer division: 123 / 8 is 15, so the row is 16.
    EXPECT_EQ(navik::mouse_text_y, 123 / 8 + 1);
}

TEST_F(Mouse, LowResolutionModesHalveX) {
    struct Case { int gd, gm, low; };
    const Case cases[] = {{1, 0, 1}, {2, 3, 1}, {8, 2, 1}, {1, 4, 0}, {9, 1, 0}, {9, 0, 0}, {7, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(navik::low_res_mode(c.gd, c.gm), c.low) << c.gd << "," << c.gm;

    ASSERT_EQ(navik::init_mouse(0, 1, 0), 1);
    EXPECT_EQ(navik::mouse_low_resolution(), 1);
    // An odd x shows the rounding: 301 / 2 gives 150. The column is taken from the halved value,
    // 150 / 8 + 1 = 19; from 301 it would be 38.
    pc::mouse_hw_set(301, 40, 0);
    int x = 0, y = 0;
    navik::mouse_grph_posn(&x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(navik::mouse_grph_x, 150);
    EXPECT_EQ(navik::mouse_text_x, 19);
}

}  // namespace
