// The player's own marks on sectors (avoid, home, fighters, base and a short
// text), kept in navik's own file beside the game, NAME.mrk: never in a file
// of the capture tool's. Shared by navik and the tools.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"

namespace game {

constexpr int kMarkTextMax = 40;
constexpr int kMarkBytes = 44;  // sector, flags, 40 bytes of text
constexpr const char* kMarksExt = ".mrk";

enum MarkFlag : uint16_t { kMarkAvoid = 1, kMarkHome = 2, kMarkFighters = 4, kMarkBase = 8 };
constexpr uint16_t kMarkFlags = kMarkAvoid | kMarkHome | kMarkFighters | kMarkBase;

struct Mark {
    uint16_t flags = 0;
    char text[kMarkTextMax + 1] = {};  // always zero-terminated
    bool empty() const { return flags == 0 && text[0] == '\0'; }
};

// By sector number; [0] is never used.
using MarkTable = std::array<Mark, kMaxSector + 1>;

// The file's records: a record that names no sector 1 to 1000, or a sector
// named before, is skipped; flags beyond the four known are dropped; a
// trailing part record is ignored.
void decode_marks(const uint8_t* data, size_t size, MarkTable& out);
// One record for each marked sector, in sector order.
std::vector<uint8_t> encode_marks(const MarkTable& marks);

// NAME.mrk read whole; no file is no marks. False only for a name refused.
bool read_marks(const char* game_name, MarkTable& out);
// NAME.mrk written whole and renamed into place; with no marks and no file
// there, nothing is written. False when the write failed.
bool write_marks(const char* game_name, const MarkTable& marks);

// "avoid, home, fighters, base" for the flags set, in that order.
std::string mark_words(uint16_t flags);
// The flag of one of those words; 0 for another.
uint16_t mark_flag(const std::string& word);

}  // namespace game
