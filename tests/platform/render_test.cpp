// The picture the backends show: palette, text screen, the mouse pointer over
// the picture, and PNG files that read back as written.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/script/script_run.h"
#include "platform/video.h"
#include "support/png_read.h"
#include "support/game_fixture.h"
#include "support/probe_drawing.h"
#include "support/temp_dir.h"

namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { pc::reset_machine(); }
    void TearDown() override { pc::reset_machine(); }
    scratch::TempDir dir;  // pictures are written here, never into the build folder
    static void graphics() {
        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
    }
};

uint32_t rgb_at(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t i = (size_t(y) * pc::kScreenW + size_t(x)) * 3;
    return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
}

const uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                           0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                           0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST_F(RenderTest, GraphicsPixelsGoThroughTheEgaPalette) {
    graphics();
    for (int c = 0; c < 16; ++c) pc::putpixel(c, 0, c);
    std::vector<uint8_t> rgb;
    pc::render_rgb(rgb, false);
    ASSERT_EQ(rgb.size(), size_t(640) * 350 * 3);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(rgb_at(rgb, c, 0), kEga[c]) << c;
        const pc::Rgb p = pc::kEgaPalette[c];
        EXPECT_EQ(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b, kEga[c]) << c;
    }
    EXPECT_EQ(rgb_at(rgb, 639, 349), 0u);
}

TEST_F(RenderTest, TextCellsShowTheir8x14GlyphInTheAttributeColours) {
    pc::video_mut().text[2][5] = pc::TextCell{'H', 0x1E};  // yellow on blue
    pc::con_gotoxy(1, 25);  // keep the cursor away from the cell
    std::vector<uint8_t> rgb;
    pc::render_rgb(rgb, false);
    const uint8_t* g = pc::glyph8x14('H');
    int on = 0;
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool set = g[r] & (0x80 >> c);
            on += set;
            ASSERT_EQ(rgb_at(rgb, 40 + c, 28 + r), set ? kEga[14] : kEga[1]) << c << "," << r;
        }
    EXPECT_GT(on, 10);
    EXPECT_EQ(rgb_at(rgb, 39, 28), 0u);
    EXPECT_EQ(rgb_at(rgb, 48, 42), 0u);

    // The text cursor is a steady underline in the last two rows of its cell.
    EXPECT_EQ(rgb_at(rgb, 3, 24 * 14 + 13), kEga[7]);
    EXPECT_EQ(rgb_at(rgb, 3, 24 * 14 + 11), 0u);
}

TEST_F(RenderTest, PointerIsLaidOverThePictureOnlyWhenShown) {
    graphics();
    for (auto& row : pc::video_mut().pixels) std::memset(row, 2, sizeof row);
    std::vector<uint8_t> bare, with;
    pc::render_rgb(bare, true);
    probe::show_pointer_at(100, 200);
    ASSERT_TRUE(pc::mouse_pointer_visible());
    const uint64_t gen = pc::video().generation;
    pc::render_rgb(with, true);
    EXPECT_EQ(pc::video().generation, gen);  // rendering changes nothing
    EXPECT_EQ(rgb_at(with, 100, 200), kEga[0]);   // the tip is outline
    EXPECT_EQ(rgb_at(with, 101, 203), kEga[15]);  // the body is white
    EXPECT_EQ(rgb_at(with, 99, 200), kEga[2]);
    EXPECT_EQ(rgb_at(with, 100, 199), kEga[2]);
    int changed = 0;
    for (size_t i = 0; i < with.size(); i += 3) changed += with[i] != bare[i];
    EXPECT_GT(changed, 30);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pc::getpixel(x, y), 2);

    std::vector<uint8_t> without;
    pc::render_rgb(without, false);
    EXPECT_EQ(without, bare);

    // Near the bottom right corner only the part on the screen is drawn.
    pc::mouse_hw_set(637, 347, 0);
    pc::render_rgb(with, true);
    EXPECT_EQ(rgb_at(with, 637, 347), kEga[0]);
    EXPECT_EQ(rgb_at(with, 638, 349), kEga[15]);

    pc::MouseRegs r;
    r.ax = 2;  // hide
    pc::int33(r);
    pc::render_rgb(with, true);
    EXPECT_EQ(with, bare);
}

TEST_F(RenderTest, PngReadsBackAsWrittenAndBadPathsFail) {
    std::vector<uint8_t> rgb(7 * 3 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37);
    const std::string path = "roundtrip.png";
    ASSERT_TRUE(pc::write_png(path.c_str(), rgb.data(), 7, 3));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(path, back, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, rgb);
    std::remove(path.c_str());

    EXPECT_FALSE(pc::write_png("no-such-folder/x.png", rgb.data(), 7, 3));
    EXPECT_FALSE(pc::write_png(path.c_str(), rgb.data(), 0, 3));
    EXPECT_FALSE(pc::screenshot_png("no-such-folder/x.png"));
}

// F12's name is the lowest free number, gaps first; none when all are taken.
TEST(ScreenshotName, FirstFreeNumberFillsGapsAndNoneWhenAllTaken) {
    struct Case {
        std::vector<int> taken;
        const char* next;
    };
    std::vector<int> all(1000);
    for (int n = 0; n < 1000; ++n) all[size_t(n)] = n;
    const Case cases[] = {
        {{}, "navik000.png"},          {{0, 1}, "navik002.png"}, {{0, 2, 3}, "navik001.png"},
        {{1, 2}, "navik000.png"},      {{7}, "navik000.png"},    {std::vector<int>(all.begin(), all.end() - 1), "navik999.png"},
        {all, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taken.size()) + " taken, expecting " + c.next);
        std::vector<std::string> asked;
        const std::string name = pc::next_screenshot_name([&](const char* n) {
            asked.push_back(n);
            for (int t : c.taken) {
                char own[16];
                std::snprintf(own, sizeof own, "navik%03d.png", t);
                if (std::strcmp(n, own) == 0) return true;
            }
            return false;
        });
        EXPECT_EQ(name, c.next);
        EXPECT_EQ(asked.size(), name.empty() ? 1000u : size_t(std::stoi(name.substr(5, 3)) + 1));
    }
}

// The 4:3 shot is the screen with its rows repeated by the scaling rule
// (640 x 480); the square one is the screen as it is.
TEST_F(RenderTest, ShotAsShownRepeatsRowsTo4x3OrKeepsTheScreen) {
    graphics();
    for (int y = 0; y < pc::kScreenH; ++y) pc::putpixel(y % pc::kScreenW, y, y % 15 + 1);
    std::vector<uint8_t> screen;
    pc::render_rgb(screen, true);
    const size_t row_bytes = size_t(pc::kScreenW) * 3;
    const std::vector<int> rows = pc::nearest(pc::kScreenH, 480);
    ASSERT_EQ(rows.size(), 480u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), pc::kScreenH - 1);
    for (bool tall : {true, false}) {
        SCOPED_TRACE(tall ? "4:3" : "1:1");
        ASSERT_TRUE(pc::screenshot_as_shown("shot.png", tall));
        std::vector<uint8_t> shot;
        int w = 0, h = 0;
        ASSERT_TRUE(read_png("shot.png", shot, w, h));
        EXPECT_EQ(w, pc::kScreenW);
        ASSERT_EQ(h, tall ? 480 : pc::kScreenH);
        for (int y = 0; y < h; ++y) {
            const int src = tall ? rows[size_t(y)] : y;
            ASSERT_EQ(0, std::memcmp(&shot[row_bytes * size_t(y)], &screen[row_bytes * size_t(src)], row_bytes))
                << "row " << y;
        }
    }
}

#ifndef _WIN32  // links need privileges on Windows
// A picture in a folder of its own is written whole: a link at its name is
// replaced, not written through, and a failed write leaves the old picture.
TEST_F(RenderTest, PngReplacesALinkAndAFailedWriteKeepsTheOldPicture) {
    std::vector<uint8_t> rgb(4 * 2 * 3, 200);
    ASSERT_EQ(mkdir("shots", 0755), 0);
    fixture::write_file("outside.txt", {'k', 'e', 'e', 'p'});
    ASSERT_EQ(symlink("../outside.txt", "shots/a.png"), 0);
    ASSERT_TRUE(pc::write_png("shots/a.png", rgb.data(), 4, 2));
    EXPECT_EQ(fixture::read_file("outside.txt"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    struct stat st;
    ASSERT_EQ(lstat("shots/a.png", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const std::vector<uint8_t> first = fixture::read_file("shots/a.png");

    pc::dos_set_write_hook([](pc::WriteStep step) { return step != pc::WriteStep::Rename; });
    std::vector<uint8_t> other(4 * 2 * 3, 7);
    EXPECT_FALSE(pc::write_png("shots/a.png", other.data(), 4, 2));
    pc::dos_set_write_hook(nullptr);
    EXPECT_EQ(fixture::read_file("shots/a.png"), first);
    EXPECT_EQ(std::filesystem::directory_iterator("shots")->path().filename(), "a.png");  // no leftover
}
#endif  // links

// A drawing with every colour in both line widths, text at both sizes, a box,
// console text and an echoed line, photographed by the scripted machine.
int test_drawing() {
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    for (int c = 1; c < 16; ++c) {
        pc::setcolor(c);
        pc::setlinestyle(0, 0, 1);
        pc::line(10, 10 + c * 14, 200, 20 + c * 14);
        pc::setlinestyle(0, 0, 3);
        pc::line(220, 20 + c * 14, 410, 10 + c * 14);
        pc::line(420 + c * 4, 230, 420 + c * 4, 240);
    }
    pc::setcolor(15);
    pc::outtextxy(430, 20, "Size 1: 0123456789");
    pc::settextstyle(0, 0, 2);
    pc::setcolor(14);
    pc::outtextxy(430, 40, "Size 2");
    pc::settextstyle(0, 0, 1);
    pc::setcolor(11);
    pc::setlinestyle(0, 0, 3);
    pc::line(430, 80, 620, 80);
    pc::line(430, 80, 430, 200);
    pc::line(620, 80, 620, 200);
    pc::line(430, 200, 620, 200);
    pc::setcolor(13);
    pc::outtextxy(470, 136, "A box");
    pc::line(525, 170, 525, 170);  // a thick point
    probe::show_pointer();
    pc::con_gotoxy(1, 23);
    pc::con_write("Console text in graphics mode, row 23\nName: ");
    char name[9];
    pc::con_getline(name, 8);
    while (pc::bios_key_read() != pc::key::Enter) {
    }
    return 0;
}

TEST_F(RenderTest, TestDrawingPhotographsAsDrawn) {
    pc::script::RunOptions o;
    o.script_text = "type navik\nkey enter\nmouse 560 110\n+100 shot drawing.png\nkey enter\n";
    const pc::script::RunResult run = pc::script::run_scripted(test_drawing, o);
    ASSERT_EQ(run.end, pc::script::RunEnd::ProgramEnded) << run.message;

    const std::string path = "drawing.png";
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(path, rgb, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 350);

    EXPECT_EQ(rgb_at(rgb, 10, 24), kEga[1]);     // start of the blue thin line
    EXPECT_EQ(rgb_at(rgb, 10, 23), 0u);
    EXPECT_EQ(rgb_at(rgb, 200, 230), kEga[15]);  // end of the white thin line
    EXPECT_EQ(rgb_at(rgb, 220, 229), kEga[15]);  // white thick line, its three rows
    EXPECT_EQ(rgb_at(rgb, 220, 231), kEga[15]);
    EXPECT_EQ(rgb_at(rgb, 220, 232), 0u);
    EXPECT_EQ(rgb_at(rgb, 430, 81), kEga[11]);   // box corner, thick
    EXPECT_EQ(rgb_at(rgb, 620, 200), kEga[11]);
    EXPECT_EQ(rgb_at(rgb, 526, 171), kEga[13]);  // the point is a 3 x 3 block
    EXPECT_EQ(rgb_at(rgb, 524, 169), kEga[13]);
    EXPECT_EQ(rgb_at(rgb, 527, 170), 0u);
    EXPECT_EQ(rgb_at(rgb, 560, 110), kEga[0]);   // pointer tip outline...
    EXPECT_EQ(rgb_at(rgb, 561, 114), kEga[15]);  // ...and white body
    // Size 2 doubles every font pixel: compare two font rows of 'S'.
    const uint8_t* s = pc::glyph8x8('S');
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const uint32_t want = (s[r] & (0x80 >> c)) ? kEga[14] : 0u;
            ASSERT_EQ(rgb_at(rgb, 430 + 2 * c + 1, 40 + 2 * r + 1), want) << c << "," << r;
        }
    // Console text sits in its 8 x 14 cell (0-based cells here): the 'C' at
    // (0, 22), and the echoed 'k' of "Name: navik" at (10, 23).
    struct Cell { int col, row; char ch; };
    for (const Cell& cell : {Cell{0, 22, 'C'}, Cell{10, 23, 'k'}}) {
        const uint8_t* cg = pc::glyph8x14(uint8_t(cell.ch));
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ(rgb_at(rgb, cell.col * 8 + c, cell.row * 14 + r),
                          (cg[r] & (0x80 >> c)) ? kEga[7] : 0u) << cell.ch;
    }
}

}  // namespace
