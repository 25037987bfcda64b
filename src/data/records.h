// The byte layouts of the game's data files, decoded field by field
// (little-endian, 16-bit signed). Shared by navik and pairex.
#pragma once
#include <cstdint>
#include <string>

namespace pc { struct DosFile; }

namespace game {

constexpr int kSecBytes = 65;
constexpr int kPortBytes = 19;
constexpr int kNoteBytes = 160;
constexpr int kPlanetBytes = 1722;
constexpr int kTextRecordBytes = 80;  // one line of the ship, standings and version files
constexpr int kPlanetNameBytes = 40;
constexpr int kPlanetLines = 21;
constexpr int kMaxSector = 1000;
// The lists of a sector record; each ends at its first 0 when not full.
constexpr int kPortsPerSector = 5;
constexpr int kPlanetsPerSector = 5;
constexpr int kWarpsPerSector = 6;
constexpr int kNotesPerSector = 8;
constexpr int kNone = 9999;

// Sector record: 65 bytes.
struct sec {
    char Area[17];        // text, always zero-terminated after decoding
    int16_t Ports[kPortsPerSector];
    int16_t Planets[kPlanetsPerSector];
    int16_t Warp_to[kWarpsPerSector];
    int16_t Notes[kNotesPerSector];
};

// Port record: 19 bytes.
struct port {
    int16_t Class;
    int16_t Bust;
    char Name[15];
};

// Planet record: 1722 bytes.
struct planet {
    int16_t Sector;
    char Name[kPlanetNameBytes];                  // always zero-terminated after decoding
    char Line[kPlanetLines][kTextRecordBytes];    // each always zero-terminated; empty when its first byte is 0
};

int16_t get_i16(const uint8_t* p);
void put_i16(uint8_t* p, int16_t v);

// The one encoder of each record, for everything that writes game files
// (demogen, the tests' games). A text field goes out as held: up to its
// first zero, and a field filled to its end without a zero is written whole,
// as a damaged file holds it; the rest of the field is zero.
void decode_sec(const uint8_t* bytes, sec& out);
void encode_sec(const sec& in, uint8_t* bytes);
void decode_port(const uint8_t* bytes, port& out);
void encode_port(const port& in, uint8_t* bytes);
void decode_planet(const uint8_t* bytes, planet& out);
void encode_planet(const planet& in, uint8_t* bytes);
// A note record (kNoteBytes): the text's first kNoteBytes - 1 bytes at most,
// so it always ends in a zero, then zeros.
void encode_note(const std::string& text, uint8_t* bytes);
// One record of the ship, standings or version file (kTextRecordBytes): the
// text's bytes up to the record's size, then zeros.
void encode_text_record(const std::string& text, uint8_t* bytes);

// A sector number a game can hold; anything else comes only from damaged
// files and is passed over.
inline bool valid_sector(int n) { return n >= 1 && n <= kMaxSector; }

// Byte offsets of records in their files.
inline long sector_offset(int n) { return 65L * n; }
inline long port_offset(int k) { return 19L * k + 2; }
inline long note_offset(int n) { return (long(n) + 1) * 160 + 2; }
// The planet file's offsets are 32-bit: 16-bit planet numbers reach past 64 KiB.
inline int32_t planet_offset(int16_t Pl) { return int32_t(kPlanetBytes) * Pl + 2; }
inline long text_record_offset(int i) { return long(kTextRecordBytes) * i; }

// Seek to the record and read it. A record that lies (partly) past the end of
// the file, or a number outside the file's range, reads as all zero and the
// result is false.
bool read_sec(pc::DosFile* f, int n, sec& out);
// Ports[0] of what read_sec would give, the record read whole as it reads it
// and only that field decoded: a redraw asks it of every warp's target.
bool read_sec_first_port(pc::DosFile* f, int n, int16_t& port);
bool read_port(pc::DosFile* f, int k, port& out);
bool read_note(pc::DosFile* f, int n, char out[kNoteBytes]);  // zero-terminated
// A planet number whose record is not wholly in the file reads as an empty
// record: no sector, no name, no lines.
bool read_planet(pc::DosFile* f, int16_t Pl, planet& out);
// Record i (from 0) of an 80-byte text file, zero-terminated within its 80
// bytes; false, and empty, when no whole record is left there.
bool read_text_record(pc::DosFile* f, int i, char out[kTextRecordBytes]);

// The ship, standings and version files: one text line per 80-byte record,
// each file's text ending by its own rule, and every one also where no whole
// record is left.
enum class TextKind {
    Ship,       // ends before the first record not starting with a printable
                // character (0, a control character, a byte of 128 or more)
    Standings,  // the first record always, then up to the second of two
                // blank records in a row (the first of them is a blank line)
    Version,    // every whole record
};

class TextLines {
public:
    TextLines(pc::DosFile* f, TextKind kind) : f_(f), kind_(kind) {}
    // The next line of the text into out (zero-terminated); false at its end.
    bool next(char out[kTextRecordBytes]);

private:
    pc::DosFile* f_;
    TextKind kind_;
    int next_ = 0;   // the record to read next
    int Good = 2;    // the standings countdown: 2 after a line with text
    bool done_ = false;
};

// navik's Game field holds 7 characters and its zero; pairex's holds 8.
constexpr int kGameNameMax = 7;
constexpr int kGamenameBytes = 8;  // read from the start of Gamename

// A plain DOS file base name of 1 to max_len characters: letters, digits and
// the punctuation DOS allows in names; no separator, dot, blank or control
// character.
bool game_name_allowed(const char* name, int max_len);

// The extensions of a game's files, the four it needs first.
inline const char* const kGameExts[] = {".not", ".prt", ".sec", ".plt", ".pth", ".shp", ".trd", ".cfg"};

// The journal of a game's files replaced together (navik-query import):
// the game's name + ".Gjn". Every map command completes one cut short.
inline std::string set_journal_name(const std::string& game) { return game + ".Gjn"; }

// Whether a path names a game's own file by its last part, in any case: a
// name ending in one of kGameExts, in the extension of a saved map, its index,
// the marks or a journal (".Map", ".m0" to ".m9", ".mrk", ".Mjn", ".Gjn"), or
// Gamename. Such a
// file is never written through by the programs that only read it, nor by a
// tool's output.
bool game_file_name(const char* path);

enum class Gamename { Named, Missing, Empty, Refused };

// Reads the first 8 bytes of Gamename: the name ends at the first zero byte or
// after the eighth. Named copies it, zero-terminated, into game (max_len + 1
// bytes); any other result leaves game untouched. A Gamename that is not a
// plain file (a link, a folder) is Missing, with errno saying which. text, when given, gets the
// bytes that were read as the name, for messages.
Gamename read_gamename(char* game, int max_len, std::string* text = nullptr);

// Golden and silver pairs of port classes, in either order. In the header:
// a redraw asks golden_pair for every warp of every cell with a port.
// Golden: 1-2, 2-5, 1-4, 4-5; each class's partners as bits.
inline bool golden_pair(int class1, int class2) {
    constexpr uint8_t kPartners[8] = {0, 0x14, 0x22, 0, 0x22, 0x14, 0, 0};
    return unsigned(class1) < 8 && unsigned(class2) < 8 && ((kPartners[class1] >> class2) & 1) != 0;
}
bool silver_pair(int class1, int class2);

// The first of a known sector's warp targets (Warp_to ends at its first 0)
// whose port forms a golden pair with the sector's own port of class Class,
// or 0: what makes the map show the class digit in magenta. target_class(W,
// Other) sets the class of target W's port, false when the files hold none.
template <class TargetClass>
int golden_partner(const int16_t (&Warp_to)[kWarpsPerSector], int Class, TargetClass target_class) {
    for (int w = 0; w < kWarpsPerSector && Warp_to[w] != 0; ++w) {
        const int W = Warp_to[w];
        int Other;
        if (target_class(W, Other) && golden_pair(Other, Class)) return W;
    }
    return 0;
}

}  // namespace game
