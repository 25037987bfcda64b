// Field-by-field decoding of the game's records; nothing is cast from bytes.
#include "data/records.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/dosfile.h"

namespace game {

// Translates between the fixed byte layouts of the game files and the structs in memory. The read
// functions check the record number where needed, let read_at fetch a whole record or zeros, and
// then decode, so the caller gets a defined record even on failure. TextLines builds on the same
// reads to find where a text file ends. The encoders mirror the decoders' offsets, so a layout
// change must be made in both.
int16_t get_i16(const uint8_t* p) {
    return int16_t(uint16_t(p[0]) | uint16_t(uint16_t(p[1]) << 8));
}

void put_i16(uint8_t* p, int16_t v) {
    // Going through unsigned keeps the shift free of sign trouble: -1 becomes FF FF, and get_i16
    // turns that back into -1.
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
    // strnlen stops at n because the field may hold no zero; such a field is copied whole.
    std::memcpy(p, in, strnlen(in, n));
}

// The string's bytes, at most max of them, into a zeroed field of n bytes.
void put_bytes(uint8_t* p, const std::string& in, size_t max, size_t n) {
    std::memset(p, 0, n);
    // Unlike put_text, this copies zeros inside the string too. A max below n guarantees a zero at
    // the end of the field.
    std::memcpy(p, in.data(), std::min(in.size(), max));
}

void get_list(const uint8_t* p, int16_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = get_i16(p + 2 * i);
}

void put_list(uint8_t* p, const int16_t* in, int n) {
    for (int i = 0; i < n; ++i) put_i16(p + 2 * i, in[i]);
}

// Reads exactly n bytes at offset; false (and all zero) when any is missing.
bool read_at(pc::DosFile* f, long offset, uint8_t* buf, size_t n) {
    if (!f || offset < 0 || pc::dos_fseek(f, offset, 0) != 0 || pc::dos_fread(buf, 1, n, f) != n) {
        std::memset(buf, 0, n);
        return false;
    }
    return true;
}

}  // namespace

void decode_sec(const uint8_t* b, sec& out) {
    get_text(b, out.Area, sizeof out.Area);
    get_list(b + 17, out.Ports, kPortsPerSector);
    get_list(b + 27, out.Planets, kPlanetsPerSector);
    get_list(b + 37, out.Warp_to, kWarpsPerSector);
    get_list(b + 49, out.Notes, kNotesPerSector);
}

void encode_sec(const sec& in, uint8_t* b) {
    put_text(b, in.Area, sizeof in.Area);
    put_list(b + 17, in.Ports, kPortsPerSector);
    put_list(b + 27, in.Planets, kPlanetsPerSector);
    put_list(b + 37, in.Warp_to, kWarpsPerSector);
    put_list(b + 49, in.Notes, kNotesPerSector);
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

// The lines start at 2 + 40 = 42, and 21 lines of 80 bytes end at 1722, the record size.
void decode_planet(const uint8_t* b, planet& out) {
    out.Sector = get_i16(b);
    get_text(b + 2, out.Name, sizeof out.Name);
    for (int j = 0; j < kPlanetLines; ++j)
        get_text(b + 42 + kTextRecordBytes * j, out.Line[j], kTextRecordBytes);
}

void encode_planet(const planet& in, uint8_t* b) {
    put_i16(b, in.Sector);
    put_text(b + 2, in.Name, sizeof in.Name);
    for (int j = 0; j < kPlanetLines; ++j)
        put_text(b + 42 + kTextRecordBytes * j, in.Line[j], kTextRecordBytes);
}

void encode_note(const std::string& text, uint8_t* b) { put_bytes(b, text, kNoteBytes - 1, kNoteBytes); }

// A text of 80 bytes or more fills the record without a zero; read_text_record then drops its last
// character.
void encode_text_record(const std::string& text, uint8_t* b) {
    put_bytes(b, text, kTextRecordBytes, kTextRecordBytes);
}

bool read_sec(pc::DosFile* f, int n, sec& out) {
    uint8_t b[kSecBytes];
    bool ok = n >= 0 && n <= kMaxSector && read_at(f, sector_offset(n), b, sizeof b);
    // When the number is out of range, read_at never runs and b is still uninitialised, so it must
    // be cleared before decoding.
    if (!ok) std::memset(b, 0, sizeof b);
    decode_sec(b, out);
    return ok;
}

bool read_sec_first_port(pc::DosFile* f, int n, int16_t& port) {
    uint8_t b[kSecBytes];
    const bool ok = n >= 0 && n <= kMaxSector && read_at(f, sector_offset(n), b, sizeof b);
    port = ok ? get_i16(b + 17) : 0;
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
    // 32767 is the largest number a 16-bit note field can hold. Note 1 lies at 2 * 160 + 2 = 322.
    bool ok = n >= 1 && n <= 32767 && read_at(f, note_offset(n), b, sizeof b);
    if (!ok) std::memset(b, 0, sizeof b);
    get_text(b, out, kNoteBytes);
    return ok;
}

bool read_planet(pc::DosFile* f, int16_t Pl, planet& out) {
    uint8_t b[kPlanetBytes];
    // No range check is needed: a negative number gives a negative offset (-1 gives -1720), which
    // read_at refuses after zeroing b.
    const bool ok = read_at(f, planet_offset(Pl), b, sizeof b);
    decode_planet(b, out);
    return ok;
}

bool read_text_record(pc::DosFile* f, int i, char out[kTextRecordBytes]) {
    uint8_t b[kTextRecordBytes] = {};
    const bool ok = i >= 0 && read_at(f, text_record_offset(i), b, sizeof b);
    get_text(b, out, kTextRecordBytes);
    return ok;
}

bool TextLines::next(char out[kTextRecordBytes]) {
    // Once the end is reached, done_ stays set, so later calls return false without reading.
    if (done_ || !read_text_record(f_, next_, out)) {
        done_ = true;
        out[0] = 0;
        return false;
    }
    const bool first = next_++ == 0;
    switch (kind_) {
    case TextKind::Ship:
        // The signed cast makes bytes of 128 and above negative, so this one comparison catches
        // them together with zero and the control characters.
        done_ = int8_t(uint8_t(out[0])) <= 31;
        break;
    case TextKind::Standings:
        if (!first) {
            // Text resets the countdown to 2. A first blank record lowers it to 1 and is still
            // returned; a second one in a row reaches 0 and ends the text.
            Good = out[0] != 0 ? 2 : Good - 1;
            done_ = Good == 0;
        }
        break;
    case TextKind::Version:
        break;
    }
    // The record that ends the text is not a line of it, so the caller gets an empty string
    // instead.
    if (done_) out[0] = 0;
    return !done_;
}

bool game_file_name(const char* path) {
    if (!path) return false;
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (strcasecmp(base, "Gamename") == 0) return true;
    const size_t len = std::strlen(base);
    const auto ends_in = [base, len](const char* ext) {
        const size_t n = std::strlen(ext);
        return len > n && strcasecmp(base + len - n, ext) == 0;
    };
    // Besides the game's data, navik's own files beside it: the saved maps,
    // their index, the player's marks and the journals of a deletion or a
    // replace cut short.
    static const char* const kTheirs[] = {".map", ".mrk", ".mjn", ".gjn", ".m0", ".m1", ".m2",
                                          ".m3",  ".m4",  ".m5",  ".m6",  ".m7", ".m8", ".m9"};
    return std::any_of(std::begin(kGameExts), std::end(kGameExts), ends_in) ||
           std::any_of(std::begin(kTheirs), std::end(kTheirs), ends_in);
}

bool game_name_allowed(const char* name, int max_len) {
    if (!name) return false;
    size_t len = std::strlen(name);
    if (len < 1 || len > size_t(max_len)) return false;
    static const char kPunct[] = "!#$%&'()-@^_`{}~";
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = (unsigned char)name[i];
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // strchr would also match the zero that ends kPunct, but c is never zero here because the
        // loop stays within strlen.
        if (!alnum && !std::strchr(kPunct, c)) return false;
    }
    return true;
}

Gamename read_gamename(char* game, int max_len, std::string* text) {
    // Only a plain file: a link could make the name come from anywhere.
    pc::DosFile* f = pc::dos_fopen_plain("Gamename");
    if (!f) return Gamename::Missing;
    // One byte more than is read, so a name that fills all eight bytes still ends in a zero.
    char b[kGamenameBytes + 1] = {};
    pc::dos_fread(b, 1, kGamenameBytes, f);
    pc::dos_fclose(f);
    // Set before the checks, so a refused name can still be shown in a message.
    if (text) *text = b;
    if (!b[0]) return Gamename::Empty;
    if (!game_name_allowed(b, max_len)) return Gamename::Refused;
    // The name has passed the length check, so it fits and at least one of the max_len + 1 bytes
    // stays zero behind it.
    std::memset(game, 0, size_t(max_len) + 1);
    std::memcpy(game, b, std::strlen(b));
    return Gamename::Named;
}

namespace {
bool either(int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); }
}  // namespace

bool silver_pair(int c1, int c2) {
    return either(c1, c2, 1, 3) || either(c1, c2, 3, 6) || either(c1, c2, 4, 6);
}

}  // namespace game
