// The marks file: 44-byte records, little-endian, field by field.
#include "data/marks.h"

#include <cstring>

#include "platform/dosfile.h"

namespace game {

namespace {

// Converts marks between a table indexed by sector and packed file records, and flag sets to and
// from words. Reading passes the file's bytes to decode_marks; writing gets its bytes from
// encode_marks before the file is touched. One word table serves both word functions, so its order
// is also the order of the words in the text.
struct FlagWord {
    uint16_t flag;
    const char* word;
};
constexpr FlagWord kWords[] = {
    {kMarkAvoid, "avoid"}, {kMarkHome, "home"}, {kMarkFighters, "fighters"}, {kMarkBase, "base"}};

std::string marks_file(const char* game_name) { return std::string(game_name) + kMarksExt; }

}  // namespace

// The first valid record of a sector wins, even one with no flags and no text, because seen is set
// before the contents are looked at.
void decode_marks(const uint8_t* data, size_t size, MarkTable& out) {
    out = MarkTable{};
    std::array<bool, kMaxSector + 1> seen{};
    // With 100 bytes, records start at 0 and 44; one at 88 would need 132, so the last 12 bytes
    // are left.
    for (size_t at = 0; at + kMarkBytes <= size; at += kMarkBytes) {
        const uint8_t* r = data + at;
        const int s = get_i16(r);
        if (!valid_sector(s) || seen[size_t(s)]) continue;
        seen[size_t(s)] = true;
        Mark& m = out[size_t(s)];
        m.flags = uint16_t(get_i16(r + 2)) & kMarkFlags;
        size_t n = 0;
        while (n < size_t(kMarkTextMax) && r[4 + n] != 0) ++n;
        // n is at most 40 and text holds 41 bytes, so the zero after a full field still fits.
        std::memcpy(m.text, r + 4, n);
        m.text[n] = '\0';
    }
}

std::vector<uint8_t> encode_marks(const MarkTable& marks) {
    std::vector<uint8_t> bytes;
    for (int s = 1; s <= kMaxSector; ++s) {
        const Mark& m = marks[size_t(s)];
        if (m.empty()) continue;
        uint8_t r[kMarkBytes] = {};
        put_i16(r, int16_t(s));
        put_i16(r + 2, int16_t(m.flags & kMarkFlags));
        // A 40-byte text fills its field with no zero; decode_marks adds the zero.
        std::memcpy(r + 4, m.text, strnlen(m.text, kMarkTextMax));
        bytes.insert(bytes.end(), r, r + kMarkBytes);
    }
    return bytes;
}

bool read_marks(const char* game_name, MarkTable& out) {
    out = MarkTable{};
    if (!game_name_allowed(game_name, kGameNameMax)) return false;
    pc::DosFile* f = pc::dos_fopen_plain(marks_file(game_name).c_str());
    if (!f) return true;
    // At most one record for each sector, and a few bytes over.
    std::vector<uint8_t> b(size_t(kMarkBytes) * (kMaxSector + 1) * 4);
    b.resize(pc::dos_fread(b.data(), 1, b.size(), f));
    pc::dos_fclose(f);
    decode_marks(b.data(), b.size(), out);
    return true;
}

bool write_marks(const char* game_name, const MarkTable& marks) {
    if (!game_name_allowed(game_name, kGameNameMax)) return false;
    const std::string name = marks_file(game_name);
    const std::vector<uint8_t> bytes = encode_marks(marks);
    // An existing file is still rewritten with no records, so clearing the last mark takes effect.
    if (bytes.empty() && !pc::dos_exists(name.c_str())) return true;
    return pc::dos_write_whole(name.c_str(), bytes.data(), bytes.size());
}

std::string mark_words(uint16_t flags) {
    std::string s;
    for (const FlagWord& w : kWords)
        if (flags & w.flag) s += (s.empty() ? "" : ", ") + std::string(w.word);
    return s;
}

uint16_t mark_flag(const std::string& word) {
    for (const FlagWord& w : kWords)
        if (word == w.word) return w.flag;
    return 0;
}

}  // namespace game
