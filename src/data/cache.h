// The sector cache: the records of the known sectors the map has touched.
#pragma once
#include <cstdint>

#include "data/records.h"

namespace navik {

struct sec_entry {
    int16_t Sector_no;
    char Area[17];
    int16_t Ports[game::kPortsPerSector];
    int16_t Planets[game::kPlanetsPerSector];
    int16_t Warp_to[game::kWarpsPerSector];
    int16_t Notes[game::kNotesPerSector];
};

constexpr int kCacheSize = 300;

extern sec_entry Sectors[kCacheSize];
extern int16_t Count;

// find_sector's answer for a sector that has no entry: unknown, not a
// sector number, or not fitting a full cache.
constexpr int kNoCacheEntry = game::kNone;

// Where each sector was last stored. A redraw looks sectors up thousands of
// times; the hint answers a hit at once and is checked against the entry, so
// a stale one (after Count was reset) only falls back to the search.
extern int16_t Slot_Hint[game::kMaxSector + 1];

int find_sector_searched(int Sector);
// find_sector_searched for a sector the caller knows has no entry among the
// first Count: the file read at once, without the search.
int find_sector_unstored(int Sector);

// Position of the sector's entry, loading a known sector on first use;
// kNoCacheEntry when it has none.
inline int find_sector(int Sector) {
    // Numbers that name no record are answered without touching the file.
    if (!game::valid_sector(Sector)) return kNoCacheEntry;
    const int hint = Slot_Hint[Sector];
    if (hint < Count && Sectors[hint].Sector_no == Sector) return hint;
    return find_sector_searched(Sector);
}

// The loaded entry at position Index, or null when Index names none (every
// position read from the model is checked here before it indexes Sectors).
inline const sec_entry* cache_entry(int Index) {
    const int n = Count < kCacheSize ? Count : kCacheSize;
    if (Index < 0 || Index >= n) return nullptr;
    return &Sectors[Index];
}

// Empties every entry and sets Count to 0.
void empty_cache();

}  // namespace navik
