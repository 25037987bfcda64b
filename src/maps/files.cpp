// The map index, the saved map files and the deletion journal, field by field.
#include "maps/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/records.h"
#include "data/startup.h"
#include "map/model.h"
#include "platform/dosfile.h"
#include "platform/fileset.h"

namespace navik {

using Bytes = std::vector<uint8_t>;

void index_name(char* out, size_t size) { file_name(out, size, Game, ".Map"); }

void map_file_name(int k, char* out, size_t size) {
    char ext[16];
    std::snprintf(ext, sizeof ext, ".m%d", k);
    file_name(out, size, Game, ext);
}

int read_index(Slots& Des, bool* whole) {
    std::memset(Des, 0, sizeof Des);
    if (whole) *whole = true;
    char name[kMapFileName];
    index_name(name, sizeof name);
    // Opened for update as the program always did, though only read: an
    // index that cannot be written is treated as missing, and so is a link,
    // which could lead to any file of the user's.
    pc::DosFile* f = pc::dos_fopen_plain(name, "r+b");
    if (!f) return -1;
    int Len = 0;
    while (Len < kMaxMaps && pc::dos_fread(Des[Len], kDesBytes, 1, f) == 1) {
        Des[Len][kDesBytes - 1] = '\0';
        ++Len;
    }
    if (whole && pc::dos_fseek(f, 0, 2) == 0) *whole = pc::dos_ftell(f) % kDesBytes == 0;
    pc::dos_fclose(f);
    return Len;
}

int find_entry(const Slots& Des, int Len, int hint, const char* text) {
    if (hint >= 0 && hint < Len && std::strcmp(Des[hint], text) == 0) return hint;
    int found = -1;
    for (int i = 0; i < Len; ++i) {
        if (std::strcmp(Des[i], text) != 0) continue;
        if (found >= 0) return -1;  // two of that text: neither is surely the one
        found = i;
    }
    return found;
}

int current_slot(const Slots& Des, int Len) {
    if (Map_Slot == kSlotDeleted || Map_Name[0] == '\0') return -1;
    return find_entry(Des, Len, Map_Slot, Map_Name);
}

namespace {

// Every byte of the named file as it stands, at most limit (none for a
// missing file); false when the file is there but cannot be read.
bool whole_file(const char* name, Bytes& bytes, size_t limit = SIZE_MAX) {
    bytes.clear();
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) {
        if (!pc::dos_exists(name)) return true;
        errno = EACCES;
        return false;
    }
    uint8_t buf[4096];
    size_t n;
    while (bytes.size() < limit && (n = pc::dos_fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + std::min(n, limit - bytes.size()));
    pc::dos_fclose(f);
    return true;
}

}  // namespace

bool append_index(const char* Des) {
    char name[kMapFileName];
    index_name(name, sizeof name);
    // What an append would have left: the old bytes, then the record.
    Bytes bytes;
    if (!whole_file(name, bytes)) return false;
    uint8_t rec[kDesBytes] = {};  // the text, then zeros
    std::memcpy(rec, Des, strnlen(Des, kDesBytes - 1));
    bytes.insert(bytes.end(), rec, rec + kDesBytes);
    return pc::dos_write_whole(name, bytes.data(), bytes.size());
}

MapsLock::MapsLock() : state_(pc::dos_lock_folder(1500)) {}

MapsLock::~MapsLock() {
    if (state_ == pc::FolderLock::Held) pc::dos_unlock_folder();
}

// The deletion journal: "NVKJ", the number k deleted, the count n listed,
// then for each map j from k+1 to n-1 the layout it holds (a 16-bit length,
// 0xFFFF for no file, then the bytes; a layout is at most the 450 bytes LOAD
// reads), then the index as it is to be after the deletion.
namespace {

constexpr char kJournalMagic[] = "NVKJ";
constexpr uint16_t kNoFile = 0xFFFF;

void journal_name(char* out, size_t size) { file_name(out, size, Game, ".Mjn"); }

struct Journal {
    int k = 0, n = 0;
    std::vector<Bytes> layout;   // of maps k+1 .. n-1
    std::vector<bool> present;
    Bytes index;
};

Bytes encode_journal(const Journal& J) {
    Bytes b(kJournalMagic, kJournalMagic + 4);
    b.push_back(uint8_t(J.k));
    b.push_back(uint8_t(J.n));
    for (size_t i = 0; i < J.layout.size(); ++i) {
        const uint16_t len = J.present[i] ? uint16_t(J.layout[i].size()) : kNoFile;
        b.push_back(uint8_t(len & 0xFF));
        b.push_back(uint8_t(len >> 8));
        b.insert(b.end(), J.layout[i].begin(), J.layout[i].end());
    }
    b.insert(b.end(), J.index.begin(), J.index.end());
    return b;
}

bool decode_journal(const Bytes& b, Journal& J) {
    if (b.size() < 6 || std::memcmp(b.data(), kJournalMagic, 4) != 0) return false;
    J.k = b[4];
    J.n = b[5];
    if (J.n < 1 || J.n > kMaxMaps || J.k >= J.n) return false;
    size_t at = 6;
    for (int j = J.k + 1; j < J.n; ++j) {
        if (at + 2 > b.size()) return false;
        const uint16_t len = uint16_t(b[at] | b[at + 1] << 8);
        at += 2;
        const bool present = len != kNoFile;
        const size_t n = present ? len : 0;
        if (n > size_t(kMapFileBytes) || at + n > b.size()) return false;
        J.present.push_back(present);
        J.layout.emplace_back(b.begin() + long(at), b.begin() + long(at + n));
        at += n;
    }
    J.index.assign(b.begin() + long(at), b.end());
    return J.index.size() == size_t(J.n - 1) * kDesBytes;
}

// Whether map file j is there and holds that layout.
bool holds(int j, const Bytes& layout) {
    char name[kMapFileName];
    map_file_name(j, name, sizeof name);
    if (!pc::dos_exists(name)) return false;
    Bytes now;
    return whole_file(name, now, kMapFileBytes) && now == layout;
}

// Map file j moved to number j - 1 over what stands there, keeping the name
// it has there, else its own name's case.
bool move_down(int j) {
    char from[kMapFileName], to[kMapFileName], real[64];
    map_file_name(j, from, sizeof from);
    map_file_name(j - 1, to, sizeof to);
    if (!pc::dos_resolve(to, real, sizeof real)) {
        if (!pc::dos_resolve(from, real, sizeof real)) return false;
        real[std::strlen(real) - 1] = char('0' + j - 1);
    }
    return pc::dos_replace(from, real) == 0;
}

bool remove_map_file(int j) {
    char name[kMapFileName];
    map_file_name(j, name, sizeof name);
    return pc::dos_remove(name) == 0 || !pc::dos_exists(name);
}

// Each step makes map file j hold what map j + 1 held before the deletion,
// and can be taken again after a crash: one already taken finds its file
// in place.
bool roll_forward(const Journal& J) {
    for (int j = J.k; j + 1 < J.n; ++j) {
        const size_t i = size_t(j - J.k);
        if (!J.present[i]) {
            if (!remove_map_file(j)) return false;
            continue;
        }
        if (holds(j, J.layout[i])) continue;
        if (holds(j + 1, J.layout[i])) {
            if (!move_down(j + 1)) return false;
            continue;
        }
        // Neither: the file went by other hands; the journal has its bytes.
        char name[kMapFileName];
        map_file_name(j, name, sizeof name);
        if (!pc::dos_write_whole(name, J.layout[i].data(), J.layout[i].size())) return false;
    }
    if (!remove_map_file(J.n - 1)) return false;
    char name[kMapFileName];
    index_name(name, sizeof name);
    return pc::dos_write_whole(name, J.index.data(), J.index.size());
}

}  // namespace

bool finish_delete() {
    // A replace of the game's files cut short is completed first (the maps
    // do not depend on it, so its failure is said by navik-query, not here).
    pc::dos_finish_set(game::set_journal_name(Game));
    char name[kMapFileName];
    journal_name(name, sizeof name);
    if (!pc::dos_exists(name)) return true;
    Bytes bytes;
    pc::DosFile* f = pc::dos_fopen_plain(name);
    if (f) {
        uint8_t buf[4096];
        for (size_t n; (n = pc::dos_fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
        pc::dos_fclose(f);
    }
    Journal J;
    // A journal this program did not write (it is written whole) is no
    // deletion of ours: it goes, and nothing else changes.
    if (f && decode_journal(bytes, J) && !roll_forward(J)) return false;
    if (pc::dos_remove(name) != 0 && pc::dos_exists(name)) return false;
    return true;
}

bool delete_map(const Slots& Des, int Len, int k) {
    if (k < 0 || k >= Len || Len > kMaxMaps) {
        errno = EINVAL;
        return false;
    }
    Journal J;
    J.k = k;
    J.n = Len;
    for (int j = k + 1; j < Len; ++j) {
        char name[kMapFileName];
        map_file_name(j, name, sizeof name);
        Bytes layout;
        if (!whole_file(name, layout, kMapFileBytes)) return false;
        J.present.push_back(pc::dos_exists(name));
        J.layout.push_back(layout);
    }
    for (int i = 0; i < Len; ++i)
        if (i != k) J.index.insert(J.index.end(), Des[i], Des[i] + kDesBytes);
    char name[kMapFileName];
    journal_name(name, sizeof name);
    const Bytes bytes = encode_journal(J);
    if (!pc::dos_write_whole(name, bytes.data(), bytes.size())) return false;
    return finish_delete();
}

namespace {
MapsWatch maps_watch = nullptr;
}  // namespace

void set_maps_watch(MapsWatch watch) { maps_watch = watch; }

void maps_changed(MapsChange change, int slot) {
    if (maps_watch) maps_watch(change, slot);
}

void encode_grid(uint8_t out[kMapFileBytes]) {
    for (int X = 0; X < kGrid; ++X)
        for (int Y = 0; Y < kGrid; ++Y) game::put_i16(out + 30 * X + 2 * Y, Display[X][Y]);
}

void decode_grid(const uint8_t in[kMapFileBytes], size_t n) {
    // Laid over the grid's own bytes, as a read into the grid would be: an
    // odd length changes only the low byte of the last cell it reaches.
    uint8_t bytes[kMapFileBytes];
    encode_grid(bytes);
    std::memcpy(bytes, in, n < size_t(kMapFileBytes) ? n : size_t(kMapFileBytes));
    for (int X = 0; X < kGrid; ++X)
        for (int Y = 0; Y < kGrid; ++Y) Display[X][Y] = game::get_i16(bytes + 30 * X + 2 * Y);
}

}  // namespace navik
