// The path display: the points each step flashes, pixel for pixel, the step
// labels on the top line, and where a path ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "draw/path.h"
#include "draw/screen.h"
#include "platform/backend.h"
#include "platform/mousedrv.h"
#include "support/glyph_reader.h"
#include "support/map_fixture.h"

namespace {

using Point = std::pair<int, int>;

// A clock that looks at the screen at every wait: the only waits of the
// path display are those of a flash, one per colour shown.
class WaitLog final : public pc::Backend {
public:
    struct Wait {
        unsigned ms;
        int color;
        bool pointer;
        Point centre;   // of the pixels in the current colour; with find_crosses only
        std::string label;  // the white text at (0, 1)
    };
    std::vector<Wait> waits;
    bool find_crosses = true;

    void poll() override {}
    void sleep_ms(uint32_t ms) override {
        Wait w{ms, pc::getcolor(), pc::mouse_pointer_visible(), {-1, -1}, label_at_top(15)};
        if (find_crosses) w.centre = centre_of(w.color);
        waits.push_back(w);
        now_ += ms;
    }
    void wait_input() override { ADD_FAILURE() << "the path display read input"; }
    void wait_fd_or_input(int, int) override { wait_input(); }
    uint64_t now_ms() override { return now_; }
    void tone(unsigned) override {}

    static std::string label_at_top(int color) {
        auto ink = [color](int x, int y) {
            return x >= 0 && x < pc::kScreenW && y >= 0 && y < pc::kScreenH &&
                   pc::getpixel(x, y) == color;
        };
        return glyphs::read(ink, 0, 1, 20);
    }

    // The points flashed, one per flash, checking that each showed light
    // blue, light red and yellow twice, 5 ms each, with the pointer hidden.
    std::vector<Point> flashes() const {
        std::vector<Point> out;
        static const int order[] = {9, 12, 14, 9, 12, 14};
        EXPECT_EQ(waits.size() % 6, 0u);
        for (size_t i = 0; i + 6 <= waits.size(); i += 6) {
            for (int j = 0; j < 6; ++j) {
                const Wait& w = waits[i + size_t(j)];
                EXPECT_EQ(w.ms, 5u) << "wait " << i + size_t(j);
                EXPECT_EQ(w.color, order[j]) << "wait " << i + size_t(j);
                EXPECT_FALSE(w.pointer) << "wait " << i + size_t(j);
            }
            // Light red and yellow are on the screen only as the cross itself.
            if (find_crosses) {
                EXPECT_EQ(waits[i + 1].centre, waits[i + 2].centre);
            }
            out.push_back(waits[i + 1].centre);
        }
        return out;
    }

private:
    static Point centre_of(int color) {
        int x0 = pc::kScreenW, y0 = pc::kScreenH, x1 = -1, y1 = -1;
        for (int y = 0; y < pc::kScreenH; ++y)
            for (int x = 0; x < pc::kScreenW; ++x)
                if (pc::getpixel(x, y) == color) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) return {-1, -1};
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
    uint64_t now_ = 0;
};

class PathTest : public mapfix::MapTest {
protected:
    WaitLog log;

    void SetUp() override {
        MapTest::SetUp();
        pc::set_backend(&log);
        // A mouse, so that hiding the pointer around each step shows.
        pc::mouse_hw_install(pc::MouseInstall::Driver);
        navik::init_mouse(0, 9, 1);
        // Sectors 1 to 9, each warping to the next.
        for (int s = 1; s <= 9; ++s) game.sector(s, {s % 9 + 1});
        open_game();
    }
    void TearDown() override {
        navik::mouse_module_reset();
        pc::reset_machine();
        pc::set_backend(nullptr);
        MapTest::TearDown();
    }

    // Sectors 1, 2 and 3 in a row, low enough that no flash reaches the labels.
    static void place_row() {
        for (int s = 1; s <= 3; ++s) place(s, s - 1, 4);
    }

    static void set_path(const std::vector<int>& p) {
        for (int i = 0; i < 100; ++i) navik::Path[i] = int16_t(i < int(p.size()) ? p[size_t(i)] : 0);
    }
};

TEST_F(PathTest, StepsFlashTheirPointsPixelForPixel) {
    struct Case {
        const char* what;
        int X1, Y1, X2, Y2;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"forwards", 0, 0, 1, 0,
         {{16, 8}, {19, 8}, {22, 8}, {25, 9}, {28, 9}, {32, 10}, {35, 10}, {38, 10}, {41, 11},
          {44, 11}, {48, 12}, {51, 12}}},
        // The step of -3.2 held in single precision lands a pixel short.
        {"backwards", 1, 0, 0, 0,
         {{48, 12}, {44, 11}, {41, 11}, {38, 10}, {35, 10}, {31, 9}, {28, 9}, {25, 9}, {22, 8},
          {19, 8}, {15, 7}, {12, 7}}},
        {"vertical", 0, 0, 0, 2,
         {{16, 8}, {16, 12}, {16, 16}, {16, 20}, {16, 24}, {16, 28}, {16, 32}, {16, 36}, {16, 40},
          {16, 44}, {16, 48}, {16, 52}}},
        {"four columns", 0, 0, 4, 0,
         {{16, 8}, {28, 8}, {41, 8}, {54, 8}, {67, 8}, {80, 8}, {92, 8}, {105, 8}, {118, 8},
          {131, 8}, {144, 8}, {156, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_model();
        pc::cleardevice();
        log.waits.clear();
        place(1, c.X1, c.Y1);
        place(2, c.X2, c.Y2);
        navik::arrow(0, 1);
        EXPECT_EQ(log.flashes(), c.points);
        EXPECT_TRUE(pc::mouse_pointer_visible());
        // The last point stays as a light-blue dot in a black cross.
        const auto [x, y] = c.points.back();
        EXPECT_EQ(surface::px(x, y), 9);
        EXPECT_EQ(surface::count_all(), surface::count_all(9));
        EXPECT_EQ(navik::gc(), 0);
    }
}

TEST_F(PathTest, FlashLeavesADotInABlackCrossOverTheMap) {
    navik::sc(7);
    for (int y = 90; y <= 110; ++y) pc::line(90, y, 110, y);
    navik::mouse_off(1);  // as a step does around its flashes
    navik::flash(100, 100);
    EXPECT_EQ(log.flashes(), std::vector<Point>(1, Point{100, 100}));
    EXPECT_FALSE(pc::mouse_pointer_visible());  // a flash leaves the pointer alone
    EXPECT_EQ(surface::px(100, 100), 9);
    for (Point p : {Point{98, 98}, Point{102, 102}, Point{98, 102}, Point{102, 98}, Point{100, 99}})
        EXPECT_EQ(surface::px(p.first, p.second), 0);
    // The cross is black, the rest of the square as it was.
    const int black = surface::count(98, 97, 102, 103, 0);
    EXPECT_GE(black, 10);
    EXPECT_EQ(surface::count(90, 90, 110, 110, 0), black);
    EXPECT_EQ(surface::count(90, 90, 110, 110, 7), 21 * 21 - black - 1);
    EXPECT_EQ(navik::gc(), 0);
}

TEST_F(PathTest, StepsThatNeedNoArrowFlashNothing) {
    struct Case {
        const char* what;
        int Index1, Index2;
    };
    const Case cases[] = {
        {"a sector to itself", 0, 0},
        {"a cell left of the screen", 0, 1},
        {"no list entry", 0, 9999},
        {"a negative position", -1, 0},
        {"past the list", 300, 0},
    };
    place(1, 0, 0);
    navik::List[1] = {navik::List[0].Index, -1, 0};
    for (const Case& c : cases) {
        log.waits.clear();
        navik::arrow(c.Index1, c.Index2);
        EXPECT_TRUE(log.waits.empty()) << c.what;
        EXPECT_EQ(surface::count_all(), 0) << c.what;
        EXPECT_TRUE(pc::mouse_pointer_visible()) << c.what;
    }
}

// 5 is a known sector that is not on the map.
TEST_F(PathTest, EachStepIsNamedWhileItsArrowRuns) {
    struct Case {
        const char* what;
        std::vector<int> path;
        std::vector<std::string> flashed;  // the label shown at each step that flashes
        std::string last;
    };
    const Case cases[] = {
        {"three sectors on the map", {1, 2, 3}, {"1 To 2", "2 To 3"}, "2 To 3"},
        {"a step to itself", {1, 1, 2}, {"1 To 2"}, "1 To 2"},
        {"a sector off the map blocks the next arrow", {1, 5, 2, 3}, {"2 To 3"}, "2 To 3"},
        {"numbers that name no sector, as read", {1, -7, 2, 9999, 3, 32767, 1, 2}, {"1 To 2"},
         "1 To 2"},
        {"the last step off the map", {1, 2, 5}, {"1 To 2"}, "2 To 5"},
        {"the path ends at the first 0", {1, 2, 3, 0, 1, 2}, {"1 To 2", "2 To 3"}, "2 To 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_model();
        pc::cleardevice();
        log.waits.clear();
        place_row();
        set_path(c.path);
        navik::show_path();
        ASSERT_EQ(log.flashes().size(), 12 * c.flashed.size());
        for (size_t k = 0; k < c.flashed.size(); ++k)
            for (size_t w = 0; w < 72; ++w)  // 12 flashes of 6 waits
                ASSERT_EQ(log.waits[72 * k + w].label, c.flashed[k]) << "wait " << w;
        // The last label stays, alone: every earlier one was erased.
        EXPECT_EQ(WaitLog::label_at_top(15), c.last);
        EXPECT_EQ(navik::gc(), 15);
        EXPECT_TRUE(pc::mouse_pointer_visible());
        // Nothing read or changed in the path or the model.
        for (size_t i = 0; i < 100; ++i)
            EXPECT_EQ(navik::Path[i], i < c.path.size() ? c.path[i] : 0);
        EXPECT_EQ(navik::L_Count, 3);
        EXPECT_MODEL_OK();
    }
}

TEST_F(PathTest, AHundredSectorsShowNinetyNineSteps) {
    log.find_crosses = false;
    place_row();
    std::vector<int> path;
    for (int i = 0; i < 99; ++i) path.push_back(i % 2 ? 2 : 1);
    path.push_back(3);  // Path[98] is 1
    set_path(path);
    navik::show_path();
    EXPECT_EQ(log.flashes().size(), 99u * 12);
    EXPECT_EQ(log.waits.back().label, "1 To 3");
    EXPECT_EQ(WaitLog::label_at_top(15), "1 To 3");
}

TEST_F(PathTest, APathOfOneSectorLeavesTheLabelAreaClear) {
    const std::vector<int> cases[] = {{1, 0, 2, 3}, {1}, {}};
    for (const auto& path : cases) {
        SCOPED_TRACE(testing::PrintToString(path));
        clear_model();
        pc::cleardevice();
        log.waits.clear();
        place_row();
        // A question left on the top line, longer than the label area.
        navik::sc(14);
        navik::oty(0, 1, "Replace map 3 ?");
        const int beyond = surface::count(101, 0, 200, 10, 14);
        set_path(path);
        navik::show_path();
        EXPECT_TRUE(log.waits.empty());
        EXPECT_EQ(surface::count(0, 0, 100, 10), 0);
        EXPECT_GT(beyond, 0);
        EXPECT_EQ(surface::count(101, 0, 200, 10, 14), beyond);
        EXPECT_EQ(navik::gc(), 15);
    }
}

}  // namespace
