// SAVE and LOAD: a layout is the grid alone; loading it rebuilds the sector
// cache and the map list from the sectors known now.
#include "maps/saved.h"

#include <cerrno>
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

namespace {

// Writes the grid as the dialogue settled, under the lock and against the
// index as it stands now: another program may have changed it meanwhile.
// 0, or the reason nothing was saved.
int write_choice(const SaveChoice& c) {
    MapsLock lock;
    if (lock.busy()) return kInUse;
    if (!finish_delete()) return kUnfinished;
    Slots Des;
    bool whole = true;
    int Len = read_index(Des, &whole);
    const int open_err = errno;
    if (!whole) return kDamaged;
    if (Len < 0) {
        char index[kMapFileName];
        index_name(index, sizeof index);
        if (pc::dos_exists(index)) return index_refusal(open_err);
        Len = 0;
    }
    int slot = Len;
    if (c.Slot >= 0) {
        slot = current_slot(Des, Len);
        if (slot < 0) return kChanged;
    } else if (Len >= kMaxMaps) {
        return kFull;
    }
    char Name[kMapFileName];
    map_file_name(slot, Name, sizeof Name);
    uint8_t bytes[kMapFileBytes];
    encode_grid(bytes);
    // The map file first: an entry is listed only once its map is whole.
    if (!pc::dos_write_whole(Name, bytes, sizeof bytes)) return errno != 0 ? errno : EIO;
    if (c.Slot < 0) {
        if (!append_index(c.Des)) {
            const int err = errno != 0 ? errno : EIO;
            pc::dos_remove(Name);  // no entry names it
            return err;
        }
        std::memcpy(Map_Name, c.Des, sizeof Map_Name);
    }
    Map_Slot = int16_t(slot);
    pc::host_notice(std::string("map saved to ") + Name);
    maps_changed(c.Slot < 0 ? MapsChange::Added : MapsChange::Replaced, slot);
    return 0;
}

}  // namespace

void save_map() {
    const SaveChoice c = save_dialogue();
    if (c.any()) {
        if (const int err = write_choice(c)) say_failure("Map not saved", err);
    }
    mouse_off(0);
    clr();
    refresh();
    mouse_on(0);
}

void load_map() {
    char Name[kMapFileName] = {};
    char Kept_Name[sizeof Map_Name];
    std::memcpy(Kept_Name, Map_Name, sizeof Map_Name);
    const int16_t Kept_Slot = Map_Slot;
    load_dialogue(Name);
    if (Name[0] == '\0') return;
    pc::DosFile* f = pc::dos_fopen(Name, "rb");
    if (!f) {
        // The DOS program left the chooser on the screen and the map it
        // drew over gone; the map on the screen stays, named as it was.
        const int err = errno != 0 ? errno : ENOENT;
        std::memcpy(Map_Name, Kept_Name, sizeof Map_Name);
        Map_Slot = Kept_Slot;
        say_failure("Map not loaded", err, true);
        mouse_off(0);
        clr();
        refresh();
        mouse_on(0);
        return;
    }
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
