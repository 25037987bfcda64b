// The map index and the saved map files, field by field.
#include "maps/files.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/records.h"
#include "data/startup.h"
#include "map/model.h"
#include "platform/dosfile.h"

namespace navik {

void index_name(char* out, size_t size) { file_name(out, size, Game, ".Map"); }

void map_file_name(int k, char* out, size_t size) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".m%d", k);
    file_name(out, size, Game, ext);
}

int read_index(char Des[kMaxMaps][kDesBytes]) {
    std::memset(Des, 0, size_t(kMaxMaps) * kDesBytes);
    char name[kMapFileName];
    index_name(name, sizeof name);
    // Opened for update as the program always did, though only read: an
    // index that cannot be written is treated as missing.
    pc::DosFile* f = pc::dos_fopen(name, "r+b");
    if (!f) return -1;
    int Len = 0;
    while (Len < kMaxMaps && pc::dos_fread(Des[Len], kDesBytes, 1, f) == 1) {
        Des[Len][kDesBytes - 1] = '\0';
        ++Len;
    }
    pc::dos_fclose(f);
    return Len;
}

namespace {

// Every byte of the named file as it stands (none for a missing file);
// false when the file is there but cannot be read.
bool whole_file(const char* name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return !pc::dos_exists(name);
    uint8_t buf[4096];
    size_t n;
    while ((n = pc::dos_fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    pc::dos_fclose(f);
    return true;
}


}  // namespace

bool append_index(const char* Des) {
    char name[kMapFileName];
    index_name(name, sizeof name);
    // What an append would have left: the old bytes, then the record.
    std::vector<uint8_t> bytes;
    if (!whole_file(name, bytes)) return false;
    uint8_t rec[kDesBytes] = {};  // the text, then zeros
    std::memcpy(rec, Des, strnlen(Des, kDesBytes - 1));
    bytes.insert(bytes.end(), rec, rec + kDesBytes);
    return pc::dos_write_whole(name, bytes.data(), bytes.size());
}

bool write_index(const char Des[kMaxMaps][kDesBytes], int n) {
    char name[kMapFileName];
    index_name(name, sizeof name);
    // Each slot as it was read, padding included.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < n && i < kMaxMaps; ++i)
        bytes.insert(bytes.end(), Des[i], Des[i] + kDesBytes);
    return pc::dos_write_whole(name, bytes.data(), bytes.size());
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
