// fuzz-seeds DIR: writes a seed corpus for every fuzz target into DIR/NAME/,
// made from demo games of a few seeds, large and small.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>

#include "demogen/universe.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "universe/game_files.h"
#include "universe/game_json.h"

namespace fs = std::filesystem;
using fuzz::Bytes;

namespace {

// Builds four demo universes and turns them into fuzz inputs. For each seed, main writes a game
// into a temporary folder, reads its files back as raw bytes and stores them under the folder of
// the target that reads them. The JSON comes from parsing those same files, while the map index,
// map grid and event script are built in memory. The whole-program input packs them together as
// tagged sections. A single ok flag links the steps with &&, so after the first failure no further
// seed is written and the exit status is 1.
bool write_seed(const fs::path& dir, const std::string& target, const std::string& name, const Bytes& b) {
    fs::create_directories(dir / target);
    FILE* f = std::fopen((dir / target / name).c_str(), "wb");
    if (!f) return false;
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    return std::fclose(f) == 0;
}

// Whole-program scripts: clicks around the start cell, typed sector numbers
// and command letters (the event codes of whole.cpp).
Bytes script(int variant) {
    Bytes s;
    const int cells[][2] = {{4, 7}, {6, 7}, {5, 9}, {3, 5}, {5, 5}, {8, 7}};
    // These are positions in the kKeys table of whole.cpp, so reordering that table changes which
    // keys the scripts press.
    const uint8_t letters[] = {17, 12, 19, 21, 13, 16, 14, 20, 22};  // r t i a n s l g m
    for (int i = 0; i < 6; ++i) {
        if (variant == 1) s.insert(s.end(), {1, uint8_t(i * 7 + 1), 0});
        else s.insert(s.end(), {2, uint8_t(cells[i][0]), uint8_t(cells[i][1])});
        // Event 0 takes a key index and event 11 lets 3000 pass. With variant 0 and i = 0 this
        // presses r, waits, then presses Esc (1) and Enter (0).
        s.insert(s.end(), {0, letters[(i + variant) % 9], 11, 0, 1, 0, 0});
    }
    // Event 4 consumes four operand bytes, the two cells of the drag. One byte fewer and it would
    // swallow the 0 that starts the key event for x (18).
    s.insert(s.end(), {4, 6, 7, 9, 3, 0, 18});  // a drag, then EXIT
    return s;
}

// A map index of a few descriptions, one of them filling its record.
Bytes map_index(int seed) {
    Bytes b;
    // Seed 1 gives two records and seed 4 gives five, so the full record at k = 2 appears from
    // seed 2 on.
    for (int k = 0; k < seed + 1; ++k) {
        Bytes r(80, 0);
        // The 80 letters leave no room for a terminating zero, which makes a reader cope with an
        // unterminated description.
        const std::string d = k == 2 ? std::string(80, 'D') : "saved map " + std::to_string(k);
        std::copy(d.begin(), d.begin() + long(std::min<size_t>(d.size(), 80)), r.begin());
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

// A saved map as SAVE writes it: the lowest known sector at (4, 7), its
// warps beside it (unknown ones as their number plus 1000), 9999 elsewhere.
Bytes map_grid(const demogen::Universe& u, int seed) {
    int16_t grid[15][15];
    for (auto& col : grid)
        for (int16_t& c : col) c = 9999;
    // The scan stops at the first known sector. If none is known, the grid stays 9999 throughout.
    for (int s = 1; s <= 1000; ++s) {
        if (!u.sectors[size_t(s)].known) continue;
        grid[4][7] = int16_t(s);
        // There are six cells, so the loop below stops after six warps. An unknown target 37 is
        // stored as 1037.
        const int cells[][2] = {{6, 7}, {5, 9}, {3, 5}, {5, 5}, {2, 7}, {3, 9}};
        const auto& w = u.sectors[size_t(s)].warps;
        for (size_t i = 0; i < w.size() && i < 6; ++i)
            grid[cells[i][0]][cells[i][1]] = int16_t(u.sectors[size_t(w[i])].known ? w[i] : w[i] + 1000);
        break;
    }
    Bytes b;
    for (const auto& col : grid)
        for (int16_t c : col) {
            // Low byte first, as the game's files hold numbers: 9999 is 0x270F and becomes 0F 27.
            b.push_back(uint8_t(uint16_t(c) & 0xff));
            b.push_back(uint8_t(uint16_t(c) >> 8));
        }
    // The full grid is 15 * 15 * 2 = 450 bytes. Cutting it to 200 leaves six whole columns and ten
    // cells of the seventh.
    if (seed == 3) b.resize(200);  // a short file
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const fs::path old = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "navik-seeds-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    bool ok = true;
    for (int seed = 1; seed <= 4; ++seed) {
        fs::current_path(tmpl);
        demogen::Options o;
        o.name = fuzz::kGame;
        o.seed = uint64_t(seed);
        o.small = seed % 2 == 0;
        const demogen::Universe u = demogen::generate(o);
        ok = ok && demogen::write_game(u, fuzz::kGame);
        std::map<std::string, Bytes> game;
        for (const char* e : {".sec", ".prt", ".not", ".plt", ".pth", ".shp", ".trd", ".cfg", ".mrk"})
            game[e] = fuzz::read_bytes(fuzz::part(e));
        const Bytes gamename = fuzz::read_bytes("Gamename");
        universe::GameFiles files;
        std::string why;
        ok = ok && universe::read_game_files(fuzz::kGame, files, why);
        const std::string doc = universe::export_json(files);
        fs::current_path(old);
        ok = ok && write_seed(out, "json", "demo" + std::to_string(seed), Bytes(doc.begin(), doc.end()));
        // The game's files cut into the export target's sections (the large
        // ones shortened to keep the seed small).
        Bytes cut;
        for (const char* e : {".sec", ".prt", ".not", ".plt", ".pth", ".shp", ".trd", ".cfg"}) {
            Bytes b = game[e];
            b.resize(std::min<size_t>(b.size(), 4000));
            cut.push_back(uint8_t(b.size() & 0xFF));
            cut.push_back(uint8_t(b.size() >> 8));
            cut.insert(cut.end(), b.begin(), b.end());
        }
        ok = ok && write_seed(out, "export", "demo" + std::to_string(seed), cut);
        auto file = [&](const char* ext) { return game[ext]; };
        const std::string id = "demo" + std::to_string(seed);
        ok = ok && write_seed(out, "sector", id, file(".sec")) && write_seed(out, "port", id, file(".prt")) &&
             write_seed(out, "notes", id, file(".not")) && write_seed(out, "path", id, file(".pth")) &&
             write_seed(out, "planet", id, file(".plt")) && write_seed(out, "gamename", id, gamename);
        ok = ok && write_seed(out, "ship", id, file(".shp")) && write_seed(out, "standings", id, file(".trd")) &&
             write_seed(out, "version", id, file(".cfg")) && write_seed(out, "marks", id, file(".mrk"));
        const Bytes index = map_index(seed), grid = map_grid(u, seed);
        ok = ok && write_seed(out, "mapindex", id, index) && write_seed(out, "mapfile", id, grid);
        Bytes map_section{0};  // map 0
        map_section.insert(map_section.end(), grid.begin(), grid.end());
        std::vector<std::pair<fuzz::Section, Bytes>> sections = {
            {fuzz::kMapIndex, index}, {fuzz::kMapFile, map_section},
            {fuzz::kSec, file(".sec")}, {fuzz::kPrt, file(".prt")}, {fuzz::kNot, file(".not")},
            {fuzz::kPlt, file(".plt")}, {fuzz::kPth, file(".pth")}, {fuzz::kShp, file(".shp")},
            {fuzz::kTrd, file(".trd")}, {fuzz::kCfg, file(".cfg")}, {fuzz::kScript, script(seed % 3)},
        };
        const uint8_t flags = uint8_t(seed == 4 ? 4 | 2 : seed % 3);  // one seed with gamsel in reach
        ok = ok && write_seed(out, "whole", id, fuzz::encode_sections(flags, sections));
    }
    // Documents at the edges of what a number, a key and a list can be.
    const std::pair<const char*, std::string> edges[] = {
        {"format-1e400", R"({"format":1e400})"},
        {"format-long", "{\"format\":" + std::string(400, '9') + "}"},
        {"class-2to64", R"({"format":1,"ports":[{"port":1,"class":18446744073709551615}]})"},
        {"bust-below64", R"({"format":1,"ports":[{"port":1,"bust":-9223372036854775809}]})"},
        {"class-fraction", R"({"format":1,"ports":[{"port":1,"class":1.5e0}]})"},
        {"sectors-twice", R"({"format":1,"sectors":[],"sectors":[]})"},
        {"deep", std::string(40, '[') + std::string(40, ']')},
        {"unread", R"({"format":1,"unread":{"plt":{"size":1724,"bytes":[[0,"0100"]]}}})"},
    };
    for (const auto& [name, doc] : edges) ok = ok && write_seed(out, "json", name, Bytes(doc.begin(), doc.end()));
    fs::remove_all(tmpl);
    if (!ok) std::fprintf(stderr, "fuzz-seeds: cannot write the seeds\n");
    return ok ? 0 : 1;
}
