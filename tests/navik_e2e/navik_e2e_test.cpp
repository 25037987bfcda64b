// navik itself in a real window on a private X server, started from another
// folder with its game folder on the command line: choose the game, select
// a sector with the mouse, drag another with the right button, and leave
// with a letter key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "data/records.h"
#include "platform/font.h"
#include "support/child.h"
#include "support/game_fixture.h"
#include "support/grid_points.h"
#include "support/xvfb.h"

namespace {

constexpr int W = 640, H = 350;

using grid::cell_px;
using grid::cell_py;
int origin_x(int X, int Y) { return 32 * X + 5 + (Y % 2 ? 16 : 0); }
int origin_y(int X, int Y) { return 20 * Y + (X % 2 ? 4 : 0); }

// A cell's label in colour; its bottom glyph row may lie under a warp line.
std::string label(const std::vector<int>& pic, int X, int Y, int color) {
    return xvfb::read_text(pic, 640, 350, origin_x(X, Y), origin_y(X, Y), 3, color, 8, 7);
}

// The colour of most of the pixels of text's glyphs at cell (X, Y), where a
// line may cross it; -1 when no colour has a third of them.
int label_color(const std::vector<int>& pic, int X, int Y, const std::string& text) {
    int lit = 0, in[16] = {};
    for (size_t k = 0; k < text.size(); ++k)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                if (!(pc::glyph8x8(uint8_t(text[k]))[row] & (0x80 >> col))) continue;
                ++lit;
                const size_t i = size_t(origin_y(X, Y) + row) * W + size_t(origin_x(X, Y) + 8 * int(k) + col);
                if (i < pic.size() && pic[i] >= 0 && pic[i] < 16) ++in[pic[i]];
            }
    const int most = int(std::max_element(in, in + 16) - in);
    return lit > 0 && 3 * in[most] >= lit ? most : -1;
}

// Captures until pred holds for the picture, up to timeout_ms.
template <class Pred>
std::vector<int> wait_for(const xvfb::Server& x, const std::string& win, int timeout_ms, Pred pred) {
    std::vector<int> pic;
    for (int t = 0; t < timeout_ms; t += 250) {
        pic = x.capture(win, W, H);
        if (!pic.empty() && pred(pic)) return pic;
        xvfb::sleep_ms(250);
    }
    return pic;
}

std::string line_at(const std::vector<int>& pic, int y, int color) {
    return xvfb::read_text(pic, W, H, 0, y, 80, color);
}

bool text_screen_has(const std::vector<int>& pic, const std::string& what) {
    return xvfb::text_screen_has(pic, W, H, what);
}

// What a navik that shows no window is doing: its exit status (-1 while it
// runs), where it waits (with its kernel stack where that can be read), the
// programs it started, whether the server answers, and the windows it has.
std::string no_window(const xvfb::Server& x, pid_t navik, int status) {
    auto text = [](const std::string& path) {
        const std::vector<uint8_t> b = fixture::read_file(path);
        std::string s(b.begin(), b.end());
        for (char& c : s)
            if (c == '\0' || c == '\n') c = ' ';
        return s;
    };
    auto ask = [&x](const std::vector<std::string>& argv) {
        std::string s = x.run(argv);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    };
    const std::string proc = "/proc/" + std::to_string(navik);
    std::ostringstream out;
    out << "exit status " << status << "; waits in " << text(proc + "/wchan")
        << " (system call " << text(proc + "/syscall") << "; stack " << text(proc + "/stack")
        << "); its programs:";
    std::istringstream kids(text(proc + "/task/" + std::to_string(navik) + "/children"));
    for (std::string kid; kids >> kid;) out << " [" << kid << " " << text("/proc/" + kid + "/cmdline") << "]";
    out << "; the server's screen: " << ask({"xdotool", "getdisplaygeometry"}) << "; windows:";
    std::istringstream ids(x.run({"xdotool", "search", "--name", "."}));
    for (std::string id; std::getline(ids, id);) out << " [" << ask({"xdotool", "getwindowname", id}) << "]";
    return out.str();
}

// A navik in a window of its own on a private X server; it is stopped at
// the end unless it ended.
struct Windowed {
    std::unique_ptr<xvfb::Server> server;
    pid_t pid = -1;
    std::string win;  // its window
    ~Windowed() { xvfb::stop(pid); }
    // Waits up to ms for navik to end; its status, -1 while it runs.
    int wait_end(int ms) {
        const int status = xvfb::wait_exit(pid, ms);
        if (status >= 0) pid = -1;
        return status;
    }
};

// Starts navik in folder with its game folder game_dir on the command line.
// A navik still waiting for its window is started once more, on a fresh
// server, and what the first one did is told; one that ended, or a second
// that shows nothing either, fails the test.
// With quick, it starts past the credits' and the start lines' pauses.
void start_navik(const std::string& game_dir, const std::string& folder, Windowed& w, bool quick) {
    std::unique_ptr<xvfb::Server>& server = w.server;
    pid_t& navik = w.pid;
    std::string& win = w.win;
    const char* bin = std::getenv("NAVIK_BIN");
    ASSERT_NE(bin, nullptr);
    const std::string lsan = child::lsan_ignoring_desktop_bus(game_dir);
    std::string first_try;
    for (int attempt = 0; attempt < 2 && win.empty(); ++attempt) {
        xvfb::stop(navik);
        server = std::make_unique<xvfb::Server>();
        ASSERT_TRUE(server->ok()) << "Xvfb did not start";
        navik = xvfb::spawn({std::string(bin) + "/navik", game_dir},
                            {"DISPLAY=" + server->display(), "NAVIK_SCALE=1", "NAVIK_ASPECT=1:1",
                             "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0",
                             std::string("NAVIK_BIN=") + bin, lsan, quick ? "NAVIK_QUICK_START=1" : "NAVIK_QUICK_START=0"},
                            folder);
        ASSERT_GT(navik, 0);
        // A deadline, not a measure: a loaded machine may take long to start it.
        win = server->find_window("navik", 30000 * (attempt + 1));
        if (!win.empty()) break;
        const int status = xvfb::wait_exit(navik, 0);
        const std::string why = no_window(*server, navik, status);
        if (status >= 0) navik = -1;  // ended and reaped: nothing left to stop
        ASSERT_EQ(status, -1) << "navik ended without a window: " << why;
        if (attempt > 0) FAIL() << "no navik window twice; the first time: " << first_try << "; then: " << why;
        first_try = why;
        std::fprintf(stderr, "navik showed no window on %s; starting it again on a fresh server: %s\n",
                     server->display().c_str(), why.c_str());
        ::testing::Test::RecordProperty("navik_started_again", why);
    }
}

// Past the credits, game 1 of the list chosen; false, with what the screen
// shows, when no list came.
::testing::AssertionResult choose_first_game(const xvfb::Server& x, const std::string& win) {
    auto pic = wait_for(x, win, 30000, [](const auto& p) { return text_screen_has(p, "Game number"); });
    if (!text_screen_has(pic, "Game number")) {
        std::string shown;
        for (int row = 0; row < 6; ++row) shown += "\n[" + xvfb::read_text(pic, W, H, 0, row * 14, 80, 7, 14) + "]";
        return ::testing::AssertionFailure() << "no game list; the screen shows:" << shown;
    }
    x.run({"xdotool", "type", "--delay", "50", "1"});
    x.run({"xdotool", "key", "Return"});
    return ::testing::AssertionSuccess();
}

// A hand's left click on cell (X, Y): the button stays down a little while;
// then the pointer keeps out of the way.
void click_cell(const xvfb::Server& x, const std::string& win, int X, int Y) {
    x.run({"xdotool", "mousemove", "--window", win, std::to_string(cell_px(X, Y)), std::to_string(cell_py(X, Y))});
    x.run({"xdotool", "mousedown", "1"});
    xvfb::sleep_ms(150);
    x.run({"xdotool", "mouseup", "1"});
    x.run({"xdotool", "mousemove", "--window", win, "630", "345"});
}

TEST(NavikWindow, InItsFolderArgumentSelectDragAndExit) {
    const std::string missing = xvfb::missing_tools();
    ASSERT_EQ(missing, "") << "scripts/deps installs what the window tests run";

    fixture::TempDir dir;
    fixture::Game g;
    g.name = "tst";
    int alpha = g.add_port(2, 0, "Alpha");
    auto& home = g.sector(100, {12, 15, 30});
    home.port = alpha;
    home.area = "Home";
    g.sector(12, {100, 40});
    g.sector(15, {100});
    g.sector(30, {100});
    g.sector(40, {12});
    g.write();
    // Started from a folder without games: the game list can only come
    // from the folder named on the command line.
    const std::string elsewhere = dir.path() + "/elsewhere";
    std::filesystem::create_directory(elsewhere);

    // The one window test that sits through the real credits and pauses.
    Windowed navik;
    start_navik(dir.path(), elsewhere, navik, false);
    if (HasFatalFailure()) return;
    const std::string& win = navik.win;
    const xvfb::Server& x = *navik.server;
    x.run({"xdotool", "windowfocus", "--sync", win});

    // After the credits, the game list; game 1 is ours.
    ASSERT_TRUE(choose_first_game(x, win));

    // The map starts at the lowest known sector, 12, at (4, 7); its warps
    // 100 and 40 stand at (6, 7) and (5, 9). The pointer keeps out of the way.
    x.run({"xdotool", "mousemove", "--window", win, "630", "345"});
    auto pic = wait_for(x, win, 20000, [&](const auto& p) { return line_at(p, 300, 14) == "Sector : 12"; });
    ASSERT_EQ(line_at(pic, 300, 14), "Sector : 12");
    EXPECT_EQ(line_at(pic, 310, 14), "Warps to 100, 40      Notes 0");
    EXPECT_EQ(xvfb::read_text(pic, W, H, 505, 36, 4, 12), "PATH");  // the menu, mouse mode
    EXPECT_EQ(xvfb::read_text(pic, W, H, 504, 66, 4, 12), "");      // no MOVE box with a mouse

    // Left click on 100: it is selected and its warps 15 and 30 appear.
    click_cell(x, win, 6, 7);
    const std::string line100 = "Sector : 100  Home   Port : Alpha   Class : 2";
    pic = wait_for(x, win, 10000, [&](const auto& p) { return line_at(p, 300, 14) == line100; });
    ASSERT_EQ(line_at(pic, 300, 14), line100);
    EXPECT_EQ(line_at(pic, 310, 14), "Warps to 12, 15, 30      Notes 0");
    // 15 went to the first neighbour position of (6, 7), (8, 7).
    EXPECT_EQ(label(pic, 8, 7, 15), "15");

    // Drag 40 from (5, 9) over 12 at (4, 7) to the empty (2, 5) with the right button.
    x.run({"xdotool", "mousemove", "--window", win, std::to_string(cell_px(5, 9)), std::to_string(cell_py(5, 9))});
    x.run({"xdotool", "mousedown", "3"});
    xvfb::sleep_ms(200);
    x.run({"xdotool", "mousemove", "--window", win, std::to_string(cell_px(4, 7)), std::to_string(cell_py(4, 7))});
    xvfb::sleep_ms(200);
    x.run({"xdotool", "mousemove", "--window", win, std::to_string(cell_px(2, 5)), std::to_string(cell_py(2, 5))});
    xvfb::sleep_ms(200);
    x.run({"xdotool", "mouseup", "3"});
    x.run({"xdotool", "mousemove", "--window", win, "630", "345"});
    pic = wait_for(x, win, 10000, [&](const auto& p) {
        return label(p, 2, 5, 15) == "40";
    });
    EXPECT_EQ(label(pic, 2, 5, 15), "40");
    if (const char* d = std::getenv("NAVIK_E2E_SHOTS")) x.save_png(win, W, H, std::string(d) + "/navik_e2e_drag.png");
    for (int c : {9, 10, 15})
        EXPECT_EQ(label(pic, 5, 9, c), "") << c;
    // Its line to 12 now runs from the new place, in light blue.
    const int mx = (origin_x(2, 5) + 11 + origin_x(4, 7) + 11) / 2, my = (origin_y(2, 5) + 8 + origin_y(4, 7) + 8) / 2;
    EXPECT_EQ(pic.empty() ? -1 : pic[size_t(my) * W + mx], 9);
    // The selection is unchanged.
    EXPECT_EQ(line_at(pic, 300, 14), line100);

    // The letter key of EXIT ends navik with status 0.
    x.run({"xdotool", "key", "x"});
    EXPECT_EQ(navik.wait_end(10000), 0);
    // The game chosen in the list is left in Gamename.
    auto name = fixture::read_file("Gamename");
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(std::string(name.begin(), name.begin() + 3), "tst");
}

// Play and map at once: while the map is shown, the capture tool records
// sector 30 in place in the sector file; when selecting 100 places 30, it
// shows as a known sector.
TEST(NavikWindow, ASectorRecordedWhileTheMapIsShownIsKnownWhenPlaced) {
    const std::string missing = xvfb::missing_tools();
    ASSERT_EQ(missing, "") << "scripts/deps installs what the window tests run";

    fixture::TempDir dir;
    fixture::Game g;
    g.name = "tst";
    g.sector(12, {100, 40});
    g.sector(100, {12, 15, 30});
    g.sector(15, {100});
    g.sector(40, {12});
    g.write();

    Windowed navik;
    start_navik(dir.path(), dir.path(), navik, true);
    if (HasFatalFailure()) return;
    const std::string& win = navik.win;
    const xvfb::Server& x = *navik.server;
    x.run({"xdotool", "windowfocus", "--sync", win});
    ASSERT_TRUE(choose_first_game(x, win));
    x.run({"xdotool", "mousemove", "--window", win, "630", "345"});
    auto pic = wait_for(x, win, 20000, [&](const auto& p) { return line_at(p, 300, 14) == "Sector : 12"; });
    ASSERT_EQ(line_at(pic, 300, 14), "Sector : 12");

    game::sec r{};
    r.Warp_to[0] = 100;
    uint8_t b[game::kSecBytes];
    game::encode_sec(r, b);
    FILE* f = std::fopen("tst.sec", "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, game::sector_offset(30), SEEK_SET);
    std::fwrite(b, 1, sizeof b, f);
    std::fclose(f);

    click_cell(x, win, 6, 7);
    pic = wait_for(x, win, 10000, [&](const auto& p) { return line_at(p, 300, 14) == "Sector : 100"; });
    ASSERT_EQ(line_at(pic, 300, 14), "Sector : 100");
    // 15 took (8, 7) and 30 (7, 9), where the line from 100 crosses its
    // label: white, a known sector whose warps are all on the map, not the
    // light red of an unknown one.
    EXPECT_EQ(label(pic, 8, 7, 15), "15");
    EXPECT_EQ(label_color(pic, 7, 9, "30"), 15);

    x.run({"xdotool", "key", "x"});
    EXPECT_EQ(navik.wait_end(10000), 0);
}

}  // namespace
