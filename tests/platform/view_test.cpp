// Where the picture stands in the window, and mouse positions mapped back.
#include "platform/view.h"

#include <gtest/gtest.h>

namespace {

using pc::Rect;

struct RectCase {
    int w, h;
    bool aspect_4_3;
    Rect want;
};

TEST(View, PictureIsCentredAtItsShape) {
    const RectCase cases[] = {
        {640, 480, true, {0, 0, 640, 480}},
        {1280, 960, true, {0, 0, 1280, 960}},
        {1920, 1080, true, {240, 0, 1440, 1080}},   // bars left and right
        {800, 1000, true, {0, 200, 800, 600}},      // bars above and below
        {640, 350, false, {0, 0, 640, 350}},
        {1024, 768, false, {0, 104, 1024, 560}},
        {1000, 350, false, {180, 0, 640, 350}},
        {640, 350, true, {87, 0, 466, 350}},        // a 1:1-sized window at 4:3
        {0, 480, true, {0, 0, 0, 0}},
    };
    for (const RectCase& c : cases) {
        Rect r = pc::picture_rect(c.w, c.h, c.aspect_4_3);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(View, InitialWindowSize) {
    int w, h;
    pc::window_size(2, true, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    pc::window_size(1, false, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350);
    pc::window_size(9, false, &w, &h);  // out of range: the largest
    EXPECT_EQ(w, 2560);
    EXPECT_EQ(h, 1400);
}

TEST(View, WindowPositionsMapToScreenPixelsClamped) {
    Rect r = pc::picture_rect(1024, 768, false);  // 1024 x 560 at y 104
    struct {
        int x, y, sx, sy;
    } cases[] = {
        {0, 104, 0, 0},       {1023, 663, 639, 349}, {512, 384, 320, 175},
        {1, 105, 0, 0},       {2, 106, 1, 1},        {0, 0, 0, 0},      // in the bar above
        {1023, 767, 639, 349}, {-50, 700, 0, 349},    {5000, -9, 639, 0},  // outside the window
    };
    for (const auto& c : cases) {
        int sx, sy;
        pc::area_to_screen(r, c.x, c.y, &sx, &sy);
        EXPECT_EQ(sx, c.sx) << c.x << "," << c.y;
        EXPECT_EQ(sy, c.sy) << c.x << "," << c.y;
    }
}

TEST(View, EveryScreenPixelSurvivesTheWayThereAndBack) {
    // The pointer is put where the driver says and read back from the
    // window: that must give the same pixel at every size at least 1:1.
    const RectCase sizes[] = {
        {640, 350, false, {}}, {1280, 960, true, {}}, {1920, 1080, true, {}}, {1000, 777, false, {}},
    };
    for (const RectCase& s : sizes) {
        Rect r = pc::picture_rect(s.w, s.h, s.aspect_4_3);
        int bad = 0;
        for (int sy = 0; sy < 350; ++sy)
            for (int sx = 0; sx < 640; ++sx) {
                int x, y, bx, by;
                pc::screen_to_area(r, sx, sy, &x, &y);
                pc::area_to_screen(r, x, y, &bx, &by);
                bad += (bx != sx || by != sy);
            }
        EXPECT_EQ(bad, 0) << s.w << "x" << s.h;
    }
}

}  // namespace
