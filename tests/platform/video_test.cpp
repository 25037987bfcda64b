// Raster rules of the graphics surface: which pixels lines, points, text and
// clears touch, and that nothing lands outside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/video.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
    }
    void TearDown() override { pc::video_reset(); }

    // Every pixel of the surface that is not black.
    static PixelSet lit() {
        PixelSet s;
        for (int y = 0; y < pc::kScreenH; ++y)
            for (int x = 0; x < pc::kScreenW; ++x)
                if (pc::video().pixels[y][x] != 0) s.insert({x, y});
        return s;
    }
    static size_t lit_count() {
        size_t n = 0;
        for (const auto& row : pc::video().pixels)
            for (uint8_t v : row) n += v != 0;
        return n;
    }
    static void fill(uint8_t c) {
        for (auto& row : pc::video_mut().pixels) std::fill(std::begin(row), std::end(row), c);
    }
};

// The 1-wide line plus its neighbours across the major axis.
PixelSet widen(const PixelSet& thin, bool horizontal) {
    PixelSet s = thin;
    for (auto [x, y] : thin) {
        if (horizontal) {
            s.insert({x, y - 1});
            s.insert({x, y + 1});
        } else {
            s.insert({x - 1, y});
            s.insert({x + 1, y});
        }
    }
    return s;
}

struct LineCase {
    const char* what;
    int x1, y1, x2, y2;
    bool horizontal;             // major axis for the 3-wide neighbours
    std::vector<Pixel> pixels;   // the 1-wide line, worked out by hand
};

const LineCase kLines[] = {
    {"shallow, falling to the right", 10, 10, 16, 12, true,
     {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 12}, {16, 12}}},
    {"shallow, rising to the right", 10, 12, 16, 10, true,
     {{10, 12}, {11, 12}, {12, 11}, {13, 11}, {14, 11}, {15, 10}, {16, 10}}},
    {"steep, falling to the right", 10, 10, 12, 16, false,
     {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {12, 15}, {12, 16}}},
    {"steep, falling to the left", 12, 10, 10, 16, false,
     {{12, 10}, {12, 11}, {11, 12}, {11, 13}, {11, 14}, {10, 15}, {10, 16}}},
    {"horizontal", 20, 30, 25, 30, true,
     {{20, 30}, {21, 30}, {22, 30}, {23, 30}, {24, 30}, {25, 30}}},
    {"vertical", 40, 5, 40, 9, false, {{40, 5}, {40, 6}, {40, 7}, {40, 8}, {40, 9}}},
    {"diagonal counts as horizontal", 50, 50, 53, 53, true,
     {{50, 50}, {51, 51}, {52, 52}, {53, 53}}},
};

TEST_F(VideoTest, LinesHitExactlyTheirPixelsInBothDirectionsAndWidths) {
    for (const LineCase& c : kLines) {
        const PixelSet thin(c.pixels.begin(), c.pixels.end());
        for (int thickness : {1, 3}) {
            const PixelSet want = thickness == 1 ? thin : widen(thin, c.horizontal);
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.what << ", thickness " << thickness
                                                  << (reversed ? ", reversed" : ""));
                fill(0);
                pc::setlinestyle(0, 0, thickness);
                pc::setcolor(12);
                if (reversed)
                    pc::line(c.x2, c.y2, c.x1, c.y1);
                else
                    pc::line(c.x1, c.y1, c.x2, c.y2);
                EXPECT_EQ(lit(), want);
                for (auto [x, y] : want) ASSERT_EQ(pc::getpixel(x, y), 12) << x << "," << y;
            }
        }
    }
}

// The rule itself, a pixel at a time: walked from the end with the smaller
// major coordinate, neighbours across the major axis for a 3-wide line.
PixelSet walked_line(int x1, int y1, int x2, int y2, bool wide) {
    PixelSet s;
    auto put = [&](int x, int y) {
        if (x >= 0 && x < pc::kScreenW && y >= 0 && y < pc::kScreenH) s.insert({x, y});
    };
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool horizontal = dx >= dy;
    if (horizontal ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int major = horizontal ? dx : dy, minor = horizontal ? dy : dx;
    const int step = horizontal ? (y2 > y1 ? 1 : -1) : (x2 > x1 ? 1 : -1);
    int err = 2 * minor - major, x = x1, y = y1;
    for (int i = 0; i <= major; ++i) {
        put(x, y);
        if (wide) {
            put(x - !horizontal, y - horizontal);
            put(x + !horizontal, y + horizontal);
        }
        if (err > 0) {
            (horizontal ? y : x) += step;
            err -= 2 * major;
        }
        err += 2 * minor;
        (horizontal ? x : y) += 1;
    }
    return s;
}

// Every slope the map draws and many it does not, on the screen and across
// its edges: the fast ways of drawing a line (spans, unclipped walks) give
// exactly the pixels of the rule.
TEST_F(VideoTest, LinesOfEverySlopeAndPlaceHitTheRulesPixels) {
    unsigned seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    for (int i = 0; i < 3000; ++i) {
        const bool wide = i % 2 == 1;
        const bool near_edge = i % 5 == 0;
        int x1 = near_edge ? next(700) - 30 : next(600) + 20, y1 = near_edge ? next(410) - 30 : next(310) + 20;
        int x2, y2;
        switch (i / 2 % 4) {
            case 0: x2 = x1 + next(129) - 64, y2 = y1; break;     // level
            case 1: x2 = x1, y2 = y1 + next(81) - 40; break;      // upright
            case 2: x2 = x1 + next(129) - 64, y2 = y1 + next(81) - 40; break;
            default: x2 = x1 + next(41) - 20, y2 = y1 + next(41) - 20; break;
        }
        if (x1 == x2 && y1 == y2) continue;
        SCOPED_TRACE(::testing::Message() << "line " << x1 << "," << y1 << " to " << x2 << "," << y2
                                          << (wide ? ", 3 wide" : ""));
        fill(0);
        pc::setlinestyle(0, 0, wide ? 3 : 1);
        pc::setcolor(1 + i % 15);
        pc::line(x1, y1, x2, y2);
        ASSERT_EQ(lit(), walked_line(x1, y1, x2, y2, wide));
    }
}

// Lines of any length and slope, on the screen and across its edges, drawn
// over a picture, walked both ways a line on the screen can be walked (by
// the error term, and by each pixel's own place, the page's way): each
// writes the rule's pixels in the line's colour and leaves every other byte
// of the picture as it was.
TEST_F(VideoTest, LinesOverAPictureChangeOnlyTheRulesPixelsWalkedEitherWay) {
    struct WalkBySteps {
        explicit WalkBySteps(bool on) { pc::video_walk_lines_by_steps(on); }
        ~WalkBySteps() {
#ifdef __wasm__
            pc::video_walk_lines_by_steps(true);
#else
            pc::video_walk_lines_by_steps(false);
#endif
        }
    };
    for (bool by_steps : {false, true}) {
        const WalkBySteps walk(by_steps);
        unsigned seed = 777;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % unsigned(n));
        };
        std::vector<uint8_t> picture(sizeof pc::video().pixels);
        for (uint8_t& b : picture) b = uint8_t(next(16));
        for (int i = 0; i < 4000; ++i) {
            const bool wide = i % 2 == 1;
            const int x1 = next(700) - 30, y1 = next(410) - 30;
            int x2 = next(700) - 30, y2 = next(410) - 30;
            switch (i / 2 % 5) {
                case 0:
                    y2 = y1 + next(5) - 2;
                    break;  // nearly level
                case 1:
                    x2 = x1 + next(5) - 2;
                    break;  // nearly upright
                case 2:
                    x2 = x1 + next(129) - 64, y2 = y1 + next(81) - 40;
                    break;  // the map's
                default:
                    break;  // anywhere
            }
            if (x1 == x2 && y1 == y2) continue;
            SCOPED_TRACE(::testing::Message() << (by_steps ? "by steps, " : "by the error term, ") << "line " << x1
                                              << "," << y1 << " to " << x2 << "," << y2 << (wide ? ", 3 wide" : ""));
            std::memcpy(pc::video_mut().pixels, picture.data(), picture.size());
            const uint8_t colour = uint8_t(next(16));
            pc::setlinestyle(0, 0, wide ? 3 : 1);
            pc::setcolor(colour);
            pc::line(x1, y1, x2, y2);
            std::vector<uint8_t> want = picture;
            for (auto [x, y] : walked_line(x1, y1, x2, y2, wide)) want[size_t(y * pc::kScreenW + x)] = colour;
            ASSERT_EQ(std::memcmp(pc::video().pixels, want.data(), want.size()), 0);
        }
    }
}

TEST_F(VideoTest, ZeroLengthLineIsAPointOrA3x3Block) {
    pc::setcolor(7);
    pc::line(100, 100, 100, 100);
    EXPECT_EQ(lit(), (PixelSet{{100, 100}}));

    fill(0);
    pc::setlinestyle(0, 0, 3);
    pc::line(100, 100, 100, 100);
    PixelSet block;
    for (int y = 99; y <= 101; ++y)
        for (int x = 99; x <= 101; ++x) block.insert({x, y});
    EXPECT_EQ(lit(), block);
}

TEST_F(VideoTest, LineStyleRefusesOtherThicknesses) {
    pc::setlinestyle(0, 0, 3);
    pc::setlinestyle(0, 0, 2);
    EXPECT_EQ(pc::video().thickness, 3);
    pc::setlinestyle(0, 0, 1);
    EXPECT_EQ(pc::video().thickness, 1);
}

// The surface is one block of rows, so a pixel just past the right edge
// would land at the start of the next row if it were not dropped.
TEST_F(VideoTest, PixelsOffTheScreenAreDropped) {
    pc::putpixel(-1, 0, 15);
    pc::putpixel(640, 0, 15);
    pc::putpixel(639, -1, 15);
    pc::putpixel(0, 350, 15);
    pc::putpixel(100000, 100000, 15);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(pc::getpixel(640, 0), 0);
    EXPECT_EQ(pc::getpixel(-5, -5), 0);

    pc::setlinestyle(0, 0, 3);
    pc::setcolor(9);
    pc::line(-30, 0, 700, 0);       // its upper neighbour row is off the screen
    pc::line(639, 300, 639, 400);   // right neighbour column is off the screen
    PixelSet want;
    for (int x = 0; x < 640; ++x) want.insert({x, 0}), want.insert({x, 1});
    for (int y = 300; y < 350; ++y) want.insert({638, y}), want.insert({639, y});
    EXPECT_EQ(lit(), want);

    fill(0);
    pc::setcolor(15);
    pc::outtextxy(636, 346, "WW");  // only the top left of the first W shows
    for (auto [x, y] : lit()) {
        EXPECT_GE(x, 636);
        EXPECT_GE(y, 346);
    }
    EXPECT_FALSE(lit().empty());
}

TEST_F(VideoTest, ClearViewportClearsBothCornersAndNothingElse) {
    fill(5);
    pc::setviewport(10, 20, 30, 40, 0);
    pc::clearviewport();
    pc::setviewport(0, 0, 639, 349, 0);
    for (int y = 0; y < pc::kScreenH; ++y)
        for (int x = 0; x < pc::kScreenW; ++x) {
            const bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 40;
            ASSERT_EQ(pc::getpixel(x, y), inside ? 0 : 5) << x << "," << y;
        }

    // A reversed or off-screen rectangle clears only what of it is on the screen.
    fill(5);
    pc::setviewport(30, 40, 10, 20, 0);
    pc::clearviewport();
    EXPECT_EQ(lit_count(), size_t(pc::kScreenW) * pc::kScreenH);
    pc::setviewport(630, 340, 700, 400, 0);
    pc::clearviewport();
    pc::setviewport(0, 0, 639, 349, 0);
    EXPECT_EQ(lit_count(), size_t(pc::kScreenW) * pc::kScreenH - 10 * 10);
    EXPECT_EQ(pc::getpixel(630, 340), 0);
    EXPECT_EQ(pc::getpixel(629, 349), 5);
}

TEST_F(VideoTest, DrawingIsRelativeToTheViewportButNotClippedByIt) {
    pc::setviewport(100, 50, 110, 60, 0);
    pc::putpixel(0, 0, 3);
    pc::setcolor(4);
    pc::line(0, 20, 30, 20);   // runs below and past the viewport
    pc::setviewport(0, 0, 639, 349, 0);
    PixelSet want{{100, 50}};
    for (int x = 100; x <= 130; ++x) want.insert({x, 70});
    EXPECT_EQ(lit(), want);
    EXPECT_EQ(pc::getpixel(100, 50), 3);
    EXPECT_EQ(pc::getpixel(130, 70), 4);
}

// Glyph bits set take the current colour; clear bits leave what was there.
TEST_F(VideoTest, TextAtSizeOneAndTwoFollowsTheFont) {
    struct Case { int size, x, y; const char* text; };
    // The last two run off the right and bottom, and off the left edge.
    for (const Case& c : {Case{1, 100, 40, "A7g"}, Case{2, 200, 100, "N#"},
                          Case{1, 628, 344, "MW"}, Case{2, -9, 300, "HX"}}) {
        SCOPED_TRACE(::testing::Message() << c.size << " " << c.text);
        fill(3);
        pc::settextstyle(0, 0, c.size);
        pc::setcolor(14);
        pc::outtextxy(c.x, c.y, c.text);
        const int n = int(std::char_traits<char>::length(c.text));
        int set = 0;
        for (int y = 0; y < pc::kScreenH; ++y)
            for (int x = 0; x < pc::kScreenW; ++x) {
                const int dx = x - c.x, dy = y - c.y;
                bool on = false;
                if (dx >= 0 && dy >= 0 && dx < 8 * c.size * n && dy < 8 * c.size) {
                    const int k = dx / (8 * c.size);
                    const int col = dx % (8 * c.size) / c.size, row = dy / c.size;
                    on = pc::glyph8x8(uint8_t(c.text[k]))[row] & (0x80 >> col);
                }
                set += on;
                ASSERT_EQ(pc::getpixel(x, y), on ? 14 : 3) << x << "," << y;
            }
        EXPECT_GT(set, 10);  // the glyphs are not blank
    }
    pc::settextstyle(0, 0, 1);
    EXPECT_EQ(pc::video().text_size, 1);
}

// The generated tables are in code page 437 order: box drawing and block
// characters have their known shapes, letters differ by case, 0 and space
// are blank.
TEST(FontTest, TablesAreInCodePage437Order) {
    for (const uint8_t* (*glyph)(uint8_t) : {pc::glyph8x8, pc::glyph8x14}) {
        const int rows = glyph == pc::glyph8x8 ? 8 : 14;
        SCOPED_TRACE(rows);
        auto all = [&](uint8_t ch, auto pred) {
            for (int r = 0; r < rows; ++r)
                if (!pred(r, glyph(ch)[r])) return false;
            return true;
        };
        EXPECT_TRUE(all(0x00, [](int, uint8_t b) { return b == 0; }));
        EXPECT_TRUE(all(' ', [](int, uint8_t b) { return b == 0; }));
        EXPECT_TRUE(all(0xDB, [](int, uint8_t b) { return b == 0xFF; }));          // full block
        EXPECT_TRUE(all(0xB3, [&](int, uint8_t b) { return b == glyph(0xB3)[0] && b; }));  // |
        EXPECT_TRUE(all(0xDC, [&](int r, uint8_t b) { return b == (r >= rows / 2 ? 0xFF : 0); }));
        int full_rows = 0;  // horizontal box line: one or two full rows, the rest blank
        EXPECT_TRUE(all(0xC4, [&](int, uint8_t b) { full_rows += b == 0xFF; return b == 0 || b == 0xFF; }));
        EXPECT_GE(full_rows, 1);
        EXPECT_LE(full_rows, 2);
        EXPECT_FALSE(all('A', [&](int r, uint8_t b) { return b == glyph('a')[r]; }));
        EXPECT_FALSE(all('A', [](int, uint8_t b) { return b == 0; }));
    }
}

TEST_F(VideoTest, ModeChangesClearTheScreenAndDefaults) {
    pc::setcolor(2);
    pc::setlinestyle(0, 0, 3);
    pc::settextstyle(0, 0, 2);
    pc::setviewport(5, 5, 20, 20, 0);
    pc::putpixel(0, 0, 9);
    pc::video_mut().text[3][3].ch = 'Q';
    const uint64_t gen = pc::video().generation;
    pc::closegraph();
    EXPECT_GT(pc::video().generation, gen);
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);
    EXPECT_EQ(pc::video().text[3][3].ch, ' ');
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Graphics);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(pc::getcolor(), 15);
    EXPECT_EQ(pc::video().thickness, 1);
    EXPECT_EQ(pc::video().text_size, 1);
    EXPECT_EQ(pc::video().vp_left, 0);
    EXPECT_EQ(pc::video().vp_bottom, 349);

    pc::putpixel(7, 7, 9);
    pc::cleardevice();
    EXPECT_TRUE(lit().empty());
}

}  // namespace

namespace {

// The call log: every drawing call in order with the colour it drew in, and
// nothing once recording stops.
TEST_F(VideoTest, TheCallLogHoldsEachDrawingCallInOrderWithItsColour) {
    std::vector<pc::DrawCall> log;
    pc::video_record(&log);
    pc::cleardevice();
    pc::setcolor(9);
    pc::line(1, 2, 30, 4);
    pc::putpixel(5, 6, 12);
    pc::setcolor(14);
    pc::outtextxy(7, 8, "42");
    pc::setviewport(10, 20, 30, 40, 0);
    pc::clearviewport();
    pc::setviewport(0, 0, 639, 349, 0);
    pc::video_record(nullptr);
    pc::line(0, 0, 9, 9);
    struct Want {
        pc::DrawCall::Kind kind;
        int color, x1, y1, x2, y2;
        const char* text;
    };
    const Want want[] = {{pc::DrawCall::Clear, 0, 0, 0, 0, 0, ""},
                         {pc::DrawCall::Line, 9, 1, 2, 30, 4, ""},
                         {pc::DrawCall::Pixel, 12, 5, 6, 0, 0, ""},
                         {pc::DrawCall::Text, 14, 7, 8, 0, 0, "42"},
                         {pc::DrawCall::ClearViewport, 0, 10, 20, 30, 40, ""}};
    ASSERT_EQ(log.size(), std::size(want));
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].kind, want[i].kind);
        EXPECT_EQ(log[i].color, want[i].color);
        EXPECT_EQ(log[i].x1, want[i].x1);
        EXPECT_EQ(log[i].y1, want[i].y1);
        EXPECT_EQ(log[i].x2, want[i].x2);
        EXPECT_EQ(log[i].y2, want[i].y2);
        EXPECT_EQ(log[i].text, want[i].text);
    }
}

}  // namespace

namespace {

// The rows the window sends: every row a drawing call changes lies in the
// span it leaves, and the span is no wider than the call's own rows.
TEST_F(VideoTest, ChangedRowsHoldEveryChangedRowAndNoMore) {
    struct Case {
        const char* what;
        void (*draw)();
        int top, bottom;  // the span the call leaves
        uint8_t ground = 0;  // the surface's colour before (a clear needs something to clear)
    };
    const Case cases[] = {
        {"a thin line", [] { pc::line(10, 20, 100, 40); }, 20, 40},
        {"a thick mostly horizontal line", [] { pc::setlinestyle(0, 0, 3); pc::line(100, 40, 10, 20); }, 19, 41},
        {"a thick mostly vertical line", [] { pc::setlinestyle(0, 0, 3); pc::line(50, 60, 52, 90); }, 59, 91},
        {"a thick point", [] { pc::setlinestyle(0, 0, 3); pc::line(7, 200, 7, 200); }, 199, 201},
        {"a line off the top", [] { pc::line(-10, -5, 20, 3); }, 0, 3},
        {"a line off the bottom", [] { pc::setlinestyle(0, 0, 3); pc::line(5, 340, 9, 349); }, 339, 349},
        {"a pixel in a viewport", [] { pc::setviewport(50, 60, 70, 80, 0); pc::putpixel(3, 4, 9); }, 64, 64},
        {"text of size 1", [] { pc::outtextxy(5, 100, "1234"); }, 100, 107},
        {"text of size 2", [] { pc::settextstyle(0, 0, 2); pc::outtextxy(5, 100, "AB"); }, 100, 115},
        {"text off the top", [] { pc::outtextxy(5, -3, "AB"); }, 0, 4},
        {"a cleared rectangle",
         [] { pc::setviewport(0, 200, 639, 210, 0); pc::clearviewport(); pc::setviewport(0, 0, 639, 349, 0); },
         200, 210, 5},
        {"a cleared screen", [] { pc::cleardevice(); }, 0, 349, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::setlinestyle(0, 0, 1);
        pc::settextstyle(0, 0, 1);
        pc::setviewport(0, 0, pc::kScreenW - 1, pc::kScreenH - 1, 0);
        fill(c.ground);
        pc::setcolor(14);
        uint8_t before[pc::kScreenH][pc::kScreenW];
        std::memcpy(before, pc::video().pixels, sizeof before);
        (void)pc::video_take_changed_rows();
        const uint64_t gen = pc::video().generation;
        c.draw();
        const pc::RowSpan got = pc::video_take_changed_rows();
        EXPECT_GT(pc::video().generation, gen);
        EXPECT_EQ(got.top, c.top);
        EXPECT_EQ(got.bottom, c.bottom);
        int changed = 0;
        for (int y = 0; y < pc::kScreenH; ++y) {
            if (std::memcmp(before[y], pc::video().pixels[y], pc::kScreenW) == 0) continue;
            ++changed;
            EXPECT_TRUE(y >= got.top && y <= got.bottom) << "row " << y << " changed outside the span";
        }
        EXPECT_GT(changed, 0);
        EXPECT_TRUE(pc::video_take_changed_rows().empty()) << "taking the span empties it";
    }
}

// The pointer is laid over the picture, not into it: showing it changes no
// row of the surface, but it is a change to show. The text screen is
// always taken whole, as its cursor moves without a touch.
TEST_F(VideoTest, PointerChangesNoRowsAndTheTextScreenIsTakenWhole) {
    (void)pc::video_take_changed_rows();
    const uint64_t gen = pc::video().generation;
    pc::video_touch_overlay();
    EXPECT_GT(pc::video().generation, gen);
    EXPECT_TRUE(pc::video_take_changed_rows().empty());
    pc::closegraph();
    (void)pc::video_take_changed_rows();
    const pc::RowSpan text = pc::video_take_changed_rows();
    EXPECT_EQ(text.top, 0);
    EXPECT_EQ(text.bottom, pc::kScreenH - 1);
}

}  // namespace
