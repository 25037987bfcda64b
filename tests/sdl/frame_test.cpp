// What the window shows: the picture scaled into the window's own pixels is
// the desktop library's nearest-pixel scaled copy of the rendered picture,
// after every frame, and a small change sends only its own rows.
#include "platform/sdl/frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mousedrv.h"
#include "platform/render.h"
#include "platform/video.h"
#include "support/probe_drawing.h"

namespace {

// A window of the desktop library's own memory-only driver.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (win_) SDL_DestroyWindow(win_);
        SDL_Quit();
    }

    SDL_Window* open(int w, int h) {
        win_ = SDL_CreateWindow("frame", 0, 0, w, h, 0);
        EXPECT_NE(win_, nullptr) << SDL_GetError();
        return win_;
    }

    // Where the window differs from the rendered picture copied by the
    // library into the picture's rectangle, black around it; empty if nowhere.
    std::string compare_with_scaled_copy(bool aspect_4_3) {
        SDL_Surface* s = SDL_GetWindowSurface(win_);
        std::vector<uint8_t> rgb;
        pc::render_rgb(rgb, true);
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), pc::kScreenW, pc::kScreenH, 24,
                                                              pc::kScreenW * 3, SDL_PIXELFORMAT_RGB24);
        SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format);
        const pc::Rect r = pc::picture_rect(s->w, s->h, aspect_4_3);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_FillRect(want, nullptr, SDL_MapRGB(want->format, 0, 0, 0));
        SDL_Surface* same_format = SDL_ConvertSurface(pic, want->format, 0);
        SDL_BlitScaled(same_format, nullptr, want, &dst);
        std::string diff;
        for (int y = 0; y < s->h && diff.empty(); ++y) {
            const auto* a = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            const auto* b = static_cast<const uint8_t*>(want->pixels) + y * want->pitch;
            if (std::memcmp(a, b, size_t(s->w) * 4) == 0) continue;
            int x = 0;
            while (std::memcmp(a + x * 4, b + x * 4, 4) == 0) ++x;
            diff = "first differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
        SDL_FreeSurface(same_format);
        SDL_FreeSurface(want);
        SDL_FreeSurface(pic);
        return diff;
    }

    SDL_Window* win_ = nullptr;
};

TEST_F(FrameTest, EveryWindowSizeShowsTheScaledCopyAfterEachFrame) {
    struct Case {
        int w, h;
        bool aspect_4_3;
    };
    const Case cases[] = {
        {640, 350, false},   // one to one
        {1280, 960, true},   // the usual window
        {1024, 768, false},  // bars above and below
        {1000, 480, true},   // bars left and right
        {500, 300, true},    // smaller than the screen: rows and columns dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        probe::draw_test_picture();
        probe::show_pointer_at(100, 80);
        open(c.w, c.h);
        pc::sdl::Frame frame(win_, c.aspect_4_3);
        ASSERT_TRUE(frame.show(pc::video_take_changed_rows(), false));
        EXPECT_EQ(compare_with_scaled_copy(c.aspect_4_3), "");

        // A change, and the pointer moved: the old pointer's rows go too.
        pc::setcolor(12);
        pc::line(300, 200, 330, 210);
        pc::mouse_hw_set(400, 300, 0);
        ASSERT_TRUE(frame.show(pc::video_take_changed_rows(), false));
        EXPECT_EQ(compare_with_scaled_copy(c.aspect_4_3), "");
        // Text mode, drawn from its cells.
        pc::closegraph();
        pc::con_write("READY");
        ASSERT_TRUE(frame.show(pc::video_take_changed_rows(), false));
        EXPECT_EQ(compare_with_scaled_copy(c.aspect_4_3), "");
        SDL_DestroyWindow(win_);
        win_ = nullptr;
    }
}

TEST_F(FrameTest, ASmallChangeSendsOnlyItsRows) {
    probe::draw_test_picture();
    open(1280, 960);  // 960 rows for 350: a screen row is two or three window rows
    pc::sdl::Frame frame(win_, true);
    ASSERT_TRUE(frame.show(pc::video_take_changed_rows(), false));
    EXPECT_EQ(frame.last_sent_rows(), 960) << "the first frame is whole";

    struct Case {
        const char* what;
        void (*change)();
        int min_rows, max_rows;
    };
    const Case cases[] = {
        {"one pixel", [] { pc::putpixel(50, 200, 9); }, 2, 3},
        {"a thick point", [] { pc::setlinestyle(0, 0, 3); pc::line(60, 200, 60, 200); }, 8, 9},
        {"nothing", [] {}, 0, 0},
        {"the pointer shown", [] { probe::show_pointer_at(10, 300); }, 46, 47},
        {"the pointer moved down a row", [] { pc::mouse_hw_set(10, 301, 0); }, 48, 50},
        {"the whole screen", [] { pc::cleardevice(); }, 960, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(frame.show(pc::video_take_changed_rows(), false));
        EXPECT_GE(frame.last_sent_rows(), c.min_rows);
        EXPECT_LE(frame.last_sent_rows(), c.max_rows);
        EXPECT_EQ(compare_with_scaled_copy(true), "");
    }
    ASSERT_TRUE(frame.show({}, true));
    EXPECT_EQ(frame.last_sent_rows(), 960) << "an expose sends the whole window";
}

}  // namespace
