// The fuzz targets' shared base game, runs and checks.
#include "fuzz/harness.h"

#include <stdlib.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "data/startup.h"
#include "demogen/universe.h"
#include "map/geometry.h"
#include "map/model.h"
#include "maps/files.h"
#include "pairex/pairex.h"
#include "platform/dosfile.h"
#include "platform/program.h"
#include "platform/script/script_run.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// This is the handler in force until set_fail_handler names another. It writes the reason to
// stderr before it aborts, so the message stands beside the crash.
void abort_on_failure(const std::string& message) {
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::abort();
}

// It is never null, because set_fail_handler turns a null into the default, so check calls it
// untested. A handler may return, so code after a check must still cope with the failed case.
FailHandler g_fail = abort_on_failure;

// An empty Bytes still makes a file of length 0; only the fwrite is skipped, since an empty
// vector's data() may be null.
void write_bytes(const std::string& name, const Bytes& b) {
    FILE* f = std::fopen(name.c_str(), "wb");
    check(f != nullptr, "cannot write " + name);
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// Files navik writes itself: Gamename (through gamsel), the printer, the map
// index and the saved maps. Every other file must stay as it was.
bool written_by_navik(const std::string& name) {
    if (strcasecmp(name.c_str(), "Gamename") == 0 || strcasecmp(name.c_str(), "PRINTER.TXT") == 0)
        return true;
    // The stem is "fz.m". "fz.Map" leaves "ap" and "fz.m3" leaves "3", so both count as navik's;
    // "fz.m" leaves nothing and "fz.m12" leaves two digits, so neither does.
    const std::string stem = std::string(kGame) + ".m";
    if (name.size() < stem.size() || strncasecmp(name.c_str(), stem.c_str(), stem.size()) != 0) return false;
    const std::string rest = name.substr(stem.size());
    return strcasecmp(rest.c_str(), "ap") == 0 || (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9');
}

// Reads the current folder, keyed by bare file name. What navik may write is left out both before
// and after the run, so run_navik can compare the two maps without exceptions.
Files snapshot() {
    Files s;
    for (const auto& e : fs::directory_iterator("."))
        if (!written_by_navik(e.path().filename().string())) s[e.path().filename().string()] = read_bytes(e.path().string());
    return s;
}

// The saved maps as the run should leave them: for each listed record the
// bytes its file holds (none for a missing file). Taken from the folder
// before the run, followed through each SAVE and DELETE, and held against the
// folder after each.
std::vector<std::optional<Bytes>> expected_maps;

// Tells a missing file (nullopt) from an empty one (zero bytes), which a plain Bytes could not.
// The file is found by its record number k, so after a delete the same k can mean another map.
std::optional<Bytes> map_file_bytes(int k) {
    char name[navik::kMapFileName];
    navik::map_file_name(k, name, sizeof name);
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return std::nullopt;
    Bytes out;
    uint8_t buf[4096];
    for (size_t n; (n = pc::dos_fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    pc::dos_fclose(f);
    return out;
}

// Fills expected_maps from the index and the files it lists. It needs navik::Game only for that
// and empties it again, so the run starts with no game named and the script has to type it. A
// negative count from read_index leaves the list empty.
void take_maps() {
    std::snprintf(navik::Game, sizeof navik::Game, "%s", kGame);
    navik::Slots Des;
    const int n = navik::read_index(Des);
    expected_maps.clear();
    for (int k = 0; k < n; ++k) expected_maps.push_back(map_file_bytes(k));
    navik::Game[0] = '\0';
}

// navik calls this after a map change, while run_navik has it set as the watch. It makes the same
// change to expected_maps, then reads the index and each map file again and compares them by
// position, so harm to a neighbouring map shows too.
void follow_maps(navik::MapsChange change, int slot) {
    if (strcasecmp(navik::Game, kGame) != 0) return;  // another game's maps
    auto& m = expected_maps;
    // Built before the list changes, so the count in a message is the one from before the save or
    // delete.
    const std::string at = " of map " + std::to_string(slot) + " among " + std::to_string(m.size());
    uint8_t grid[navik::kMapFileBytes];
    // encode_grid is given no map: it encodes the program's state as it is now, so the bytes must
    // be taken here, while that is still the layout just saved.
    navik::encode_grid(grid);
    const Bytes layout(grid, grid + sizeof grid);
    switch (change) {
    case navik::MapsChange::Added:
        // A new map may only go to the end: with two maps listed the slot must be 2.
        check(slot == int(m.size()), "a save as new" + at);
        m.push_back(layout);
        break;
    case navik::MapsChange::Replaced:
        check(slot >= 0 && slot < int(m.size()), "a replace" + at);
        // The range is tested again because the check above returns when the handler does, and the
        // index would then run outside the list.
        if (slot >= 0 && slot < int(m.size())) m[size_t(slot)] = layout;
        break;
    case navik::MapsChange::Deleted:
        check(slot >= 0 && slot < int(m.size()), "a delete" + at);
        // Later maps move down one: after map 0 of three is deleted, the old map 1 is expected in
        // file 0 and the old map 2 in file 1.
        if (slot >= 0 && slot < int(m.size())) m.erase(m.begin() + slot);
        break;
    }
    navik::Slots Des;
    const int n = navik::read_index(Des);
    check(n == int(m.size()), "after a change" + at + ", " + std::to_string(n) + " records");
    // Bounded by both counts, since the check on them may have failed and returned.
    for (int k = 0; k < n && k < int(m.size()); ++k)
        check(map_file_bytes(k) == m[size_t(k)], "after a change" + at + ", map " + std::to_string(k) +
                                                      " holds another layout");
}

}  // namespace

std::string part(const char* ext) { return std::string(kGame) + ext; }

// Reads until fread gives 0: a file of 40000 bytes comes as 16384, 16384 and 7232.
Bytes read_bytes(const std::string& name) {
    Bytes out;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        uint8_t buf[16384];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

// The static is filled by the first call, which changes the current folder for a while, so
// entry.cpp makes that call before any input runs. Callers get the one shared copy by const
// reference and must copy it before they damage a file.
const Files& base_game() {
    static const Files files = [] {
        const fs::path old = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "navik-fuzz-base-XXXXXX").string();
        const char* dir = mkdtemp(tmpl.data());
        check(dir != nullptr, "no folder for the base game");
        fs::current_path(dir);
        demogen::Options o;
        o.name = kGame;
        // A fixed seed, so that a kept input meets the same base game when it is replayed.
        o.seed = 7;
        o.small = true;
        check(demogen::write_game(demogen::generate(o), kGame), "the base game was not written");
        Files f;
        for (const auto& e : fs::directory_iterator(".")) f[e.path().filename().string()] = read_bytes(e.path().string());
        // Leave the folder before removing it, or the process would be left in a folder that no
        // longer exists.
        fs::current_path(old);
        fs::remove_all(dir);
        return f;
    }();
    return files;
}

// Deletes everything in the current folder, so the caller must already stand in a throwaway one.
// Clearing first keeps files of an earlier input, such as saved maps, out of this run.
void put_files(const Files& files) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (const auto& [name, bytes] : files) write_bytes(name, bytes);
}

void set_fail_handler(FailHandler handler) { g_fail = handler ? handler : abort_on_failure; }

// Not a guard: it returns after a failure if the handler does.
void check(bool ok, const std::string& message) {
    if (!ok) g_fail(message);
}

// The order matters. The snapshot comes before anything runs, the resets clear what the last input
// left, and take_maps follows them because it uses navik::Game. The watch is set last, so that it
// has a list to follow, and taken off before the final checks.
void run_navik(const std::string& script, int mouse) {
    const Files before = snapshot();
    pc::reset_machine();
    navik::reset_program_state();
    take_maps();
    navik::set_maps_watch(follow_maps);
    pc::script::RunOptions o;
    o.script_text = script;
    o.mouse = mouse;
    o.shot_dir = "";
    o.idle_ms = 5000;
    const auto r = pc::script::run_scripted(navik::main, o);
    navik::set_maps_watch(nullptr);
    using pc::script::RunEnd;
    // Two ends are normal: the script ran out with navik still running, or navik ended by itself
    // with status 0. Any other status or end fails.
    check(r.end == RunEnd::ScriptUsedUp || (r.end == RunEnd::ProgramEnded && r.status == 0),
          std::string("navik ended by ") + pc::script::run_end_name(r.end) + ", status " +
              std::to_string(r.status) + " " + r.message);
    const std::string model = navik::check_model();
    check(model.empty(), "map model: " + model);
    const Files after = snapshot();
    // This pass finds files removed or changed; the one over after finds files added. A removed
    // file is reported once, as the second check passes at once when it is missing.
    for (const auto& [name, bytes] : before) {
        auto it = after.find(name);
        check(it != after.end(), name + " was removed");
        check(it == after.end() || it->second == bytes, name + " was changed");
    }
    for (const auto& [name, bytes] : after) check(before.count(name) != 0, name + " was written");
}

void run_pairex() {
    pc::reset_machine();
    std::string out, err;
    const int status = pairex::run(out, err);
    check(status == 0 || status == 1, "pairex status " + std::to_string(status));
    if (status == 1) {
        check(!err.empty() && out.empty(), "pairex failed without a word, or listed something");
        return;
    }
    check(err.empty(), "pairex wrote " + err);
    // Takes one line at a time, without its CR LF: in "ab\r\n" the LF is at 3, so the line is 3 -
    // 1 - 0 = 2 characters.
    for (size_t start = 0; start < out.size();) {
        const size_t lf = out.find('\n', start);
        check(lf != std::string::npos && lf > start && out[lf - 1] == '\r', "pairex: a line without CR LF");
        // Needed when the handler returns: npos + 1 is 0, which would start the loop over without
        // end, and an LF at start would make the length below wrap.
        if (lf == std::string::npos || lf <= start) return;
        const std::string line = out.substr(start, lf - 1 - start);
        if (line.find('&') != std::string::npos) {
            // Entries are 20 characters wide, so a line of three pairs has 60. Lines without "&"
            // are checked for their ending only.
            check(line.size() % 20 == 0, "pairex: a pair line of " + std::to_string(line.size()));
            for (size_t i = 0; i + 20 <= line.size(); i += 20) {
                int a = 0, b = 0;
                char ca = 0, cb = 0;
                const std::string e = line.substr(i, 20);
                const bool parsed = std::sscanf(e.c_str(), "%4d %c & %4d %c", &a, &ca, &b, &cb) == 4;
                // a < b means that a pair is listed with its lower sector first and that no sector
                // is paired with itself.
                check(parsed && a >= 1 && a < b && b <= 1000 && e.substr(16) == "  : ", "pairex entry " + e);
            }
        }
        start = lf + 1;
    }
}

std::string walk_script(const std::string& letters, bool keyboard) {
    auto at = [](int X, int Y) {
        return std::to_string(navik::centre_x(X, Y)) + " " + std::to_string(navik::centre_y(X, Y));
    };
    std::string s = std::string("+9000 type ") + kGame + "\nkey enter\n+4000 wait 0\n";
    // Cells where the layout puts the start sector and its neighbours.
    const int cells[][2] = {{4, 7}, {6, 7}, {5, 9}, {3, 5}, {5, 5}, {8, 7}, {2, 7}, {4, 9}};
    int step = 0;
    for (const auto& c : cells) {
        // With the keyboard the steps name sectors 1, 38, 75, 112, 149, 186, 23 and 60, so they
        // stay within 1 to 200; the cell is used only for clicks.
        if (keyboard) s += "type " + std::to_string(step * 37 % 200 + 1) + "\nkey enter\n+1500 wait 0\n";
        else s += "click left " + at(c[0], c[1]) + "\n+1500 wait 0\n";
        // The letters repeat over the eight steps: "ap" types a, p, a, p and so on. With no
        // letters the walk only moves, and the test also avoids a remainder by zero.
        const char letter = letters.empty() ? 0 : letters[size_t(step) % letters.size()];
        if (letter == 'D') {
            // LOAD, then delete map 0: the DELETE box, the first entry, yes.
            s += "type l\n+1000 wait 0\n";
            s += keyboard ? "key d\n+500 key enter\n" : "click left 600 340\n+500 click left 100 5\n";
            s += "+500 key y\n+2000 wait 0\n";
        } else if (letter != 0) {
            s += "type " + std::string(1, letter) + "\n+3500 wait 0\n";
            // Yes to the questions (the report's), then Enter.
            s += "key y\n+500 key y\n+500 key enter\n+500 wait 0\n";
        }
        ++step;
    }
    return s + "+4000 wait 0\n";
}

Bytes encode_sections(uint8_t flags, const std::vector<std::pair<Section, Bytes>>& sections) {
    Bytes out{flags};
    for (const auto& [tag, bytes] : sections) {
        // The length field has 16 bits, so longer contents are cut to 65535 bytes to keep the
        // length and the bytes in step. A length of 300 is written as 0x2c, 0x01.
        const size_t n = std::min<size_t>(bytes.size(), 0xffff);
        out.push_back(uint8_t(tag));
        out.push_back(uint8_t(n & 0xff));
        out.push_back(uint8_t(n >> 8));
        out.insert(out.end(), bytes.begin(), bytes.begin() + long(n));
    }
    return out;
}

}  // namespace fuzz
