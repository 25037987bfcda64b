// One fuzz target per game file: the input is that file's whole content, set
// into the sound base game. Each reads the file directly, record by record,
// and then runs navik over a fixed walk that reaches what reads it, and
// pairex where it reads the file too.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "data/cache.h"
#include "data/marks.h"
#include "data/records.h"
#include "data/startup.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "maps/files.h"
#include "platform/dosfile.h"
#include "routes/graph.h"

namespace fuzz {

namespace {

Bytes input(const uint8_t* data, size_t size) { return Bytes(data, data + size); }

// The base game with one file replaced by the input.
void put_game_with(const std::string& name, const uint8_t* data, size_t size) {
    // The input takes the place of one entry, and the other files stay as base_game made them.
    Files f = base_game();
    f[name] = input(data, size);
    put_files(f);
}

// The search stops at the field's size, so a text with no zero byte gives false instead of being
// read past its end.
bool ends_in_field(const char* text, size_t field) { return std::memchr(text, 0, field) != nullptr; }

// A known sector's cache entry holds only numbers the map can use.
void check_cache_entry(int Sector, const navik::sec_entry& e) {
    // The slot may come from a remembered hint or from the search, so the entry must name the very
    // sector asked for.
    check(e.Sector_no == Sector, "cache slot of " + std::to_string(Sector));
    check(ends_in_field(e.Area, sizeof e.Area), "unended Area");
    // Zero is an unused place. Targets outside the range are dropped on loading and the rest move
    // up: 5, 2000, 7 in the record becomes 5, 7, 0 here.
    for (int16_t w : e.Warp_to) check(w == 0 || game::valid_sector(w), "cached warp " + std::to_string(w));
    for (int16_t v : e.Ports) check(v >= 0, "cached port " + std::to_string(v));
    for (int16_t v : e.Planets) check(v >= 0, "cached planet " + std::to_string(v));
    for (int16_t v : e.Notes) check(v >= 0, "cached note " + std::to_string(v));
}

// The warp graph of the files as they stand: only sector numbers in its
// edges, and every route from the first known sector walks along them, as
// long as the breadth-first distance says.
void check_routes() {
    // Either pointer may be null, and read_graph is handed it as it is; only the files that did
    // open are closed.
    pc::DosFile* sec = pc::dos_fopen(part(".sec").c_str(), "rb");
    pc::DosFile* prt = pc::dos_fopen(part(".prt").c_str(), "rb");
    const routes::Graph g = routes::read_graph(sec, prt);
    if (sec) pc::dos_fclose(sec);
    if (prt) pc::dos_fclose(prt);
    int from = 0;
    for (int s = 1; s < routes::kSectors; ++s) {
        for (int16_t t : g.out[size_t(s)]) check(game::valid_sector(t) && t != s, "graph edge");
        // Edges may lead to an unknown sector but not out of one.
        check(g.known[size_t(s)] || g.out[size_t(s)].empty(), "an unknown sector leads out");
        // Sectors count from 1, so 0 can stand for "none found yet" and the first known sector is
        // kept.
        if (!from && g.known[size_t(s)]) from = s;
    }
    // With no known sector, as in an empty file, there is no place to start a route from.
    if (!from) return;
    const auto dist = routes::distances_from(g, from);
    for (int s = 1; s < routes::kSectors; ++s) {
        const std::vector<int> r = routes::shortest_route(g, from, s);
        // A route lists both of its ends, so four sectors make three steps. An empty route gives
        // -1, which has to be the distance of a sector that can't be reached. The cast comes
        // before the subtraction to keep it signed.
        check(int(r.size()) - 1 == dist[size_t(s)], "route length to " + std::to_string(s));
        // Written as i + 1 < size because size() - 1 would wrap to a huge number on an empty
        // route.
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            const auto& out = g.out[size_t(r[i])];
            check(std::find(out.begin(), out.end(), r[i + 1]) != out.end(), "route step");
        }
    }
    for (const routes::DeadEnd& e : routes::dead_ends(g)) check(g.known[size_t(e.sector)], "dead end");
    // The answer is dropped: the call only has to get through whatever graph the files gave.
    routes::nearest(g, from, {routes::Want::Golden}, 5);
}

void sector_file(const uint8_t* data, size_t size) {
    put_game_with(part(".sec"), data, size);
    pc::DosFile* f = pc::dos_fopen(part(".sec").c_str(), "rb");
    check(f != nullptr, "sector file");
    // The range runs two past each end of the valid numbers, so record numbers that name no sector
    // are tried as well.
    for (int n = -2; n <= game::kMaxSector + 2; ++n) {
        game::sec r;
        const bool whole = game::read_sec(f, n, r);
        check(ends_in_field(r.Area, sizeof r.Area), "unended Area");
        // A first warp of 0 is what find_sector_unstored takes for an unknown sector, so a short
        // or absent record must leave it 0.
        check(whole || r.Warp_to[0] == 0, "a missing record reads as known");
    }
    navik::reset_program_state();
    // find_sector loads records through this global, so it must point at the open file for the
    // whole loop.
    navik::Data = f;
    for (int s = 1; s <= game::kMaxSector; ++s) {
        // The cache holds 300 entries. If all 1000 sectors are known, the first 300 fill it and
        // the other 700 get kNoCacheEntry, which is the one answer allowed to have no entry.
        const int slot = navik::find_sector(s);
        const navik::sec_entry* e = navik::cache_entry(slot);
        check(e != nullptr || slot == navik::kNoCacheEntry, "cache slot " + std::to_string(slot));
        if (e) check_cache_entry(s, *e);
    }
    // These are the numbers just outside the range; they must be turned away before they index
    // Slot_Hint.
    check(navik::find_sector(0) == navik::kNoCacheEntry && navik::find_sector(1001) == navik::kNoCacheEntry,
          "a cache entry for no sector");
    // Cleared before the close, so that the global is not left pointing at a closed file.
    navik::Data = nullptr;
    pc::dos_fclose(f);
    check_routes();
    run_pairex();
    // The input's size picks the variant, so the same input repeats the same run: 41 bytes give
    // true and mouse 0, 42 bytes give false and mouse 2.
    run_navik(walk_script("r", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

void port_file(const uint8_t* data, size_t size) {
    put_game_with(part(".prt"), data, size);
    pc::DosFile* f = pc::dos_fopen(part(".prt").c_str(), "rb");
    check(f != nullptr, "port file");
    // Goes past the last whole record: a file of two and a half records is read from -1 to 4,
    // which takes in the cut one and some beyond the end.
    for (int k = -1; k <= int(size / game::kPortBytes) + 2; ++k) {
        game::port p;
        // The result is not looked at, because the name must be ended whether or not the record
        // was there.
        game::read_port(f, k, p);
        check(ends_in_field(p.Name, sizeof p.Name), "unended port Name");
    }
    pc::dos_fclose(f);
    // The warp graph is read from the port file too, so its rules are checked again here.
    check_routes();
    run_pairex();
    run_navik(walk_script("r", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

void notes_file(const uint8_t* data, size_t size) {
    put_game_with(part(".not"), data, size);
    pc::DosFile* f = pc::dos_fopen(part(".not").c_str(), "rb");
    check(f != nullptr, "notes file");
    for (int n = -1; n <= int(size / game::kNoteBytes) + 2; ++n) {
        // The buffer starts out unset, so the ending zero has to come from read_note, even for a
        // note that is not in the file.
        char note[game::kNoteBytes];
        game::read_note(f, n, note);
        check(ends_in_field(note, sizeof note), "unended note");
    }
    pc::dos_fclose(f);
    // Only the script varies with the size here; the mouse argument stays 2.
    run_navik(walk_script("r", size % 2 == 1), 2);
}

void path_file(const uint8_t* data, size_t size) {
    put_game_with(part(".pth"), data, size);
    // The path file is read through this run alone, with no record checks before it.
    run_navik(walk_script("t", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

void planet_file(const uint8_t* data, size_t size) {
    put_game_with(part(".plt"), data, size);
    pc::DosFile* f = pc::dos_fopen(part(".plt").c_str(), "rb");
    check(f != nullptr, "planet file");
    const int last = int(size / game::kPlanetBytes) + 2;
    // The ends of the 16-bit range and numbers near the edges of the file: these reads only have
    // to return, and their results are dropped.
    for (int Pl : {-32768, -1, 0, 32767, last}) {
        game::planet p;
        game::read_planet(f, int16_t(Pl), p);
    }
    for (int Pl = 0; Pl <= last; ++Pl) {
        game::planet p;
        const bool whole = game::read_planet(f, int16_t(Pl), p);
        check(ends_in_field(p.Name, sizeof p.Name), "unended planet Name");
        for (const auto& line : p.Line) check(ends_in_field(line, sizeof line), "unended planet line");
        // The caller can tell a missing planet by its fields alone, so both must be zero.
        check(whole || (p.Sector == 0 && p.Name[0] == 0), "a missing planet record reads as one");
    }
    pc::dos_fclose(f);
    run_navik(walk_script("ap", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

// The ship view's three pages: the ship, the standings and the version.
void page_file(const char* ext, game::TextKind kind, const uint8_t* data, size_t size) {
    put_game_with(part(ext), data, size);
    pc::DosFile* f = pc::dos_fopen(part(ext).c_str(), "rb");
    check(f != nullptr, "page file");
    // The reader works on the open file, so f is closed only after the last line is taken.
    game::TextLines lines(f, kind);
    char line[game::kTextRecordBytes];
    size_t n = 0;
    while (lines.next(line)) {
        check(ends_in_field(line, sizeof line), "unended page line");
        // A cut record at the end must not give a line: with two and a half records the third line
        // fails. The count also stops a reader that would never finish.
        check(++n <= size / game::kTextRecordBytes, "more lines than whole records");
    }
    pc::dos_fclose(f);
    run_navik(walk_script("ip", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}
void ship_file(const uint8_t* data, size_t size) { page_file(".shp", game::TextKind::Ship, data, size); }
void standings_file(const uint8_t* data, size_t size) {
    page_file(".trd", game::TextKind::Standings, data, size);
}
void version_file(const uint8_t* data, size_t size) { page_file(".cfg", game::TextKind::Version, data, size); }

// Saved maps: the map index, and a saved map loaded through LOAD.
Bytes index_of(std::initializer_list<const char*> descriptions) {
    Bytes b;
    for (const char* d : descriptions) {
        Bytes r(navik::kDesBytes, 0);
        // At most kDesBytes - 1 bytes are copied into a zeroed record, so its last byte stays 0
        // however long the description is.
        std::memcpy(r.data(), d, std::min<size_t>(std::strlen(d), navik::kDesBytes - 1));
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

void map_index_file(const uint8_t* data, size_t size) {
    put_game_with(part(".Map"), data, size);
    char Des[navik::kMaxMaps][navik::kDesBytes];
    // read_index is passed no game name, so Game is set before the call.
    std::strcpy(navik::Game, kGame);
    const int n = navik::read_index(Des);
    check(n >= -1 && n <= navik::kMaxMaps, "index count " + std::to_string(n));
    // Every row is checked, not just the first n, so read_index must end them all even when it
    // returns -1.
    for (const auto& d : Des) check(ends_in_field(d, sizeof d), "unended description");
    // The direct call above worked on navik's globals, so they are reset before the program itself
    // runs.
    navik::reset_program_state();
    run_navik(walk_script("lsDs", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

void map_file(const uint8_t* data, size_t size) {
    Files f = base_game();
    f[part(".Map")] = index_of({"the fuzzed map", "a map whose file is missing"});
    // The input becomes the map of the first description; the second is listed without a file
    // being put in for it.
    f[part(".m0")] = input(data, size);
    put_files(f);
    run_navik(walk_script("lsD", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

void gamename_file(const uint8_t* data, size_t size) {
    // Longer inputs are cut to 64 bytes.
    put_game_with("Gamename", data, std::min<size_t>(size, 64));
    for (int max_len : {game::kGameNameMax, 8}) {
        char name[16] = "unchanged";
        std::string text;
        // The name is replaced only when the result is Named; otherwise the caller's old name must
        // survive, which the preset text shows.
        const auto r = game::read_gamename(name, max_len, &text);
        check(text.size() <= size_t(game::kGamenameBytes), "Gamename text past 8 bytes");
        if (r == game::Gamename::Named)
            check(game::game_name_allowed(name, max_len) && text == name, "a refused name was taken");
        else
            check(std::strcmp(name, "unchanged") == 0, "the name changed without a game");
    }
    run_pairex();
}

// The player's marks (an extra): every record bounded, the table read back
// the same after it is written, and navik's map, F, J and REFRESH over them
// (K writes the file, which the harness holds must stay as it was).
void marks_file(const uint8_t* data, size_t size) {
    put_game_with(part(game::kMarksExt), data, size);
    game::MarkTable t;
    // Reading must succeed for any content, since bad records are to be dropped or bounded and not
    // refuse the whole file.
    check(game::read_marks(kGame, t), "marks of the game not read");
    check(t[0].empty(), "a mark on sector 0");
    for (const game::Mark& m : t) {
        check((m.flags & ~game::kMarkFlags) == 0, "an unknown mark kept");
        check(ends_in_field(m.text, sizeof m.text), "unended mark text");
    }
    const Bytes again = game::encode_marks(t);
    game::MarkTable back;
    game::decode_marks(again.data(), again.size(), back);
    // Compares two encodings and not the input, which may hold bytes that reading leaves out.
    check(game::encode_marks(back) == again, "marks changed by a write and a read");
    run_navik(walk_script("fjr", size % 2 == 1), size % 2 == 1 ? 0 : 2);
}

}  // namespace

// Defined in other source files, so these are declared outside the unnamed namespace, where they
// would name different functions.
void whole_program(const uint8_t* data, size_t size);
void json_document(const uint8_t* data, size_t size);
void exported_game(const uint8_t* data, size_t size);

// The names are also the folder names that fuzz-seeds writes to, so both must change together. New
// rows go before the null one, where find_target stops.
const Target kTargets[] = {
    {"sector", sector_file},       {"port", port_file},       {"notes", notes_file},
    {"path", path_file},           {"planet", planet_file},   {"ship", ship_file},
    {"standings", standings_file}, {"version", version_file}, {"gamename", gamename_file},
    {"mapindex", map_index_file},  {"mapfile", map_file},     {"whole", whole_program},
    {"json", json_document},       {"export", exported_game}, {"marks", marks_file},
    {nullptr, nullptr},
};

// The match is exact, and an unknown name gives null, which the caller must test for.
const Target* find_target(const char* name) {
    for (const Target* t = kTargets; t->name; ++t)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

}  // namespace fuzz
