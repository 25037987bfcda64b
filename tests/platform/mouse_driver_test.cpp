// The int 0x33 mouse driver: install modes, reset, the hide counter, reads
// and moves.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/mousedrv.h"
#include "platform/video.h"

namespace {

class MouseDriver : public ::testing::Test {
protected:
    void SetUp() override { pc::mouse_hw_install(pc::MouseInstall::Driver); }
    void TearDown() override { pc::mouse_hw_install(pc::MouseInstall::Driver); }

    static pc::MouseRegs call(int ax, int cx = 0, int dx = 0) {
        pc::MouseRegs r;
        r.ax = static_cast<int16_t>(ax);
        r.cx = static_cast<int16_t>(cx);
        r.dx = static_cast<int16_t>(dx);
        pc::int33(r);
        return r;
    }
};

TEST_F(MouseDriver, VectorShowsHowTheDriverIsInstalled) {
    pc::mouse_hw_install(pc::MouseInstall::None);
    EXPECT_EQ(pc::getvect_0x33(), nullptr);
    pc::mouse_hw_install(pc::MouseInstall::IretOnly);
    ASSERT_NE(pc::getvect_0x33(), nullptr);
    EXPECT_EQ(*pc::getvect_0x33(), 0xCF);
    pc::mouse_hw_install(pc::MouseInstall::Driver);
    ASSERT_NE(pc::getvect_0x33(), nullptr);
    EXPECT_NE(*pc::getvect_0x33(), 0xCF);
}

TEST_F(MouseDriver, WithoutADriverTheInterruptChangesNothing) {
    for (auto how : {pc::MouseInstall::None, pc::MouseInstall::IretOnly}) {
        pc::mouse_hw_install(how);
        pc::mouse_hw_set(100, 200, 1);
        for (int ax : {0, 1, 3}) {
            pc::MouseRegs r = call(ax, 7, 9);
            EXPECT_EQ(r.ax, ax);
            EXPECT_EQ(r.bx, 0);
            EXPECT_EQ(r.cx, 7);
            EXPECT_EQ(r.dx, 9);
        }
        EXPECT_FALSE(pc::mouse_pointer_visible());
    }
}

TEST_F(MouseDriver, ResetAnswersReadyAndCentresThePointerHidden) {
    pc::mouse_hw_set(10, 20, 0);
    pc::MouseRegs r = call(0);
    EXPECT_EQ(static_cast<uint16_t>(r.ax), 0xFFFF);
    EXPECT_GE(r.bx, 2);
    r = call(3);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 175);
    EXPECT_FALSE(pc::mouse_pointer_visible());
    call(1);
    EXPECT_TRUE(pc::mouse_pointer_visible());
}

TEST_F(MouseDriver, EachHideNeedsItsOwnShow) {
    EXPECT_FALSE(pc::mouse_pointer_visible());
    call(1);  // not reset yet: a show alone does not bring a pointer
    EXPECT_FALSE(pc::mouse_pointer_visible());
    call(0);
    call(1);
    ASSERT_TRUE(pc::mouse_pointer_visible());
    call(2);
    call(2);
    call(1);
    EXPECT_FALSE(pc::mouse_pointer_visible());
    call(1);
    EXPECT_TRUE(pc::mouse_pointer_visible());
    call(1);  // extra shows do not bank up
    call(1);
    call(2);
    EXPECT_FALSE(pc::mouse_pointer_visible());
    call(1);
    EXPECT_TRUE(pc::mouse_pointer_visible());
    call(0);  // reset hides again
    EXPECT_FALSE(pc::mouse_pointer_visible());
}

TEST_F(MouseDriver, ReadGivesButtonsAndPositionAndMoveIsClamped) {
    call(0);
    pc::mouse_hw_set(639, 349, 5);
    pc::MouseRegs r = call(3);
    EXPECT_EQ(r.bx, 5);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 349);
    struct Case {
        int x, y, want_x, want_y;
    } cases[] = {{0, 0, 0, 0}, {500, 30, 500, 30}, {-5, 400, 0, 349}, {700, -1, 639, 0}};
    for (const Case& c : cases) {
        call(4, c.x, c.y);
        r = call(3);
        EXPECT_EQ(r.cx, c.want_x);
        EXPECT_EQ(r.dx, c.want_y);
        EXPECT_EQ(pc::mouse_hw_x(), c.want_x);
        EXPECT_EQ(pc::mouse_hw_y(), c.want_y);
    }
    pc::mouse_hw_set(2000, -30, 2);
    EXPECT_EQ(pc::mouse_hw_x(), 639);
    EXPECT_EQ(pc::mouse_hw_y(), 0);
    EXPECT_EQ(call(3).bx, 2);
    pc::mouse_hw_set_buttons(0);
    EXPECT_EQ(call(3).bx, 0);
}

// A press released before any read (a desktop's tap, press and release
// delivered together) is reported by every read until it has lasted the
// shortest click, 100 ms of machine time, so a wait that reads the position
// and then the buttons sees it; one first read later than that is still
// reported, once. A press already read is let go at once.
TEST_F(MouseDriver, APressReleasedBeforeAnyReadLastsTheShortestClick) {
    auto pass = [](uint32_t ms) { pc::backend().sleep_ms(ms); };
    struct Case {
        uint32_t first_read;  // ms after the press and release
        std::vector<std::pair<uint32_t, int>> reads;  // ms after that, buttons reported
    };
    const Case cases[] = {
        {0, {{0, 1}, {0, 1}, {50, 1}, {49, 1}, {1, 0}, {0, 0}}},
        {99, {{0, 1}, {1, 0}}},
        {100, {{0, 1}, {0, 0}}},
        {5000, {{0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_read);
        call(0);
        pc::mouse_hw_set(100, 50, 1);
        pc::mouse_hw_set(100, 50, 0);
        pass(c.first_read);
        for (const auto& [after, buttons] : c.reads) {
            pass(after);
            EXPECT_EQ(call(3).bx, buttons) << after;
        }
    }
    // A held button is not reported after its release has been read.
    pc::mouse_hw_set_buttons(2);
    EXPECT_EQ(call(3).bx, 2);
    pc::mouse_hw_set_buttons(0);
    EXPECT_EQ(call(3).bx, 0);
    // Pressed again before the held-back release is let go: down until the
    // new press has lasted its own 100 ms.
    pc::mouse_hw_set_buttons(1);
    pc::mouse_hw_set_buttons(0);
    pass(60);
    pc::mouse_hw_set_buttons(1);
    pc::mouse_hw_set_buttons(0);
    pass(60);
    EXPECT_EQ(call(3).bx, 1);
    pass(40);
    EXPECT_EQ(call(3).bx, 0);
    // A reset forgets a press nobody read, held back or not.
    pc::mouse_hw_set_buttons(4);
    pc::mouse_hw_set_buttons(0);
    call(0);
    EXPECT_EQ(call(3).bx, 0);
}

// A press that a read has seen is let go as soon as its button is up, also
// after a tap that was held back: only a press no read has seen is held.
TEST_F(MouseDriver, APressAlreadyReadIsLetGoAtOnce) {
    struct Step {
        char what;    // 'd' button down, 'u' up, 'r' read, 'p' time passes
        int value;    // the buttons a read reports; the ms that pass
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a press read, released soon after", {{'d', 0}, {'r', 1}, {'p', 10}, {'u', 0}, {'r', 0}}},
        {"a tap held back and read, then pressed again and read",
         {{'d', 0}, {'u', 0}, {'r', 1}, {'p', 10}, {'d', 0}, {'r', 1}, {'u', 0}, {'r', 0}, {'p', 50}, {'r', 0}}},
        {"a tap held back and read, pressed again, released unread: held as its own tap",
         {{'d', 0}, {'u', 0}, {'r', 1}, {'p', 10}, {'d', 0}, {'u', 0}, {'r', 1}, {'p', 99}, {'r', 1}, {'p', 1},
          {'r', 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        call(0);
        int step = 0;
        for (const Step& st : c.steps) {
            ++step;
            if (st.what == 'd') pc::mouse_hw_set_buttons(1);
            if (st.what == 'u') pc::mouse_hw_set_buttons(0);
            if (st.what == 'p') pc::backend().sleep_ms(uint32_t(st.value));
            if (st.what == 'r') {
                EXPECT_EQ(call(3).bx, st.value) << "step " << step;
            }
        }
        pc::backend().sleep_ms(200);
    }
}

}  // namespace
