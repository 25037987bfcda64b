// The demo game generator: the same seed gives the same bytes, and every
// game it writes is consistent and readable by the game's own readers.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "data/marks.h"
#include "data/records.h"
#include "platform/dosfile.h"
#include "routes/graph.h"
#include "support/game_fixture.h"

namespace {

// Runs the generator as a separate process in a temporary folder, then judges only its exit status
// and the files it left there. Most of the weight lies in one checker that reads a whole game
// back, cross-checks sectors, ports, notes, planets, path and text pages against each other, and
// returns counts. The full, small and stress tests hold those counts to their own limits, so rules
// common to the three sit in the checker and sizes in the tests. The remaining tests compare raw
// bytes, try bad arguments, and follow routes through the graph built from the files.
const char* const kExts[] = {".sec", ".prt", ".not", ".plt", ".pth", ".shp", ".trd", ".cfg"};

// Runs through the shell, so args is split at spaces and the output is thrown away. The result is
// what std::system returns, not a plain exit code, so callers compare it only with 0. The files
// land in the current folder, which a test must set first.
int demogen(const std::string& args) {
    const char* bin = std::getenv("NAVIK_BIN");
    EXPECT_NE(bin, nullptr);
    std::string cmd = std::string(bin ? bin : ".") + "/demogen " + args + " > /dev/null 2>&1";
    return std::system(cmd.c_str());
}

std::vector<uint8_t> file_in(const std::string& dir, const std::string& name) {
    return fixture::read_file(dir + "/" + name);
}

TEST(Demogen, TheSameSeedGivesTheSameBytes) {
    fixture::TempDir dir;
    for (const char* sub : {"a", "b", "c"}) std::filesystem::create_directory(sub);
    ASSERT_EQ(demogen("--name g --seed 7"), 0);
    std::filesystem::current_path(dir.path() + "/a");
    ASSERT_EQ(demogen("--name g --seed 7"), 0);
    std::filesystem::current_path(dir.path() + "/b");
    // Another seed, and the options in the other order, which must be accepted too.
    ASSERT_EQ(demogen("--seed 8 --name g"), 0);
    std::filesystem::current_path(dir.path());
    for (const char* e : kExts) {
        std::string f = std::string("g") + e;
        auto here = fixture::read_file(f);
        // Two empty results would compare equal below, so the file must first be shown to hold
        // something.
        EXPECT_FALSE(here.empty()) << f;
        EXPECT_EQ(here, file_in("a", f)) << f;
    }
    EXPECT_NE(fixture::read_file("g.sec"), file_in("b", "g.sec"));
    // The name fills a fixed field of eight bytes, padded with zeros. That fits the refusal of the
    // eight-character name toolong8 in the next test: seven characters still leave room for a
    // zero.
    EXPECT_EQ(fixture::read_file("Gamename"), (std::vector<uint8_t>{'g', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Demogen, RefusesBadCommandLines) {
    fixture::TempDir dir;
    for (const char* args : {"--name ../x --seed 1", "--name toolong8 --seed 1", "--seed x",
                             "--name", "--colour red"})
        EXPECT_NE(demogen(args), 0) << args;
    // A refused command line must stop before the first file is written, not merely end with an
    // error.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Filled by check_game and judged by its callers. one_way and unknown_targets count warps, not
// sectors, so one sector can add several; long_notes counts notes, many_notes counts sectors.
struct Stats {
    int known = 0, one_way = 0, stardocks = 0, zeros = 0, busted = 0, ports = 0;
    int long_notes = 0, many_notes = 0, unknown_targets = 0, planets = 0;
};

// Reads the game back with the game's readers and checks what holds it together.
Stats check_game(const std::string& name, int size) {
    Stats st;
    pc::DosFile* sec = pc::dos_fopen((name + ".sec").c_str(), "rb");
    pc::DosFile* prt = pc::dos_fopen((name + ".prt").c_str(), "rb");
    pc::DosFile* notf = pc::dos_fopen((name + ".not").c_str(), "rb");
    EXPECT_TRUE(sec && prt && notf);
    // The ASSERT macros work only in functions returning void, so this one leaves by hand. The
    // counts are then all zero, which fails the callers' minimums as well.
    if (!sec || !prt || !notf) return st;
    // Record 0 and sectors 1 to 1000 are all present even in a small game; size limits only which
    // of them may be filled.
    EXPECT_EQ(fixture::read_file(name + ".sec").size(), 1001u * 65);

    game::sec s[1001];
    for (int n = 0; n <= 1000; ++n) EXPECT_TRUE(game::read_sec(sec, n, s[n])) << n;
    EXPECT_EQ(s[0].Warp_to[0], 0);
    auto prt_bytes = fixture::read_file(name + ".prt");
    int count = game::get_i16(prt_bytes.data());
    // The file must end exactly where a port numbered count + 1 would begin.
    EXPECT_EQ(prt_bytes.size(), size_t(game::port_offset(count + 1)));
    std::set<int> port_used;
    for (int n = 1; n <= 1000; ++n) {
        const game::sec& r = s[n];
        // Checked before unexplored sectors are skipped, because such a sector may still show a
        // port. No port number may appear twice here, and the port loop further down wants each
        // number seen, so ports and the sectors holding them pair off one to one.
        if (r.Ports[0] != 0) {
            EXPECT_TRUE(r.Ports[0] >= 1 && r.Ports[0] <= count) << n;
            EXPECT_TRUE(port_used.insert(r.Ports[0]).second) << "port twice " << r.Ports[0];
            EXPECT_LE(n, size);
        }
        // No first warp means unexplored: such a sector may carry no notes and is left out of the
        // counts below.
        if (r.Warp_to[0] == 0) {
            EXPECT_EQ(r.Notes[0], 0) << n;
            continue;
        }
        ++st.known;
        EXPECT_LE(n, size);
        int w = 0;
        for (; w < 6 && r.Warp_to[w] != 0; ++w) {
            int t = r.Warp_to[w];
            EXPECT_TRUE(t >= 1 && t <= size && t != n) << n << "->" << t;
            // EXPECT does not stop the run, so a bad target has to be skipped before it is used as
            // an index into s.
            if (t < 1 || t > 1000) continue;
            bool back = false;
            // If 5 warps to 9 and 9 has warps but none to 5, one_way grows by one. If 9 has no
            // warps at all, unknown_targets grows instead.
            for (int v : s[t].Warp_to) back |= v == n;
            // An unexplored target shows no warps, so only known ones tell.
            if (s[t].Warp_to[0] == 0) ++st.unknown_targets;
            else if (!back) ++st.one_way;
        }
        EXPECT_GE(w, 1);
        int notes = 0;
        for (; notes < 8 && r.Notes[notes] != 0; ++notes) {
            char text[game::kNoteBytes];
            EXPECT_TRUE(game::read_note(notf, r.Notes[notes], text)) << n;
            EXPECT_GT(std::strlen(text), 0u) << n;
            if (std::strlen(text) > 80) ++st.long_notes;
        }
        if (notes > 3) ++st.many_notes;
        if (r.Planets[0] != 0) ++st.planets;
    }
    for (int k = 1; k <= count; ++k) {
        game::port p;
        EXPECT_TRUE(game::read_port(prt, k, p)) << k;
        EXPECT_TRUE(p.Class >= 0 && p.Class <= 9) << k;
        EXPECT_GT(std::strlen(p.Name), 0u) << k;
        EXPECT_TRUE(port_used.count(k)) << "port in no sector " << k;
        st.stardocks += p.Class == 9;
        st.zeros += p.Class == 0;
        st.busted += p.Bust != 0;
        // Other ports may lie in unexplored sectors, but the one of class 9 must be in a sector
        // with warps.
        if (p.Class == 9) {
            bool in_known = false;
            for (int n = 1; n <= 1000; ++n) in_known |= s[n].Ports[0] == k && s[n].Warp_to[0] != 0;
            EXPECT_TRUE(in_known);
        }
    }
    st.ports = count;

    // The path runs along warps through known sectors.
    auto pth = fixture::read_file(name + ".pth");
    EXPECT_EQ(pth.size(), 200u);
    int prev = 0, steps = 0;
    // The 200 bytes are 100 numbers of 16 bits, and the first zero ends the path.
    for (size_t i = 0; i + 1 < pth.size(); i += 2) {
        int v = game::get_i16(&pth[i]);
        if (v == 0) break;
        EXPECT_TRUE(v >= 1 && v <= 1000 && s[v].Warp_to[0] != 0) << v;
        // The first sector has none before it to be linked from. It still counts as a step, so the
        // minimum of five steps means at least four warps.
        if (prev) {
            bool linked = false;
            for (int t : s[prev].Warp_to) linked |= t == v;
            EXPECT_TRUE(linked) << prev << "->" << v;
        }
        prev = v;
        ++steps;
    }
    EXPECT_GE(steps, 5);

    // Planets: the count covers every record, and each lies where its sector says.
    auto plt = fixture::read_file(name + ".plt");
    // The stored count includes record 0, which is no planet. With a count of 4 the file holds
    // records 0 to 3, the planets are 1 to 3, and st.planets must come to 3.
    int pl = game::get_i16(plt.data());
    EXPECT_EQ(plt.size(), size_t(2 + pl * game::kPlanetBytes));
    for (int k = 1; k < pl; ++k) {
        int at = game::get_i16(&plt[size_t(2 + k * game::kPlanetBytes)]);
        // The sector must name the planet back, so two planets cannot claim the same sector.
        EXPECT_TRUE(at >= 1 && at <= 1000 && s[at].Planets[0] == k) << k;
        EXPECT_NE(plt[size_t(2 + k * game::kPlanetBytes + 2)], 0) << "planet name " << k;
    }
    EXPECT_EQ(st.planets, pl - 1);
    // One planet uses all 21 lines, the last to its 79th character; one has none.
    int full = 0, bare = 0;
    for (int k = 1; k < pl; ++k) {
        game::planet p;
        game::decode_planet(&plt[size_t(game::planet_offset(int16_t(k)))], p);
        int lines = 0;
        for (const auto& line : p.Line) lines += line[0] != 0;
        full += std::strlen(p.Line[game::kPlanetLines - 1]) == 79;
        bare += lines == 0;
    }
    EXPECT_EQ(full, 1);
    EXPECT_EQ(bare, 1);

    // The ship pages show every way a text ends: each file holds records past
    // the end of its text (the version file a piece shorter than a record),
    // and every whole record keeps its terminator.
    struct Page {
        const char* ext;
        game::TextKind kind;
    };
    for (const Page& page : {Page{".shp", game::TextKind::Ship}, Page{".trd", game::TextKind::Standings},
                             Page{".cfg", game::TextKind::Version}}) {
        SCOPED_TRACE(page.ext);
        auto b = fixture::read_file(name + page.ext);
        // Whole records only; a shorter piece at the end is dropped by the division.
        const size_t records = b.size() / 80;
        for (size_t r = 0; r < records; ++r) EXPECT_EQ(b[r * 80 + 79], 0) << "record " << r;
        pc::DosFile* f = pc::dos_fopen((name + page.ext).c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (!f) continue;
        // The reader draws on f line by line, so f stays open until the loop is done.
        game::TextLines text(f, page.kind);
        char line[game::kTextRecordBytes];
        size_t lines = 0;
        bool blank = false, spaced = false, commands = false;
        while (text.next(line)) {
            ++lines;
            blank |= line[0] == 0;
            spaced |= line[0] == ' ';
            commands |= strncasecmp(line, "comma", 5) == 0;
        }
        pc::dos_fclose(f);
        EXPECT_GE(lines, 5u);
        switch (page.kind) {
        case game::TextKind::Ship:
            // Ended by a byte of 128 or more, a record before the last.
            EXPECT_EQ(lines + 2, records);
            // With 10 records, 8 are lines, record 8 at byte 640 ends the text, and record 9 lies
            // beyond it.
            EXPECT_GE(b[lines * 80], 128);
            EXPECT_TRUE(spaced);
            break;
        case game::TextKind::Standings:
            // The first blank of the closing pair is a line; one record follows the pair.
            EXPECT_EQ(lines + 2, records);
            EXPECT_TRUE(blank);
            // With 10 records, 8 are lines: record 7 at byte 560 is the blank that is still
            // returned, record 8 at byte 640 is the blank that ends the text.
            EXPECT_EQ(b[(lines - 1) * 80], 0);
            EXPECT_EQ(b[lines * 80], 0);
            break;
        case game::TextKind::Version:
            // Nothing marks the end here: each whole record is a line, and the reader must stop at
            // the short piece without returning it.
            EXPECT_EQ(lines, records);
            EXPECT_NE(b.size() % 80, 0u);
            EXPECT_TRUE(blank);
            EXPECT_TRUE(commands);
            break;
        }
    }
    pc::dos_fclose(sec);
    pc::dos_fclose(prt);
    pc::dos_fclose(notf);
    return st;
}

TEST(Demogen, TheFullGameIsConsistent) {
    fixture::TempDir dir;
    for (int seed : {1, 2}) {
        // Both seeds use the same name, so the second run must replace the first game completely;
        // leftover bytes would upset the exact size checks.
        ASSERT_EQ(demogen("--name demo --seed " + std::to_string(seed)), 0);
        Stats st = check_game("demo", 1000);
        EXPECT_GE(st.known, 200) << seed;
        EXPECT_LE(st.known, 400) << seed;
        EXPECT_GE(st.ports, 380) << seed;
        EXPECT_LE(st.ports, 420) << seed;
        EXPECT_EQ(st.stardocks, 1) << seed;
        EXPECT_TRUE(st.zeros == 2 || st.zeros == 3) << seed;
        EXPECT_GT(st.busted, 0) << seed;
        EXPECT_GT(st.one_way, 0) << seed;
        EXPECT_GT(st.unknown_targets, 0) << seed;
        EXPECT_GT(st.long_notes, 0) << seed;
        EXPECT_GT(st.many_notes, 0) << seed;
        EXPECT_GT(st.planets, 0) << seed;
    }
}

TEST(Demogen, TheSmallGameStaysSmall) {
    fixture::TempDir dir;
    ASSERT_EQ(demogen("--name tiny --seed 3 --small"), 0);
    // With 200 as the size, no sector above it may have warps or a port, and no warp may lead past
    // it.
    Stats st = check_game("tiny", 200);
    EXPECT_GE(st.known, 40);
    EXPECT_LE(st.known, 80);
    EXPECT_EQ(st.stardocks, 1);
    EXPECT_LT(st.ports, 120);
}

TEST(Demogen, TheStressGameKnowsEverySectorAndGivesEachAPort) {
    fixture::TempDir dir;
    ASSERT_EQ(demogen("--name full --seed 4 --full"), 0);
    Stats st = check_game("full", 1000);
    EXPECT_EQ(st.known, 1000);
    // Since check_game allows each port in one sector only, 1000 ports fill all 1000 sectors.
    EXPECT_EQ(st.ports, 1000);
    EXPECT_EQ(st.stardocks, 1);
}

// What the extras show on the demo game: dead ends, a one-way trap that
// routes enter and never leave, the player's marks (the trap marked avoid);
// and routes between the sectors explored before stay as they were (the
// README's examples), since nothing planted leads anywhere new.
TEST(Demogen, TheDemoHasDeadEndsAOneWayTrapAndMarks) {
    fixture::TempDir dir;
    for (const char* args : {"--name demo --seed 1", "--name demo --seed 2", "--name demo --seed 3 --small"}) {
        SCOPED_TRACE(args);
        ASSERT_EQ(demogen(args), 0);
        pc::DosFile* sec = pc::dos_fopen("demo.sec", "rb");
        pc::DosFile* prt = pc::dos_fopen("demo.prt", "rb");
        ASSERT_TRUE(sec && prt);
        // The graph is used after both files are closed, so it must not depend on them.
        const routes::Graph g = routes::read_graph(sec, prt);
        pc::dos_fclose(sec);
        pc::dos_fclose(prt);
        EXPECT_GE(routes::dead_ends(g).size(), 3u);
        game::MarkTable t;
        ASSERT_TRUE(game::read_marks("demo", t));
        // Compared whole, not as a bit: sector 1 carries the home mark and no other.
        EXPECT_EQ(t[1].flags, game::kMarkHome);
        int trap = 0;
        for (int s = 1; s <= game::kMaxSector; ++s)
            if (t[size_t(s)].flags & game::kMarkAvoid) trap = s;
        // Zero means no sector was marked avoid, and the routes below would then prove nothing.
        ASSERT_NE(trap, 0);
        // The marks are not handed to shortest_route, so the avoid mark does not bar the way in.
        // An empty route means there is no way.
        EXPECT_FALSE(routes::shortest_route(g, 1, trap).empty());
        EXPECT_TRUE(routes::shortest_route(g, trap, 1).empty());
    }
    // The route of the README is the one the demo gave before the planting.
    ASSERT_EQ(demogen("--name demo --seed 1"), 0);
    // Seed 1 was generated again because the loop left the small game of seed 3 under this name.
    pc::DosFile* sec = pc::dos_fopen("demo.sec", "rb");
    pc::DosFile* prt = pc::dos_fopen("demo.prt", "rb");
    const routes::Graph g = routes::read_graph(sec, prt);
    pc::dos_fclose(sec);
    pc::dos_fclose(prt);
    // The exact sectors are pinned, so a change to the generator that alters this shortest route
    // for seed 1 fails here, even if the game stays consistent.
    EXPECT_EQ(routes::route_text(routes::shortest_route(g, 1, 20)), "1 > 167 > 743 > 735 > 745 > 20");
}

}  // namespace
