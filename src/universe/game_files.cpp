// Whole game files through the emulated PC's file layer: read only plain
// files, write only through its whole-file writer.
#include "universe/game_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/marks.h"
#include "data/records.h"
#include "platform/dosfile.h"
#include "platform/fileset.h"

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

std::string existing_game_file(const std::string& name) {
    for (const char* ext : kGameExts)
        if (pc::dos_exists((name + ext).c_str())) return name + ext;
    return "";
}

bool finish_game_files(const std::string& name) {
    const pc::FolderLock lock = pc::dos_lock_folder(kLockWaitMs);
    if (lock == pc::FolderLock::Busy) return true;  // its holder completes its own
    const bool done = pc::dos_finish_set(game::set_journal_name(name));
    if (lock == pc::FolderLock::Held) pc::dos_unlock_folder();
    return done;
}

bool write_game_files(const GameFiles& g, bool replace, std::string& why) {
    const struct {
        const char* ext;
        const Bytes* bytes;
    } parts[] = {
        {".prt", &g.prt},
        {".sec", &g.sec},
        {".plt", &g.plt},
        {".pth", g.pth ? &*g.pth : nullptr},
        {".shp", g.shp ? &*g.shp : nullptr},
        {".trd", g.trd ? &*g.trd : nullptr},
        {".cfg", g.cfg ? &*g.cfg : nullptr},
        {".not", &g.notes},
    };
    std::vector<pc::SetFile> set;
    // A file the set no longer has goes only when it is there.
    const auto add = [&set](const std::string& file, const Bytes* bytes) {
        if (bytes || pc::dos_exists(file.c_str())) set.push_back({file, bytes});
    };
    for (const auto& p : parts)
        // Without replace only a new game is written, so there is nothing to remove.
        if (p.bytes || replace) add(g.name + p.ext, p.bytes);
    // navik's own, after the game's: the marks, the map files, the index last.
    if (g.mrk || replace) add(g.name + game::kMarksExt, g.mrk ? &*g.mrk : nullptr);
    Bytes index;
    if (g.maps) {
        const size_t n = std::min(g.maps->layouts.size(), size_t(kSavedMapsMax));
        for (size_t k = 0; k < size_t(kSavedMapsMax); ++k)
            add(layout_name(g.name, k), k < n ? &g.maps->layouts[k] : nullptr);
        for (size_t k = 0; k < n; ++k)
            index.insert(index.end(), g.maps->descriptions[k].begin(), g.maps->descriptions[k].end());
        add(index_name(g.name), index.empty() ? nullptr : &index);
    }
    const pc::SetOutcome o = pc::dos_replace_set(game::set_journal_name(g.name), set, kLockWaitMs);
    switch (o.result) {
    case pc::SetResult::Done:
        return true;
    case pc::SetResult::Refused:
        why = o.err == EBUSY ? "another navik is using the folder; nothing written"
                             : o.file + ": cannot write it: " + pc::dos_error_text(o.err) + "; nothing written";
        return false;
    case pc::SetResult::Pending:
        why = o.file + ": cannot put it in place: " + pc::dos_error_text(o.err) +
              "; the next navik-query run completes the import";
        return false;
    }
    return false;
}

}  // namespace universe
