// Damaged games: whatever the capture files hold, navik and pairex end
// normally, keep the map model sound and never change a game file. The suite
// is meant for the sanitizer build too, where a stray read or UB aborts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/startup.h"
#include "map/geometry.h"
#include "map/model.h"
#include "pairex/pairex.h"
#include "platform/program.h"
#include "platform/script/script_run.h"
#include "support/game_fixture.h"
#include "ui/mouse.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;  // file name -> contents

// The seed is the whole state, so Rng r{77} starts the same sequence of numbers each time. Every
// draw moves that sequence on: adding or dropping one changes all damage and script text that the
// same generator makes afterwards.
struct Rng {
    uint64_t s;
    uint64_t next() {  // splitmix64
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above zero, as it is the divisor; the result runs from 0 to n - 1.
    int below(int n) { return int(next() % uint64_t(n)); }
    // Both ends are included: in(-3, 3) is -3 + below(7), so -3 to 3.
    int in(int lo, int hi) { return lo + below(hi - lo + 1); }
};

const char kName[] = "dmg";
std::string file(const char* ext) { return std::string(kName) + ext; }

// Field offsets inside a sector record and the port and note files.
long sec_at(int n) { return game::sector_offset(n); }
// From the start of a record these offsets give 17 bytes of text, five port numbers at 17, five
// planet numbers at 27, six warps at 37 and eight note numbers from 49 to 64, each number two
// bytes. w runs from 0 to 5; a w of 6 would already be the first note.
long warp_at(int n, int w) { return sec_at(n) + 37 + 2 * w; }
long port_of(int n) { return sec_at(n) + 17; }
long planet_of(int n) { return sec_at(n) + 27; }
long note_of(int n, int i) { return sec_at(n) + 49 + 2 * i; }

// A write past the end grows the file with zero bytes, so a damage can add records that the base
// game lacks. A negative offset is skipped, and v is narrowed to 16 bits.
void put16(Bytes& b, long at, int v) {
    if (at < 0) return;
    if (b.size() < size_t(at) + 2) b.resize(size_t(at) + 2, 0);
    game::put_i16(&b[size_t(at)], int16_t(v));
}
// Grows the file as put16 does, but has no check for a negative offset, so at must be zero or
// more.
void fill(Bytes& b, long at, size_t n, uint8_t v) {
    if (b.size() < size_t(at) + n) b.resize(size_t(at) + n, 0);
    std::memset(&b[size_t(at)], v, n);
}
// Only ever shortens: a file already at or below n bytes keeps its size.
void cut(Bytes& b, size_t n) {
    if (b.size() > n) b.resize(n);
}
// Rewrites all six warp slots, so nothing of the old list survives: {2} is stored as 2, 0, 0, 0,
// 0, 0. Numbers after the sixth are ignored.
void warps(Files& f, int n, std::vector<int> w) {
    for (int i = 0; i < 6; ++i) put16(f[file(".sec")], warp_at(n, i), i < int(w.size()) ? w[i] : 0);
}

// A small sound game: a ring of 24 sectors with cross links, ports of every
// class, notes, planets, a path and the ship's pages.
Files base_game() {
    // The game is written and read back by bare file names, and only the bytes in the returned map
    // outlive this directory. Callers put them into a directory of their own with write_all.
    fixture::TempDir dir;
    fixture::Game g;
    g.name = kName;
    for (int n = 1; n <= 24; ++n) {
        // The next and the previous sector on the ring: n = 1 gives 2 and 24, n = 24 gives 1 and
        // 23. The cross link below leads eight sectors on, so 3 goes to 11 and 24 goes to 8.
        std::vector<int> w = {n % 24 + 1, (n + 22) % 24 + 1};
        if (n % 3 == 0) w.push_back((n + 7) % 24 + 1);
        if (n % 5 == 0) w.push_back(500);  // unexplored
        fixture::Sector& s = g.sector(n, w);
        s.area = n % 2 ? "The Void" : "";
        if (n % 2 == 0) s.port = g.add_port(n % 10, n == 8, "Depot " + std::to_string(n));
        if (n % 4 == 1) s.notes = {n % 6 + 1, 7};
        if (n == 3 || n == 9) s.planet = n == 3 ? 1 : 2;
    }
    // Seven notes, as the twelve ports on the even sectors and the two planets, are counts the
    // damages build on: 8, 13 and 3 are the first numbers past them.
    for (int k = 1; k <= 7; ++k) g.notes[k] = "note " + std::to_string(k) + " about the neighbourhood";
    g.path = {1, 2, 3, 4, 12, 13};
    g.planet_count = 2;
    g.write();
    Files f;
    for (const char* e : {".sec", ".prt", ".not", ".plt", ".pth"}) f[file(e)] = fixture::read_file(file(e));
    // Two planet records to go with planet_count, filled with a letter so that no zero byte ends a
    // text inside them.
    Bytes planets(size_t(game::kPlanetBytes) * 2, 'p');
    f[file(".plt")].insert(f[file(".plt")].end(), planets.begin(), planets.end());
    // Each page is three rows of 80 bytes, a short text with zeros after it. The damage that
    // removes the closing zeros overwrites all 240 bytes.
    for (const char* e : {".shp", ".trd", ".cfg"}) {
        Bytes page(80 * 3, 0);
        for (int r = 0; r < 3; ++r) std::snprintf((char*)&page[size_t(r) * 80], 80, "page line %d", r);
        f[file(e)] = page;
    }
    return f;
}

// The table of damages, each keeping at least sector 1 known unless it says so.
struct Damage {
    const char* what;
    // Changes the file contents in memory, before anything is written to disk. It may also add a
    // file, as the Gamename entries do.
    std::function<void(Files&)> apply;
    // Set when the damage leaves no sector to open a map on. run_navik then insists that the
    // program ends by itself with status 0, and skips the checks on the opened game.
    bool none_known = false;
    int clicks = 12;  // steps of a walk over the map
};

// An entry's index is also its random seed and picks its mouse setting and how the game is opened.
// An entry put in the middle therefore changes the runs of all entries after it; one added at the
// end leaves the others as they are.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> table = {
        {"sound game", [](Files&) {}},
        {"negative warps", [](Files& f) { warps(f, 1, {2, -1, -24, 24}); warps(f, 2, {-32768, 1}); }},
        {"zero between warps", [](Files& f) { warps(f, 1, {2, 0, 3, 0, 4, 5}); }},
        {"warps past the universe", [](Files& f) { warps(f, 1, {1001, 32767, -32768, 2, 9999, 1000}); }},
        {"duplicate warps", [](Files& f) { warps(f, 1, {2, 2, 2, 2, 2, 2}); warps(f, 2, {1, 1, 3, 3, 1, 3}); }},
        {"self warps", [](Files& f) { warps(f, 1, {1, 1, 2}); warps(f, 2, {2}); warps(f, 3, {3, 3, 3, 3, 3, 3}); }},
        {"sector 0 and 1000 known", [](Files& f) { warps(f, 0, {1, 2}); warps(f, 1000, {0, 1}); }},
        {"ports past count and file",
         [](Files& f) {
             put16(f[file(".sec")], port_of(1), 13);
             put16(f[file(".sec")], port_of(2), 5000);
             put16(f[file(".sec")], port_of(3), -7);
             put16(f[file(".sec")], port_of(4), 32767);
             put16(f[file(".sec")], port_of(5), -32768);
         }},
        {"port count past the file", [](Files& f) { put16(f[file(".prt")], 0, 32767); }},
        {"port count negative", [](Files& f) { put16(f[file(".prt")], 0, -5); }},
        {"port classes wild",
         [](Files& f) {
             for (int k = 1; k <= 12; ++k) put16(f[file(".prt")], game::port_offset(k), k % 2 ? -32768 : 32767);
         }},
        {"note numbers wild",
         [](Files& f) {
             // Two of these numbers, 1 and 7, name real notes and stand among the wild ones, with
             // 1 followed by 200, so good and bad numbers meet in one list.
             const int v[8] = {32767, -32768, -1, 30000, 1, 200, 9999, 7};
             for (int i = 0; i < 8; ++i) put16(f[file(".sec")], note_of(1, i), v[i]);
             put16(f[file(".sec")], note_of(2, 0), 8);  // past the file by one
         }},
        {"eight notes, all long",
         [](Files& f) {
             // The eight slots hold notes 1 to 7 and then 1 again. All seven records are filled to
             // the last byte, so none holds a closing zero.
             for (int i = 0; i < 8; ++i) put16(f[file(".sec")], note_of(1, i), i % 7 + 1);
             fill(f[file(".not")], game::note_offset(1), 7 * game::kNoteBytes, 'N');
         }},
        {"planet count and numbers wild",
         [](Files& f) {
             put16(f[file(".plt")], 0, -1);
             put16(f[file(".sec")], planet_of(1), 32767);
             put16(f[file(".sec")], planet_of(2), -32768);
             put16(f[file(".sec")], planet_of(3), 3);
         }},
        {"planet count huge", [](Files& f) { put16(f[file(".plt")], 0, 32767); }},
        {"sec cut mid-record", [](Files& f) { cut(f[file(".sec")], size_t(sec_at(6) + 40)); }},
        {"prt cut mid-record", [](Files& f) { cut(f[file(".prt")], size_t(game::port_offset(3) + 7)); }},
        {"not cut mid-record", [](Files& f) { cut(f[file(".not")], size_t(game::note_offset(3) + 50)); }},
        {"plt cut to one byte", [](Files& f) { cut(f[file(".plt")], 1); }},
        {"prt empty", [](Files& f) { f[file(".prt")].clear(); }},
        {"not empty", [](Files& f) { f[file(".not")].clear(); }},
        {"plt empty", [](Files& f) { f[file(".plt")].clear(); }},
        {"pth garbage",
         [](Files& f) {
             Rng r{77};
             for (auto& b : f[file(".pth")]) b = uint8_t(r.next());
         }},
        {"pth short", [](Files& f) { cut(f[file(".pth")], 3); }},
        {"pth wild steps",
         [](Files& f) {
             Bytes& p = f[file(".pth")];
             const int v[] = {1, 1001, 2, -5, 32767};
             for (int i = 0; i < 5; ++i) put16(p, 2 * i, v[i]);
         }},
        {"texts without a zero",
         [](Files& f) {
             // The text fields are filled to their full width: 17 bytes at the start of a sector
             // and 15 bytes after the first four of a port. The last note ends with the file, so
             // no byte follows it at all.
             for (int n = 1; n <= 24; ++n) fill(f[file(".sec")], sec_at(n), 17, 'A');
             for (int k = 1; k <= 12; ++k) fill(f[file(".prt")], game::port_offset(k) + 4, 15, 'B');
             Bytes& nt = f[file(".not")];
             fill(nt, long(nt.size()) - game::kNoteBytes, game::kNoteBytes, 'C');
             for (const char* e : {".shp", ".trd", ".cfg"}) std::memset(f[file(e)].data(), 'D', f[file(e)].size());
         }},
        {"gamename garbage", [](Files& f) { f["Gamename"] = {0xff, '/', '.', 0x01, 'x', 0, 0, 0}; }},
        {"gamename eight letters", [](Files& f) { f["Gamename"] = {'d', 'm', 'g', 'd', 'm', 'g', 'd', 'm'}; }},
        {"crowded universe",
         [](Files& f) {
             // Every sector known with six warps: the grid and the list fill up.
             Rng r{5};
             for (int n = 1; n <= 1000; ++n) {
                 std::vector<int> w;
                 for (int i = 0; i < 6; ++i) w.push_back(r.in(1, 1000));
                 warps(f, n, w);
             }
         }},
        {"crowded ring, many clicks",
         [](Files& f) {
             // Each sector leads one and three steps both ways and 15 and 41 steps ahead, wrapping
             // at the ends: 1000 goes to 1, 3, 15 and 41. Sectors 1 to 3 use 997 for three steps
             // back, which keeps zero and negative numbers out of the list.
             for (int n = 1; n <= 1000; ++n) warps(f, n, {n % 1000 + 1, n > 1 ? n - 1 : 1000, (n + 2) % 1000 + 1,
                                                         n > 3 ? n - 3 : 997, (n + 14) % 1000 + 1, (n + 40) % 1000 + 1});
         },
         false, 90},
        {"busted ports and class 0 and 9 galore",
         [](Files& f) {
             Bytes& p = f[file(".prt")];
             put16(p, 0, 80);
             for (int k = 1; k <= 80; ++k) {
                 put16(p, game::port_offset(k), k % 3 == 0 ? 0 : 9);
                 put16(p, game::port_offset(k) + 2, k);
             }
             // Sectors 1 to 24 get ports 3, 6, up to 72, which all have class 0 since the loop
             // above gives it to multiples of 3. Sectors 100 to 180 form a chain with ports 1 to
             // 81, the last being one past the count of 80.
             for (int n = 1; n <= 24; ++n) put16(f[file(".sec")], port_of(n), n * 3 % 81);
             for (int n = 100; n <= 180; ++n) {
                 warps(f, n, {n + 1});
                 put16(f[file(".sec")], port_of(n), n - 99);
             }
         }},
        {"crowded universe, many clicks",
         [](Files& f) {
             Rng r{6};
             for (int n = 1; n <= 1000; ++n) {
                 std::vector<int> w;
                 // Three warps in four go anywhere; the rest stay within three of n. They may be n
                 // itself or fall outside 1 to 1000: n = 1 can give -2, 0 or 1.
                 for (int i = 0; i < 6; ++i) w.push_back(r.below(4) ? r.in(1, 1000) : n + r.in(-3, 3));
                 warps(f, n, w);
             }
         },
         false, 90},
        {"one sector alone", [](Files& f) { cut(f[file(".sec")], size_t(sec_at(2))); }},
        {"no sector known",
         [](Files& f) {
             // Clearing the first warp is enough to make a sector unknown; the other five warps
             // and the remaining fields stay as they were. The loop also grows the file until it
             // reaches sector 1000.
             for (int n = 0; n <= 1000; ++n) put16(f[file(".sec")], warp_at(n, 0), 0);
         },
         true},
        {"sec empty", [](Files& f) { f[file(".sec")].clear(); }, true},
        {"sec cut inside sector 1", [](Files& f) { cut(f[file(".sec")], size_t(sec_at(1) + 30)); }, true},
    };
    return table;
}

// Random damage: whole records overwritten, fields set to awkward values,
// files cut short. Sector 1 stays known so the map opens.
void random_damage(Files& f, Rng& r) {
    static const int kOdd[] = {-32768, -1000, -1, 0, 1, 2, 999, 1000, 1001, 5000, 9999, 32767};
    const char* kParts[] = {".sec", ".prt", ".not", ".plt", ".pth", ".shp"};
    const int steps = r.in(3, 12);
    for (int s = 0; s < steps; ++s) {
        // Kinds 0 to 3 have one chance in seven each, the mixed sector takes 5 and 6, and 4 falls
        // through to the last branch, the cut.
        const int kind = r.below(7);
        if (kind == 0) {  // random bytes over a whole record
            const int n = r.in(0, 30);
            for (long i = 0; i < game::kSecBytes; ++i) fill(f[file(".sec")], sec_at(n) + i, 1, uint8_t(r.next()));
        } else if (kind == 1) {  // an odd value in a sector's field
            const int n = r.in(1, 26);
            // The 24 two-byte fields are five ports, five planets, six warps and eight notes, so
            // the last one starts at 63 and ends with the notes.
            const long at = sec_at(n) + 17 + 2 * r.below(24);
            put16(f[file(".sec")], at, r.below(2) ? kOdd[r.below(12)] : int(int16_t(r.next())));
        } else if (kind == 2) {  // random bytes over a port record or a note
            // The port loop draws a record number for each byte, so its bytes are spread over
            // records 0 to 14. The note branch fills one whole record with a single nonzero value,
            // leaving no closing zero.
            if (r.below(2))
                for (long i = 0; i < game::kPortBytes; ++i)
                    fill(f[file(".prt")], game::port_offset(r.in(0, 14)) + i, 1, uint8_t(r.next()));
            else
                fill(f[file(".not")], game::note_offset(r.in(0, 8)), game::kNoteBytes, uint8_t(r.in(1, 255)));
        } else if (kind == 3) {  // a count or path step
            if (r.below(2)) put16(f[file(r.below(2) ? ".prt" : ".plt")], 0, kOdd[r.below(12)]);
            else put16(f[file(".pth")], 2 * r.below(100), kOdd[r.below(12)]);
        } else if (kind >= 5) {  // a known sector whose fields mix sound and odd values
            const int n = r.in(1, 30);
            // Two times in three a number from the given range, otherwise an odd one. The ranges
            // themselves go a little too far: ports up to 14 where the base game has 12, notes up
            // to 9 where it has 7.
            auto value = [&](int lo, int hi) { return r.below(3) ? r.in(lo, hi) : kOdd[r.below(12)]; };
            std::vector<int> w;
            for (int i = 0; i < 6; ++i) w.push_back(value(1, 30));
            // A zero in the first slot would make the sector unknown, so it becomes a warp to the
            // sector itself. Later slots may stay zero.
            if (w[0] == 0) w[0] = n;
            warps(f, n, w);
            Bytes& sec = f[file(".sec")];
            for (int i = 0; i < 5; ++i) put16(sec, port_of(n) + 2 * i, r.below(2) ? 0 : value(1, 14));
            for (int i = 0; i < 5; ++i) put16(sec, planet_of(n) + 2 * i, r.below(2) ? 0 : value(1, 3));
            for (int i = 0; i < 8; ++i) put16(sec, note_of(n, i), r.below(2) ? 0 : value(1, 9));
            if (r.below(2)) fill(sec, sec_at(n), 17, uint8_t(r.in(1, 255)));
        } else {  // a file cut anywhere
            Bytes& b = f[file(kParts[r.below(6)])];
            // The new size lies between 0 and the present size, both possible. The + 1 also keeps
            // the divisor above zero when the file is already empty.
            cut(b, size_t(r.below(int(b.size()) + 1)));
        }
    }
    // Has to come after all the steps, since any of them may have cut the file or cleared the
    // warp. The file is first grown to the end of sector 1, which makes the read of its first warp
    // valid.
    Bytes& sec = f[file(".sec")];
    if (sec.size() < size_t(sec_at(2))) sec.resize(size_t(sec_at(2)), 0);
    if (game::get_i16(&sec[size_t(warp_at(1, 0))]) == 0) put16(sec, warp_at(1, 0), r.in(1, 30));
}

// The input: past the credits and gamsel, clicks on cells, right drags,
// REFRESH, typed picks and a move from the keyboard, the game opened again by
// GAME in some runs, the path, ship and planet views, then NEW and
// sector numbers that start no map, and an empty line that ends the run.
std::string script(Rng& r, bool keyboard, bool by_name, int clicks) {
    // Turns a grid cell, 0 to 14 each way, into the screen position of its centre, as the script's
    // mouse commands take it.
    auto at = [](int X, int Y) {
        return std::to_string(navik::centre_x(X, Y)) + " " + std::to_string(navik::centre_y(X, Y));
    };
    std::string s = std::string("+9000 type ") + (by_name ? kName : "1") + "\nkey enter\n+5000 wait 0\n";
    const int cells[][2] = {{6, 7}, {5, 9}, {4, 7}, {3, 5}};
    for (auto& c : cells) s += "click left " + at(c[0], c[1]) + "\n+1500 wait 0\n";
    // Walk the map: from the last cell to one of the six where the layout
    // puts neighbours, now and then anywhere; from the keyboard, type the
    // next sector of a walk, now and then an odd number.
    int cx = 4, cy = 7, walk = 1;
    for (int i = 0; i < clicks; ++i) {
        if (keyboard) {
            const int step[] = {1, 1, 1, 2, -1, -2};
            // Four of the six steps lead forward, so the walk drifts to higher numbers; one time
            // in six it jumps to a sector from 1 to 30. An odd number is typed in place of the
            // walk's sector and does not move the walk.
            walk = r.below(6) ? std::clamp(walk + step[r.below(6)], 1, 1000) : r.in(1, 30);
            const int odd[] = {0, 1001, 9999, -5};
            const int typed = r.below(8) ? walk : odd[r.below(4)];
            s += "type " + std::to_string(typed) + "\nkey enter\n+1500 wait 0\n";
        } else {
            // Mostly the first free place, (X + 2, Y), where a ring grows.
            const int dx = cy % 2, k = r.below(11);
            // Cells two rows away are shifted by a column that depends on the row: from (6, 7) dx
            // is 1, so dx - 2 gives (5, 9), as in the opening clicks. Repeated entries are
            // weights: four draws in eleven go to (X + 2, Y), and k = 10 jumps anywhere.
            const int off[10][2] = {{2, 0}, {2, 0}, {2, 0}, {2, 0}, {dx, 2}, {dx, 2},
                                    {dx - 2, 2}, {-2, 0}, {dx - 2, -2}, {dx, -2}};
            if (k < 10) cx = std::clamp(cx + off[k][0], 0, 14), cy = std::clamp(cy + off[k][1], 0, 14);
            else cx = r.below(15), cy = r.below(15);
            s += "click left " + at(cx, cy) + "\n+1500 wait 0\n";
        }
        // Comes once in a walk of 12 steps, at i = 5, and three times in one of 90, at 5, 35 and
        // 65.
        if (i % 30 == 5) s += "type r\n+2000 wait 0\n";
    }
    s += "click left " + at(r.below(15), r.below(15)) + "\n+1500 wait 0\n";
    s += "mouse " + at(6, 7) + "\ndown right\n+200 mouse " + at(r.below(15), r.below(15)) + "\n+200 up right\n";
    // A drag off the grid, and clicks on the panel and the information area.
    const char* off_grid[] = {"639 349", "0 0", "520 200", "300 330"};
    s += "+1000 mouse " + at(r.below(15), r.below(15)) + "\ndown right\n+200 mouse " + off_grid[r.below(4)] +
         "\n+200 up right\n+1000 click left " + off_grid[r.below(4)] + "\n+1500 type r\n+2000 wait 0\n";
    // The game was first opened by its name here and is now opened as number 1, so such a run
    // takes both ways in.
    if (by_name) s += "type g\n+1000 type 1\nkey enter\n+5000 wait 0\nclick left " + at(6, 7) + "\n+1500 wait 0\n";
    if (keyboard) {
        s += "type " + std::to_string(r.in(1, 30)) + "\nkey enter\n+1500 wait 0\n";
        s += "type m\n+500 type " + std::to_string(r.in(1, 30)) + "\nkey enter\n+300 key right\n+100 key down\n";
        s += "+100 key 0x4838\n+100 key enter\n+1500 wait 0\n";
    }
    // The path, the ship's pages and the planet, each left by a key or two.
    s += "type t\n+4000 wait 0\n";
    s += "type i\n+2000 key esc\n+1000 key enter\n+1000 key esc\n+2000 type a\n+2000 key esc\n+1000 key enter\n+2000 wait 0\n";
    s += "type n\n+1500 type 0\nkey enter\n+500 type 1000\nkey enter\n+500 type 9999\nkey enter\n";
    s += "+500 type -5\nkey enter\n+500 type abc\nkey enter\n+500 key enter\n+2000 wait 0\n";
    return s;
}

// Holds each entry of the current directory by name, so it must be taken inside the test's own
// directory, with only plain files there. Gamename is left out and may change freely during a run.
struct Snapshot {
    std::map<std::string, Bytes> files;
    static Snapshot take() {
        Snapshot s;
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (e.path().filename() != "Gamename")
                s.files[e.path().filename().string()] = fixture::read_file(e.path().string());
        return s;
    }
};

// Checks both ways: files that vanished or changed, then files that are new. Comparing inside
// EXPECT_TRUE keeps whole file contents out of the failure message. A missing file ends the check
// at once.
void expect_unchanged(const Snapshot& before) {
    const Snapshot after = Snapshot::take();
    for (const auto& [name, bytes] : before.files) {
        auto it = after.files.find(name);
        ASSERT_NE(it, after.files.end()) << name << " was removed";
        EXPECT_TRUE(it->second == bytes) << name << " was changed";
    }
    for (const auto& [name, bytes] : after.files)
        EXPECT_TRUE(before.files.count(name)) << name << " was written";
}

// mouse is 2 for a working mouse, 0 for none and 1 for a vector without a driver; with 0 and 1 the
// script walks by typed numbers. Needs the game files in the current directory. The full script
// goes into the trace, so a failure shows its input.
void run_navik(Rng& r, int mouse, bool by_name, bool none_known, int clicks) {
    const std::string text = script(r, mouse != 2, by_name, clicks);
    SCOPED_TRACE("mouse " + std::to_string(mouse) + ", script:\n" + text);
    const Snapshot before = Snapshot::take();
    // The emulated machine and navik's globals outlive a run, and several runs share one process
    // in the random batches, so both are reset before each start.
    pc::reset_machine();
    navik::reset_program_state();
    pc::script::RunOptions o;
    o.script_text = text;
    o.mouse = mouse;
    o.idle_ms = 8000;
    o.budget_ms = 600000;
    const auto res = pc::script::run_scripted(navik::main, o);
    if (none_known) {
        EXPECT_EQ(res.end, pc::script::RunEnd::ProgramEnded) << pc::script::run_end_name(res.end);
        EXPECT_EQ(res.status, 0);
    } else {
        // With a map open, the damage decides how far the script's keys lead, so running out of
        // script is as good an end as leaving with status 0. Any other end fails.
        EXPECT_TRUE(res.end == pc::script::RunEnd::ScriptUsedUp ||
                    (res.end == pc::script::RunEnd::ProgramEnded && res.status == 0))
            << pc::script::run_end_name(res.end) << " status " << res.status << " " << res.message;
    }
    if (!none_known) {  // the game opened
        EXPECT_STREQ(navik::Game, kName);
        EXPECT_GT(navik::Known, 0);
    }
    // navik's globals still hold the state of the finished run. check_model returns an empty
    // string for a sound model, and otherwise its text appears in the failure.
    EXPECT_STREQ(navik::check_model(), "");
    expect_unchanged(before);
}

// pairex returns, and what it wrote is made of CR LF lines whose pair
// entries are 20 characters each, naming sectors 1 to 1000.
void run_pairex(const Files& files) {
    // navik ran in this directory before, so the name file is written afresh: the damage's own
    // bytes if it has any, else the name padded with zeros to eight bytes.
    if (files.count("Gamename")) fixture::write_file("Gamename", files.at("Gamename"));
    else fixture::write_file("Gamename", {'d', 'm', 'g', 0, 0, 0, 0, 0});
    const Snapshot before = Snapshot::take();
    pc::reset_machine();
    std::string out, err;
    const int status = pairex::run(out, err);
    ASSERT_TRUE(status == 0 || status == 1) << status;
    // Status 1 is a proper refusal of the damaged files, but it must come with a message; there is
    // no report to check then.
    if (status == 1) {
        EXPECT_NE(err, "");
        return;
    }
    EXPECT_EQ(err, "");
    size_t start = 0;
    int entries = 0;
    while (start < out.size()) {
        const size_t lf = out.find('\n', start);
        ASSERT_NE(lf, std::string::npos) << "unended line at " << start;
        // At least one character must stand before the LF, which also keeps the look at lf - 1
        // inside the line. For "ab\r\n" at start 0, lf is 3 and the line becomes "ab".
        ASSERT_GT(lf, start) << "bare LF at " << lf;
        ASSERT_EQ(out[lf - 1], '\r') << "bare LF at " << lf;
        const std::string line = out.substr(start, lf - 1 - start);
        ASSERT_EQ(line.find('\r'), std::string::npos) << line;
        if (line.find('&') != std::string::npos) {
            ASSERT_EQ(line.size() % 20, 0u) << line;
            for (size_t i = 0; i < line.size(); i += 20) {
                int a = 0, b = 0;
                char ca = 0, cb = 0;
                const std::string e = line.substr(i, 20);
                // Blanks in the format match any run of blanks, so sscanf alone would accept
                // shifted columns. The line length and the fixed last four characters hold the
                // layout.
                ASSERT_EQ(std::sscanf(e.c_str(), "%4d %c & %4d %c", &a, &ca, &b, &cb), 4) << e;
                EXPECT_EQ(e.substr(16), "  : ") << e;
                // The lower sector comes first, which also rules out a sector paired with itself.
                EXPECT_TRUE(a >= 1 && a < b && b <= 1000) << e;
                EXPECT_NE(std::string("OEF").find(ca), std::string::npos) << e;
                EXPECT_NE(std::string("OEF").find(cb), std::string::npos) << e;
                ++entries;
            }
        }
        start = lf + 1;
    }
    EXPECT_NE(out.find("GOLDEN TRADE PAIRS\r\n"), std::string::npos);
    EXPECT_NE(out.find("SILVER TRADE PAIRS\r\n"), std::string::npos);
    EXPECT_LE(entries, 1000);
    expect_unchanged(before);
}

void write_all(const Files& f) {
    for (const auto& [name, bytes] : f) fixture::write_file(name, bytes);
}

class DamagedTable : public testing::TestWithParam<size_t> {};

TEST_P(DamagedTable, EndsNormallyAndLeavesTheFilesAlone) {
    const size_t i = GetParam();
    const Damage& d = damages()[i];
    SCOPED_TRACE(d.what);
    Files f = base_game();
    d.apply(f);
    fixture::TempDir dir;
    write_all(f);
    // Seeds the script only, as the table's damages carry fixed seeds of their own.
    Rng r{1000 + i};
    // Mouse, keyboard alone, and a mouse vector with no driver behind it.
    const int mouse = i % 3 == 0 ? 0 : i % 7 == 0 ? 1 : 2;
    run_navik(r, mouse, i % 4 == 1, d.none_known, d.clicks);
    run_pairex(f);
}

// Test names may hold only letters, digits and underscores and must differ, so other characters
// become underscores and the index goes in front: "0_sound_game".
std::string case_name(const testing::TestParamInfo<size_t>& info) {
    std::string n = std::to_string(info.param) + "_";
    for (const char* c = damages()[info.param].what; *c; ++c) n += std::isalnum((unsigned char)*c) ? *c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable, testing::Range(size_t(0), damages().size()), case_name);

// Random damage in batches of seeds, so that ctest runs the batches side by side.
class RandomDamage : public testing::TestWithParam<int> {};
constexpr int kSeedsPerBatch = 5;

TEST_P(RandomDamage, EndsNormallyAndLeavesTheFilesAlone) {
    const Files base = base_game();
    for (int k = 0; k < kSeedsPerBatch; ++k) {
        // Batches do not overlap: batch 2 with k = 3 gives 2 * 5 + 3 + 1 = 14, and batch 3 starts
        // at 16.
        const uint64_t seed = uint64_t(GetParam() * kSeedsPerBatch + k + 1);
        SCOPED_TRACE("seed " + std::to_string(seed));
        // One generator makes the damage and then the script, so the seed in the trace stands for
        // the whole case.
        Rng r{seed};
        Files f = base;
        random_damage(f, r);
        fixture::TempDir dir;
        write_all(f);
        run_navik(r, seed % 4 == 0 ? 0 : seed % 7 == 0 ? 1 : 2, seed % 5 == 0, false, 12);
        run_pairex(f);
        // A failed ASSERT in run_navik or run_pairex leaves only that function, so the batch has
        // to look for it here to stop.
        if (HasFatalFailure()) return;
    }
}

// The upper end is not included: batches 0 to 5, seeds 1 to 30.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomDamage, testing::Range(0, 6));

// Sound input that starts no map keeps being refused at the prompt; the run
// ends at the empty line with status 0 (none of these start a map).
TEST(SectorPrompt, EndsTheRunAtAnEmptyLine) {
    const Files base = base_game();
    fixture::TempDir dir;
    write_all(base);
    pc::reset_machine();
    navik::reset_program_state();
    pc::script::RunOptions o;
    // Sector 1000 has no record in the base game of 24 sectors, so it is refused like 0, -5 and
    // abc, and the last enter is the empty line.
    o.script_text = "+9000 type 1\nkey enter\n+5000 type n\n+1500 type 0\nkey enter\n+500 type 1000\n"
                    "key enter\n+500 type -5\nkey enter\n+500 type abc\nkey enter\n+500 key enter\n";
    o.mouse = 2;
    o.idle_ms = 8000;
    const auto res = pc::script::run_scripted(navik::main, o);
    EXPECT_EQ(res.end, pc::script::RunEnd::ProgramEnded) << pc::script::run_end_name(res.end);
    EXPECT_EQ(res.status, 0);
}

}  // namespace
