// Whole game files through the emulated PC's file layer: read only plain
// files, write only through its whole-file writer.
#include "universe/game_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    return true;
}

std::string existing_game_file(const std::string& name) {
    for (const char* ext : kGameExts)
        if (pc::dos_exists((name + ext).c_str())) return name + ext;
    return "";
}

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
    return true;
}

}  // namespace universe
