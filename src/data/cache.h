// The sector cache: the records of the known sectors the map has touched.
#pragma once
#include <cstdint>

namespace navik {

struct sec_entry {
    int16_t Sector_no;
    char Area[17];
    int16_t Ports[5];
    int16_t Planets[5];
    int16_t Warp_to[6];
    int16_t Notes[8];
};

constexpr int kCacheSize = 300;

extern sec_entry Sectors[kCacheSize];
extern int16_t Count;

// Position of the sector's entry, loading a known sector on first use;
// 9999 for an unknown sector, a number outside 1 to 1000, or a full cache.
int find_sector(int Sector);

// Empties every entry and sets Count to 0.
void empty_cache();

}  // namespace navik
