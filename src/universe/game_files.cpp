// Whole game files through the emulated PC's file layer: read only plain
// files, write only through its whole-file writer.
#include "universe/game_files.h"

#include "data/marks.h"
#include "data/records.h"
#include "platform/dosfile.h"

namespace universe {

namespace {

std::optional<Bytes> read_whole(const std::string& name) {
    pc::DosFile* f = pc::dos_fopen_plain(name.c_str());
    if (!f) return std::nullopt;
    Bytes b;
    if (pc::dos_fseek(f, 0, 2) == 0) {
        const long size = pc::dos_ftell(f);
        if (size > 0) b.resize(size_t(size));
    }
    pc::dos_fseek(f, 0, 0);
    b.resize(pc::dos_fread(b.data(), 1, b.size(), f));
    pc::dos_fclose(f);
    return b;
}

}  // namespace

bool read_game_files(const std::string& name, GameFiles& out, std::string& why) {
    if (!game::game_name_allowed(name.c_str(), game::kGameNameMax)) {
        why = name + ": not a game name (1 to 7 letters, digits or DOS name marks)";
        return false;
    }
    out = GameFiles{};
    out.name = name;
    Bytes* required[] = {&out.notes, &out.prt, &out.sec, &out.plt};
    for (int i = 0; i < 4; ++i) {
        std::optional<Bytes> b = read_whole(name + kGameExts[i]);
        if (!b) {
            why = name + kGameExts[i] + ": no such file";
            return false;
        }
        *required[i] = std::move(*b);
    }
    out.pth = read_whole(name + ".pth");
    out.shp = read_whole(name + ".shp");
    out.trd = read_whole(name + ".trd");
    out.cfg = read_whole(name + ".cfg");
    out.mrk = read_whole(name + game::kMarksExt);
    return true;
}

namespace {

std::string index_name(const std::string& game) { return game + ".Map"; }
std::string layout_name(const std::string& game, size_t k) { return game + ".m" + std::to_string(k); }

}  // namespace

bool read_saved_maps(GameFiles& g) {
    const std::optional<Bytes> index = read_whole(index_name(g.name));
    if (!index) return false;
    GameFiles::SavedMaps maps;
    for (size_t k = 0; k < size_t(kSavedMapsMax) && (k + 1) * kDescriptionBytes <= index->size(); ++k) {
        const auto at = index->begin() + std::ptrdiff_t(k * kDescriptionBytes);
        maps.descriptions.emplace_back(at, at + std::ptrdiff_t(kDescriptionBytes));
        Bytes layout = read_whole(layout_name(g.name, k)).value_or(Bytes{});
        if (layout.size() > kLayoutBytes) layout.resize(kLayoutBytes);
        maps.layouts.push_back(std::move(layout));
    }
    g.maps = std::move(maps);
    return true;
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
                why = file + ": cannot write it";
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
