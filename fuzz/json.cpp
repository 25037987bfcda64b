// The JSON document as outside bytes: import either refuses it, naming the
// place in one line and giving no files, or gives files of the formats'
// sizes whose export imports back to the very same files.
#include <algorithm>
#include <optional>
#include <string>

#include "data/records.h"
#include "fuzz/harness.h"
#include "universe/game_files.h"
#include "universe/game_json.h"

namespace fuzz {

namespace {

bool same_files(const universe::GameFiles& a, const universe::GameFiles& b) {
    return a.sec == b.sec && a.prt == b.prt && a.notes == b.notes && a.plt == b.plt && a.pth == b.pth &&
           a.shp == b.shp && a.trd == b.trd && a.cfg == b.cfg;
}

// A document with bytes under "unread" may give files of any size up to
// the largest their formats can use, holding anything.
void check_largest(const universe::GameFiles& g) {
    const std::pair<const char*, const universe::Bytes*> files[] = {
        {".sec", &g.sec}, {".prt", &g.prt}, {".not", &g.notes}, {".plt", &g.plt},
        {".pth", g.pth ? &*g.pth : nullptr}, {".shp", g.shp ? &*g.shp : nullptr},
        {".trd", g.trd ? &*g.trd : nullptr}, {".cfg", g.cfg ? &*g.cfg : nullptr}};
    for (const auto& [ext, b] : files)
        check(!b || b->size() <= universe::largest_useful_size(ext), std::string("a file past its largest size: ") + ext);
}

// Holds each file's size against its own count or fixed length. The tests for two bytes come first
// because get_i16 reads the count from them.
void check_sizes(const universe::GameFiles& g) {
    check(g.sec.size() == size_t(game::sector_offset(game::kMaxSector + 1)), "sector file size");
    // The offset of the record after the last one is the size of a file that holds them all.
    check(g.prt.size() >= 2 && g.prt.size() == size_t(game::port_offset(game::get_i16(g.prt.data()) + 1)),
          "port file size against its count");
    check(g.plt.size() >= 2 && g.plt.size() == 2 + size_t(game::get_i16(g.plt.data())) * game::kPlanetBytes,
          "planet file size against its count");
    // The two bytes before the records are taken off, and whole notes must remain.
    check(g.notes.size() >= size_t(game::note_offset(1)) && (g.notes.size() - 2) % game::kNoteBytes == 0,
          "notes file size");
    check(!g.pth || g.pth->size() == 200, "path file size");
    for (int s = 1; s <= game::kMaxSector; ++s) {
        game::sec r;
        game::decode_sec(&g.sec[size_t(game::sector_offset(s))], r);
        // Stops at the first 0, which ends a sector's warps; slots after it are not looked at.
        for (int w = 0; w < 6 && r.Warp_to[w] != 0; ++w) check(game::valid_sector(r.Warp_to[w]), "a warp past 1000");
    }
}

}  // namespace

void json_document(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    universe::GameFiles g;
    universe::Refusal why;
    if (!universe::import_json(text, kGame, g, why)) {
        check(why.path.rfind("$", 0) == 0 && !why.reason.empty(), "a refusal without its place or reason");
        check(why.line().find('\n') == std::string::npos, "a refusal of more than one line");
        check(g.sec.empty() && g.prt.empty() && g.notes.empty() && g.plt.empty() && !g.pth && !g.shp && !g.trd &&
                  !g.cfg,
              "a refused document gave files");
        return;
    }
    if (text.find("\"unread\"") == std::string::npos) check_sizes(g);
    else check_largest(g);
    universe::GameFiles back;
    check(universe::import_json(universe::export_json(g), kGame, back, why),
          "the export of an imported game is refused: " + why.line());
    check(same_files(g, back), "export and import again changed a file");
}

// Game files as outside bytes: the input is cut into the eight files (each
// a 16-bit length, low byte first, then its bytes; 0xFFFF for a file the
// game lacks), and the export of any such game imports back to the very
// same files, up to the largest size each format can use (export reads no
// further, and says so).
void exported_game(const uint8_t* data, size_t size) {
    universe::GameFiles g;
    g.name = kGame;
    universe::Bytes* required[] = {&g.sec, &g.prt, &g.notes, &g.plt};
    std::optional<universe::Bytes>* optional[] = {&g.pth, &g.shp, &g.trd, &g.cfg};
    size_t at = 0;
    for (int i = 0; i < 8; ++i) {
        if (at + 2 > size) break;
        const size_t len = size_t(data[at] | data[at + 1] << 8);
        at += 2;
        if (len == 0xFFFF) continue;
        const size_t n = std::min(len, size - at);
        const char* const ext[] = {".sec", ".prt", ".not", ".plt", ".pth", ".shp", ".trd", ".cfg"};
        universe::Bytes b(data + at, data + at + std::min(n, universe::largest_useful_size(ext[i])));
        at += n;
        if (i < 4) *required[i] = std::move(b);
        else *optional[i - 4] = std::move(b);
    }
    universe::GameFiles back;
    universe::Refusal why;
    check(universe::import_json(universe::export_json(g), kGame, back, why),
          "the export of a game is refused: " + why.line());
    check(same_files(g, back), "export and import changed a file");
}

}  // namespace fuzz
