// Whole game files through the emulated PC's file layer: read only plain
// files, write only through its whole-file writer.
#include "universe/game_files.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "data/marks.h"
#include "data/records.h"
#include "platform/dosfile.h"

namespace universe {

namespace {

// A file's bytes up to limit, the rest only measured: what lies past the
// largest size its format can use is never held. Empty, with errno, when
// the name holds no plain file.
std::optional<Bytes> read_whole(const std::string& name, size_t limit, long& size) {
    pc::DosFile* f = pc::dos_fopen_plain(name.c_str());
    if (!f) return std::nullopt;
    Bytes b;
    size = pc::dos_fseek(f, 0, 2) == 0 ? pc::dos_ftell(f) : 0;
    if (size > 0) b.resize(std::min(size_t(size), limit));
    pc::dos_fseek(f, 0, 0);
    b.resize(pc::dos_fread(b.data(), 1, b.size(), f));
    pc::dos_fclose(f);
    return b;
}

}  // namespace

size_t largest_useful_size(const char* ext) {
    struct Largest {
        const char* ext;
        size_t bytes;
    };
    // The last record a reader can reach: sector 1000, port and note 32767,
    // planet 32766 (its count is 16 bits), the path's 100 entries, and a
    // page as long as a document holds (32767 lines and a piece of one).
    static const Largest table[] = {
        {".sec", size_t(game::sector_offset(game::kMaxSector + 1))},
        {".prt", size_t(game::port_offset(32767 + 1))},
        {".not", size_t(game::note_offset(32767 + 1))},
        {".plt", size_t(game::planet_offset(32767)) + game::kPlanetBytes},
        {".pth", 200},
        {".shp", size_t(32767) * game::kTextRecordBytes + game::kTextRecordBytes - 1},
        {".trd", size_t(32767) * game::kTextRecordBytes + game::kTextRecordBytes - 1},
        {".cfg", size_t(32767) * game::kTextRecordBytes + game::kTextRecordBytes - 1},
    };
    for (const Largest& l : table)
        if (std::strcmp(l.ext, ext) == 0) return l.bytes;
    return 0;
}

bool read_game_files(const std::string& name, GameFiles& out, std::string& why, std::vector<std::string>* cut) {
    if (!game::game_name_allowed(name.c_str(), game::kGameNameMax)) {
        why = name + ": not a game name (1 to 7 letters, digits or DOS name marks)";
        return false;
    }
    out = GameFiles{};
    out.name = name;
    Bytes* required[] = {&out.notes, &out.prt, &out.sec, &out.plt};
    std::optional<Bytes>* optional[] = {&out.pth, &out.shp, &out.trd, &out.cfg};
    for (int i = 0; i < 8; ++i) {
        const std::string file = name + kGameExts[i];
        const size_t limit = largest_useful_size(kGameExts[i]);
        long size = 0;
        errno = 0;
        std::optional<Bytes> b = read_whole(file, limit, size);
        if (!b) {
            // A game may lack the last four; one there that cannot be read is still said.
            if (i < 4 || errno != ENOENT) {
                why = file + ": " + pc::dos_read_error_text(errno);
                return false;
            }
            continue;
        }
        if (size_t(size) > limit && cut)
            cut->push_back(file + ": " + std::to_string(size) + " bytes; only the first " + std::to_string(limit) +
                           ", all that its format can use, are kept");
        if (i < 4) *required[i] = std::move(*b);
        else *optional[i - 4] = std::move(b);
    }
    long size = 0;
    out.mrk = read_whole(name + game::kMarksExt, size_t(game::kMarkBytes) * (game::kMaxSector + 1) * 4, size);
    return true;
}

namespace {

std::string index_name(const std::string& game) { return game + ".Map"; }
std::string layout_name(const std::string& game, size_t k) { return game + ".m" + std::to_string(k); }

}  // namespace

bool read_saved_maps(GameFiles& g) {
    long size = 0;
    const std::optional<Bytes> index = read_whole(index_name(g.name), kSavedMapsMax * kDescriptionBytes, size);
    if (!index) return false;
    GameFiles::SavedMaps maps;
    for (size_t k = 0; k < size_t(kSavedMapsMax) && (k + 1) * kDescriptionBytes <= index->size(); ++k) {
        const auto at = index->begin() + std::ptrdiff_t(k * kDescriptionBytes);
        maps.descriptions.emplace_back(at, at + std::ptrdiff_t(kDescriptionBytes));
        maps.layouts.push_back(read_whole(layout_name(g.name, k), kLayoutBytes, size).value_or(Bytes{}));
    }
    g.maps = std::move(maps);
    return true;
}

std::string names_game_file(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return "";
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
    ::closedir(d);
    const auto there = [&names](const std::string& name) {
        for (const std::string& n : names)
            if (strcasecmp(n.c_str(), name.c_str()) == 0) return n;
        return std::string();
    };
    if (strcasecmp(base.c_str(), "Gamename") == 0) return there(base).empty() ? base : there(base);
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    const std::string stem = base.substr(0, dot), ext = base.substr(dot);
    // The files of a game: its data, its saved maps and their index, the
    // journals of a deletion or a replace cut short, and the player's marks.
    static const char* const kTheirs[] = {".map", ".mjn", ".gjn", ".m0", ".m1", ".m2", ".m3", ".m4",
                                          ".m5",  ".m6",  ".m7",  ".m8", ".m9", ".mrk"};
    bool theirs = std::any_of(std::begin(kGameExts), std::end(kGameExts),
                              [&ext](const char* e) { return strcasecmp(e, ext.c_str()) == 0; }) ||
                  std::any_of(std::begin(kTheirs), std::end(kTheirs),
                              [&ext](const char* e) { return strcasecmp(e, ext.c_str()) == 0; });
    if (!theirs) return "";
    // Only of a game that is there: one of its data files in the folder.
    for (const char* e : kGameExts)
        if (!there(stem + e).empty()) return there(base).empty() ? base : there(base);
    return "";
}

std::string existing_game_file(const std::string& name) {
    for (const char* ext : kGameExts)
        if (pc::dos_exists((name + ext).c_str())) return name + ext;
    return "";
}

namespace {

bool write_file(const std::string& file, const Bytes& b, std::string& why) {
    if (pc::dos_write_whole(file.c_str(), b.data(), b.size())) return true;
    why = file + ": cannot write it";
    return false;
}

bool remove_file(const std::string& file, std::string& why) {
    if (!pc::dos_exists(file.c_str()) || pc::dos_remove(file.c_str()) == 0) return true;
    why = file + ": cannot remove the old one";
    return false;
}

// The marks and the saved maps, after the game's own files.
bool write_own_files(const GameFiles& g, bool replace, std::string& why) {
    const std::string marks = g.name + game::kMarksExt;
    if (g.mrk ? !write_file(marks, *g.mrk, why) : replace && !remove_file(marks, why)) return false;
    if (!g.maps) return true;
    const std::string index = index_name(g.name);
    if (!remove_file(index, why)) return false;
    Bytes all;
    for (size_t k = 0; k < g.maps->layouts.size() && k < size_t(kSavedMapsMax); ++k) {
        if (!write_file(layout_name(g.name, k), g.maps->layouts[k], why)) return false;
        all.insert(all.end(), g.maps->descriptions[k].begin(), g.maps->descriptions[k].end());
    }
    for (size_t k = g.maps->layouts.size(); k < size_t(kSavedMapsMax); ++k)
        if (!remove_file(layout_name(g.name, k), why)) return false;
    return all.empty() || write_file(index, all, why);
}

}  // namespace

bool write_game_files(const GameFiles& g, bool replace, std::string& why) {
    struct Part {
        const char* ext;
        const Bytes* bytes;
    };
    const Part parts[] = {
        {".prt", &g.prt},
        {".sec", &g.sec},
        {".plt", &g.plt},
        {".pth", g.pth ? &*g.pth : nullptr},
        {".shp", g.shp ? &*g.shp : nullptr},
        {".trd", g.trd ? &*g.trd : nullptr},
        {".cfg", g.cfg ? &*g.cfg : nullptr},
        {".not", &g.notes},
    };
    for (const Part& p : parts) {
        const std::string file = g.name + p.ext;
        if (p.bytes) {
            if (!pc::dos_write_whole(file.c_str(), p.bytes->data(), p.bytes->size())) {
                why = file + ": cannot write it: " + pc::dos_error_text(errno);
                return false;
            }
        } else if (replace && pc::dos_exists(file.c_str()) && pc::dos_remove(file.c_str()) != 0) {
            why = file + ": cannot remove the old one";
            return false;
        }
    }
    return write_own_files(g, replace, why);
}

}  // namespace universe
