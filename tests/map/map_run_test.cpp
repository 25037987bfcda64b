// The map in a whole run of navik: the start layout, then selecting a
// neighbour grows the map around it and shows the old selection in blue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"

#include "data/startup.h"
#include "map/geometry.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/font.h"
#include "platform/program.h"
#include "platform/script/script_run.h"
#include "support/game_fixture.h"
#include "support/glyph_reader.h"
#include "support/grid_points.h"
#include "support/png_read.h"
#include "support/surface.h"
#include "ui/mouse.h"

namespace {

pc::script::RunResult run(const std::string& script) {
    pc::reset_machine();
    navik::reset_program_state();
    pc::script::RunOptions o;
    o.script_text = script;
    o.mouse = 2;
    return pc::script::run_scripted(navik::main, o);
}

using grid::along;

TEST(MapRun, StartMapThenGrowAroundTheClickedSector) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(10, {12, 15});  // the lowest known sector starts the map
    g.sector(12, {10, 13, 777});
    g.sector(13, {12});
    g.sector(15, {10});
    g.write();

    // Sector 12 stands at (6, 7): its label starts at (213, 140).
    const std::string start = "+9000 type 1\nkey enter\n+5000 wait 0\n";
    auto r = run(start);
    ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
    EXPECT_STREQ(navik::check_model(), "");
    EXPECT_EQ(navik::Display[4][7], 10);
    EXPECT_EQ(navik::Display[6][7], 12);
    EXPECT_EQ(navik::Display[5][9], 15);
    EXPECT_EQ(navik::L_Count, 3);
    EXPECT_EQ(along(4, 7, 6, 7, 0.5), 14);  // 10 is selected
    EXPECT_TRUE(surface::text_at(149, 140, "10", 15));

    r = run(start + "click left 216 143\n+2000 wait 0\n");
    ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
    EXPECT_STREQ(navik::check_model(), "");
    EXPECT_EQ(navik::Highlighted2, 12);
    EXPECT_EQ(navik::Display[8][7], 13);
    EXPECT_EQ(navik::Display[7][9], 1777);
    EXPECT_EQ(navik::L_Count, 4);
    EXPECT_EQ(along(4, 7, 5, 9, 0.5), 9);   // the old selection's line, now blue
    EXPECT_EQ(along(6, 7, 8, 7, 0.5), 14);  // the new one's, yellow
}

// The record of a known sector with these warps, as the capture tool writes it.
std::vector<uint8_t> known_record(std::vector<int> warps) {
    game::sec r{};
    for (size_t i = 0; i < warps.size() && i < 6; ++i) r.Warp_to[i] = int16_t(warps[i]);
    std::vector<uint8_t> b(game::kSecBytes);
    game::encode_sec(r, b.data());
    return b;
}

void write_at(const char* name, long at, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(name, "r+b");
    ASSERT_NE(f, nullptr) << name;
    std::fseek(f, at, SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// What the capture tool does to the game's files while navik shows the map,
// between the start map (10 selected) and the selection of 12 (which places
// 13 and 777): each change shows in what that selection draws, read back
// from its screenshot.
TEST(MapRun, ASelectionShowsTheGameFilesAsTheyAreThen) {
    struct Case {
        const char* what;
        int sector_records;            // the sector file's records when navik starts
        std::function<void()> change;  // made while the start map is shown
        int sector;                    // 13 or 777: the cell looked at
        int color;                     // its label's colour: 15 known, 12 unknown
        std::string note;              // the note line of 12
        std::string port = "Alpha";    // the name of 12's port on its information line
    };
    const auto sec_file = [](const std::vector<int>& warps_of_777) {
        fixture::Game g;
        g.sector(10, {12, 15});
        auto& twelve = g.sector(12, {10, 13, 777});
        twelve.notes = {1};
        twelve.port = g.add_port(2, 0, "Alpha");
        g.sector(13, {12});
        g.sector(15, {10});
        if (!warps_of_777.empty()) g.sector(777, warps_of_777);
        g.notes[1] = "old note";
        return g;
    };
    const Case cases[] = {
        {"nothing changed", 1001, [] {}, 777, 12, "old note"},
        {"sector 777 recorded in place", 1001,
         [] { write_at("tst.sec", game::sector_offset(777), known_record({12})); }, 777, 15, "old note"},
        {"sector 777 appended to a sector file that ended before it", 777,
         [] {
             FILE* f = std::fopen("tst.sec", "ab");
             ASSERT_NE(f, nullptr);
             std::fwrite(known_record({12}).data(), 1, game::kSecBytes, f);
             std::fclose(f);
         },
         777, 15, "old note"},
        {"a sector file with 777 renamed into place", 1001,
         [&] {
             fixture::Game g = sec_file({12});
             g.name = "new";
             g.write();
             std::filesystem::rename("new.sec", "tst.sec");
         },
         777, 15, "old note"},
        {"the note rewritten in place", 1001,
         [] {
             const std::string text = "new note";
             write_at("tst.not", game::note_offset(1), std::vector<uint8_t>(text.begin(), text.end()));
         },
         777, 12, "new note"},
        {"the port's record rewritten in place", 1001,
         [] {
             game::port p{2, 0, "Omega"};
             std::vector<uint8_t> b(game::kPortBytes);
             game::encode_port(p, b.data());
             write_at("tst.prt", game::port_offset(1), b);
         },
         777, 12, "old note", "Omega"},
        {"the sector file cut short before sector 13", 1001,
         [] { std::filesystem::resize_file("tst.sec", game::sector_offset(13)); }, 13, 12, "old note"},
        {"the sector file removed", 1001, [] { std::filesystem::remove("tst.sec"); }, 13, 12, "old note"},
        {"the notes file removed", 1001, [] { std::filesystem::remove("tst.not"); }, 13, 15, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        fixture::Game g = sec_file({});
        g.sector_records = c.sector_records;
        g.write();
        pc::reset_machine();
        navik::reset_program_state();
        pc::script::RunOptions o;
        // 12 stands at (6, 7): its label starts at (213, 140).
        o.script_text = "+9000 type 1\nkey enter\n+5000 shot before.png\n"
                        "+1000 click left 216 143\n+2000 shot after.png\n";
        o.calls.push_back({14500, c.change});
        const pc::script::RunResult r = pc::script::run_scripted(navik::main, o);
        ASSERT_EQ(r.end, pc::script::RunEnd::ScriptUsedUp) << r.message;
        ASSERT_EQ(pc::script::last_run_shots().size(), 2u);

        std::vector<uint8_t> before, after;
        int w = 0, h = 0;
        ASSERT_TRUE(read_png("./before.png", before, w, h));
        ASSERT_TRUE(read_png("./after.png", after, w, h));
        const auto text = [&](const std::vector<uint8_t>& pic, int x, int y, int n, int color) {
            return glyphs::read([&](int px, int py) { return ega_at(pic, w, px, py) == color; }, x, y, n);
        };
        // A warp line may cross a label: its colour is the one most of the
        // label's glyph pixels have, if that is at least a third of them.
        const auto label_color = [&](const std::vector<uint8_t>& pic, int X, int Y, int sector) {
            const std::string label = std::to_string(sector);
            int lit = 0, in[16] = {};
            for (size_t k = 0; k < label.size(); ++k)
                for (int row = 0; row < 8; ++row)
                    for (int col = 0; col < 8; ++col) {
                        if (!(pc::glyph8x8(uint8_t(label[k]))[row] & (0x80 >> col))) continue;
                        ++lit;
                        const int e = ega_at(pic, w, navik::text_origin_x(X, Y) + 8 * int(k) + col,
                                                      navik::text_origin_y(X, Y) + row);
                        if (e >= 0) ++in[e];
                    }
            const int most = int(std::max_element(in, in + 16) - in);
            return 3 * in[most] >= lit ? most : -1;
        };
        EXPECT_EQ(label_color(before, 6, 7, 12), 10);  // light green: it warps off the grid
        EXPECT_EQ(text(before, 0, 320, 20, 14), "");
        if (c.sector == 13) EXPECT_EQ(label_color(after, 8, 7, 13), c.color);
        else EXPECT_EQ(label_color(after, 7, 9, 777), c.color);
        EXPECT_EQ(text(after, 0, 320, 20, 14), c.note);
        const std::string info = text(after, 0, 300, 80, 14);
        EXPECT_NE(info.find("Port : " + c.port + " "), std::string::npos) << info;
    }
}

}  // namespace
