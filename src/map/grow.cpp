// Growing the map around a selected sector, and the full redraw from the grid.
#include "map/grow.h"

#include "data/cache.h"
#include "draw/cells.h"
#include "draw/screen.h"
#include "map/layout.h"
#include "map/model.h"
#include "ui/command.h"

namespace navik {

// Extends the map around one sector and redraws the whole picture from the Display grid.
// add_to_list hands a listed sector to expand_sector, which fills cells and appends to List;
// refresh places nothing and draws only what the grid already holds. A cell holds the plain number
// of a loaded sector, or the number plus kUnknown for one that could not be loaded.
int16_t Refresh_Sector = 0;

void grow_module_reset() { Refresh_Sector = 0; }

int add_to_list(int Sector, int Color) {
    if (Button == 2) return 0;
    const int p = find_list(Sector);
    if (p < 0 || p >= kListSize) return 0;
    const sec_entry* e = cache_entry(List[p].Index);
    if (e == nullptr || e->Sector_no == 0) return 0;
    const spots E = List[p];
    const kept_port_reads ports;
    expand_sector(E, Color);
    // The new lines start at this cell's centre and cross its label, so the label is drawn again
    // last.
    display(&List[p], WHITE);
    return 1;
}

namespace {

// The redraw itself, holding nothing that has to be undone: where C++
// exceptions are emulated (the page), only calls from a function with
// something to undo pay for the emulation.
[[gnu::noinline]] void redraw_grid() {
    uint8_t Green[kListSize] = {};
    clr();
    for (int X = 0; X < kGrid; ++X) {
        for (int Y = 0; Y < kGrid; ++Y) {
            const int V = Display[X][Y];
            if (V > kUnknown || !valid_sector(V)) continue;
            const sec_entry* e = cache_entry(find_sector(V));
            if (e == nullptr) continue;
            int16_t warps[game::kWarpsPerSector];
            for (int w = 0; w < game::kWarpsPerSector; ++w) warps[w] = e->Warp_to[w];
            const spots F{kNoCacheEntry, static_cast<int16_t>(X), static_cast<int16_t>(Y)};
            for (int w = 0; w < game::kWarpsPerSector && warps[w] != 0; ++w) {
                const int W = warps[w];
                if (!valid_sector(W)) continue;
                int WX, WY;
                if (find_cell(W, WX, WY)) {
                    const spots S{kNoCacheEntry, static_cast<int16_t>(WX), static_cast<int16_t>(WY)};
                    connect(F, S, one_way(V, W) == 1 ? kOneWay : LIGHTBLUE);
                } else {
                    const int q = find_list(V);
                    if (q >= 0 && q < kListSize) Green[q] = 1;
                }
            }
        }
    }
    for (int X = 0; X < kGrid; ++X) {
        for (int Y = 0; Y < kGrid; ++Y) {
            const int V = Display[X][Y];
            if (V >= kEmptyCell || V < 1) continue;
            if (V <= kUnknown) {
                const int q = find_list(V);
                if (q < 0 || q >= kListSize) continue;
                if (cache_entry(List[q].Index) == nullptr) continue;
                // Green[q] is green_sector's answer: the same warps, cells and list.
                if (Green[q] == 1) {
                    display_known_green(&List[q], LIGHTGREEN, true);
                } else {
                    display_known_green(&List[q], WHITE, false);
                    Refresh_Sector = static_cast<int16_t>(V);
                }
            } else {
                display_unknown(X, Y, V - kUnknown, LIGHTRED);
            }
        }
    }
}

}  // namespace

void refresh() {
    // The grid stands still while it is redrawn and the redraw is one read
    // pass over the game's files, so lookups and port reads are made once
    // per redraw.
    const redraw_lookups lookups;
    const kept_port_reads ports;
    redraw_grid();
}

}  // namespace navik
