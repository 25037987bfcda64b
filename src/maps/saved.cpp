// SAVE and LOAD: a layout is the grid alone; loading it rebuilds the sector
// cache and the map list from the sectors known now.
#include "maps/saved.h"

#include <cstring>

#include "data/cache.h"
#include "data/records.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "map/grow.h"
#include "map/model.h"
#include "maps/dialogue.h"
#include "maps/files.h"
#include "platform/dosfile.h"
#include "platform/notice.h"
#include "ui/mouse.h"

namespace navik {

void save_map() {
    char Name[kMapFileName] = {};
    char New_Des[kDesBytes] = {};
    get_name(Name, New_Des);
    if (Name[0] != '\0') {
        uint8_t bytes[kMapFileBytes];
        encode_grid(bytes);
        // The map file first: an entry is listed only once its map is whole.
        bool written = pc::dos_write_whole(Name, bytes, sizeof bytes);
        if (written && New_Des[0] != '\0') {
            written = append_index(New_Des);
            if (written)
                std::memcpy(Map_Name, New_Des, sizeof Map_Name);
            else
                pc::dos_remove(Name);  // no entry names it
        }
        // The screen says nothing either way, as on DOS; the host does.
        pc::host_notice(written ? std::string("map saved to ") + Name : std::string("map not saved to ") + Name);
    }
    mouse_off(0);
    clr();
    refresh();
    mouse_on(0);
}

void load_map() {
    char Name[kMapFileName] = {1};
    get_name(Name, nullptr);
    if (Name[0] == '\0') return;
    pc::DosFile* f = pc::dos_fopen(Name, "rb");
    if (!f) return;
    uint8_t bytes[kMapFileBytes];
    const size_t n = pc::dos_fread(bytes, 1, sizeof bytes, f);
    pc::dos_fclose(f);
    decode_grid(bytes, n);
    // A damaged map file, or a short one laid over the old grid, can name a
    // sector in two cells; the first in the rebuild's order keeps it.
    bool placed[game::kMaxSector + 1] = {};
    for (auto& col : Display)
        for (int16_t& v : col) {
            const int s = cell_sector(v);
            if (!game::valid_sector(s)) continue;
            if (placed[s]) v = kEmptyCell;
            placed[s] = true;
        }

    empty_cache();
    for (spots& l : List) l.Index = int16_t(kListEnd);
    int n_list = 0;
    for (int a = 0; a < kGrid; ++a) {
        for (int b = 0; b < kGrid; ++b) {
            const int v = Display[a][b];
            int i = kNoCacheEntry;
            if (v <= kUnknown) {
                i = find_sector(v);
            } else if (v <= kUnknown + game::kMaxSector) {
                i = find_sector(v - kUnknown);
                if (cache_entry(i) != nullptr) Display[a][b] = int16_t(v - kUnknown);  // known now
            }
            if (cache_entry(i) == nullptr) continue;
            List[n_list].Index = int16_t(i);
            List[n_list].X = int16_t(a);
            List[n_list].Y = int16_t(b);
            ++n_list;
        }
    }
    L_Count = int16_t(n_list);
    refresh();
}

}  // namespace navik
