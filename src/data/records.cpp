// Field-by-field decoding of the game's records; nothing is cast from bytes.
#include "data/records.h"

#include <cstring>

#include "platform/dosfile.h"

namespace game {

int16_t get_i16(const uint8_t* p) {
    return int16_t(uint16_t(p[0]) | uint16_t(uint16_t(p[1]) << 8));
}

void put_i16(uint8_t* p, int16_t v) {
    uint16_t u = uint16_t(v);
    p[0] = uint8_t(u & 0xff);
    p[1] = uint8_t(u >> 8);
}

namespace {

// Copies a text field and ends it at its last byte when the file left no
// zero in it, so a full field loses its last character instead of running on.
void get_text(const uint8_t* p, char* out, size_t n) {
    std::memcpy(out, p, n);
    out[n - 1] = 0;
}

void put_text(uint8_t* p, const char* in, size_t n) {
    std::memset(p, 0, n);
    size_t len = strnlen(in, n - 1);
    std::memcpy(p, in, len);
}

void get_list(const uint8_t* p, int16_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = get_i16(p + 2 * i);
}

void put_list(uint8_t* p, const int16_t* in, int n) {
    for (int i = 0; i < n; ++i) put_i16(p + 2 * i, in[i]);
}

// Reads exactly n bytes at offset; false (and all zero) when any is missing.
bool read_at(pc::DosFile* f, long offset, uint8_t* buf, size_t n) {
    std::memset(buf, 0, n);
    if (!f || offset < 0) return false;
    if (pc::dos_fseek(f, offset, 0) != 0) return false;
    if (pc::dos_fread(buf, 1, n, f) != n) {
        std::memset(buf, 0, n);
        return false;
    }
    return true;
}

}  // namespace

void decode_sec(const uint8_t* b, sec& out) {
    get_text(b, out.Area, sizeof out.Area);
    get_list(b + 17, out.Ports, 5);
    get_list(b + 27, out.Planets, 5);
    get_list(b + 37, out.Warp_to, 6);
    get_list(b + 49, out.Notes, 8);
}

void encode_sec(const sec& in, uint8_t* b) {
    put_text(b, in.Area, sizeof in.Area);
    put_list(b + 17, in.Ports, 5);
    put_list(b + 27, in.Planets, 5);
    put_list(b + 37, in.Warp_to, 6);
    put_list(b + 49, in.Notes, 8);
}

void decode_port(const uint8_t* b, port& out) {
    out.Class = get_i16(b);
    out.Bust = get_i16(b + 2);
    get_text(b + 4, out.Name, sizeof out.Name);
}

void encode_port(const port& in, uint8_t* b) {
    put_i16(b, in.Class);
    put_i16(b + 2, in.Bust);
    put_text(b + 4, in.Name, sizeof in.Name);
}

bool read_sec(pc::DosFile* f, int n, sec& out) {
    uint8_t b[kSecBytes];
    bool ok = n >= 0 && n <= kMaxSector && read_at(f, sector_offset(n), b, sizeof b);
    if (!ok) std::memset(b, 0, sizeof b);
    decode_sec(b, out);
    return ok;
}

bool read_port(pc::DosFile* f, int k, port& out) {
    uint8_t b[kPortBytes];
    // The count at the file's start bounds only the start-up scan: a record
    // is read wherever it lies inside the file.
    bool ok = k >= 0 && read_at(f, port_offset(k), b, sizeof b);
    if (!ok) std::memset(b, 0, sizeof b);
    decode_port(b, out);
    return ok;
}

bool read_note(pc::DosFile* f, int n, char out[kNoteBytes]) {
    uint8_t b[kNoteBytes];
    bool ok = n >= 1 && n <= 32767 && read_at(f, note_offset(n), b, sizeof b);
    if (!ok) std::memset(b, 0, sizeof b);
    get_text(b, out, kNoteBytes);
    return ok;
}

bool game_name_allowed(const char* name, int max_len) {
    if (!name) return false;
    size_t len = std::strlen(name);
    if (len < 1 || len > size_t(max_len)) return false;
    static const char kPunct[] = "!#$%&'()-@^_`{}~";
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = (unsigned char)name[i];
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && !std::strchr(kPunct, c)) return false;
    }
    return true;
}

Gamename read_gamename(char* game, int max_len, std::string* text) {
    // Only a plain file: a link could make the name come from anywhere.
    pc::DosFile* f = pc::dos_fopen_plain("Gamename");
    if (!f) return Gamename::Missing;
    char b[kGamenameBytes + 1] = {};
    pc::dos_fread(b, 1, kGamenameBytes, f);
    pc::dos_fclose(f);
    if (text) *text = b;
    if (!b[0]) return Gamename::Empty;
    if (!game_name_allowed(b, max_len)) return Gamename::Refused;
    std::memset(game, 0, size_t(max_len) + 1);
    std::memcpy(game, b, std::strlen(b));
    return Gamename::Named;
}

namespace {
bool either(int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); }
}  // namespace

bool golden_pair(int c1, int c2) {
    return either(c1, c2, 1, 2) || either(c1, c2, 2, 5) || either(c1, c2, 1, 4) ||
           either(c1, c2, 4, 5);
}

bool silver_pair(int c1, int c2) {
    return either(c1, c2, 1, 3) || either(c1, c2, 3, 6) || either(c1, c2, 4, 6);
}

}  // namespace game
