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

// Position of the sector's entry, loading a known sector on first use;
// kNoCacheEntry when it has none.
int find_sector(int Sector);

// The loaded entry at position Index, or null when Index names none (every
// position read from the model is checked here before it indexes Sectors).
const sec_entry* cache_entry(int Index);

// Empties every entry and sets Count to 0.
void empty_cache();

}  // namespace navik
