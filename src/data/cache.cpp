// The sector cache: known sectors are loaded from the sector file on first use.
#include "data/cache.h"

#include <cstring>

#include "data/records.h"
#include "data/startup.h"

namespace navik {

sec_entry Sectors[kCacheSize];
int16_t Count = 0;

int16_t Slot_Hint[game::kMaxSector + 1];

// find_sector past its hint: the entries searched, then the file read.
int find_sector_searched(int Sector) {
    if (!game::valid_sector(Sector)) return kNoCacheEntry;
    for (int i = 0; i < Count; ++i)
        if (Sectors[i].Sector_no == Sector) return Slot_Hint[Sector] = int16_t(i);
    return find_sector_unstored(Sector);
}

int find_sector_unstored(int Sector) {
    if (!game::valid_sector(Sector) || Count >= kCacheSize) return kNoCacheEntry;
    game::sec r;
    game::read_sec(Data, Sector, r);
    if (r.Warp_to[0] == 0) return kNoCacheEntry;
    sec_entry& e = Sectors[Count];
    e.Sector_no = int16_t(Sector);
    std::memcpy(e.Area, r.Area, sizeof e.Area);
    std::memcpy(e.Ports, r.Ports, sizeof e.Ports);
    std::memcpy(e.Planets, r.Planets, sizeof e.Planets);
    // The map indexes its grid and lists by these numbers: a warp target
    // outside 1 to 1000 is dropped, a negative port, planet or note is none.
    std::memset(e.Warp_to, 0, sizeof e.Warp_to);
    for (int i = 0, j = 0; i < game::kWarpsPerSector && r.Warp_to[i] != 0; ++i)
        if (game::valid_sector(r.Warp_to[i])) e.Warp_to[j++] = r.Warp_to[i];
    std::memset(e.Notes, 0, sizeof e.Notes);
    for (int i = 0, j = 0; i < game::kNotesPerSector && r.Notes[i] != 0; ++i)
        if (r.Notes[i] > 0) e.Notes[j++] = r.Notes[i];
    for (int16_t& v : e.Ports) v = v < 0 ? 0 : v;
    for (int16_t& v : e.Planets) v = v < 0 ? 0 : v;
    Slot_Hint[Sector] = Count;
    return Count++;
}

void empty_cache() {
    for (sec_entry& e : Sectors) {
        e.Sector_no = 0;
        std::memset(e.Area, 0, sizeof e.Area);
        std::memset(e.Ports, 0, sizeof e.Ports);
        std::memset(e.Planets, 0, sizeof e.Planets);
        std::memset(e.Warp_to, 0, sizeof e.Warp_to);
        std::memset(e.Notes, 0, sizeof e.Notes);
    }
    Count = 0;
}

}  // namespace navik
