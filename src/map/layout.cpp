// A new map around a start sector, and the expansion that places a sector's
// warp targets near it.
#include "map/layout.h"

#include "data/cache.h"
#include "draw/cells.h"
#include "draw/screen.h"
#include "ui/command.h"
#include "ui/mouse.h"

namespace navik {

// Lays out a fresh map, then runs the selection loop on it. The layout empties grid, list and
// cache, puts the start sector in the home cell and expands it: a warp target not yet on the map
// gets a nearby free cell where there is one, and a line to it. The loop then passes the selection
// from sector to sector until 0 comes back.
int Highlighted = 0;
int Highlighted2 = 0;

void layout_module_reset() { Highlighted = Highlighted2 = 0; }

namespace {

bool free_cell(int X, int Y) { return in_grid(X, Y) && Display[X][Y] == kEmptyCell; }

}  // namespace

// Tries six cells two columns or rows away first, which leaves room between sectors: from (7, 7),
// where DX is 1, these are (9, 7), (8, 9), (6, 9), (5, 7), (6, 5) and (8, 5). Then it searches
// growing squares up to nine cells out, so false can come back while cells farther off are still
// free.
bool choose_free_cell(int X, int Y, int& X1, int& Y1) {
    const int DX = (Y % 2 != 0) ? 1 : 0;
    struct Candidate {
        int x, y;
        bool bound;
    };
    const Candidate six[6] = {
        {X + 2, Y, X + 2 <= 14},
        {X + DX, Y + 2, X + DX >= 1 && X + DX <= 14 && Y + 2 <= 14},
        {X + DX - 2, Y + 2, X + DX - 2 >= 1 && Y + 2 <= 14},
        {X - 2, Y, X - 2 >= 1},
        {X + DX - 2, Y - 2, X + DX - 2 >= 1 && Y - 2 >= 1},
        {X + DX, Y - 2, X + DX >= 1 && X + DX <= 14 && Y - 2 >= 1},
    };
    for (const Candidate& c : six) {
        if (c.bound && free_cell(c.x, c.y)) {
            X1 = c.x;
            Y1 = c.y;
            return true;
        }
    }
    for (int D = 1; D <= 9; ++D) {
        for (int x = X - D; x <= X + D; ++x) {
            for (int y = Y - D; y <= Y + D; ++y) {
                if (free_cell(x, y)) {
                    X1 = x;
                    Y1 = y;
                    return true;
                }
            }
        }
    }
    return false;
}

void expand_sector(const spots& E_in, int Color) {
    // A copy, since the caller may pass an element of List, which this function and its lookups
    // write to.
    const spots E = E_in;
    const sec_entry* e = cache_entry(E.Index);
    if (e == nullptr) return;
    const int N = e->Sector_no;
    int16_t warps[game::kWarpsPerSector];
    for (int w = 0; w < game::kWarpsPerSector; ++w) warps[w] = e->Warp_to[w];
    for (int w = 0; w < game::kWarpsPerSector && warps[w] != 0; ++w) {
        const int W = warps[w];
        if (!valid_sector(W)) continue;
        int X1, Y1;
        if (!find_cell(W, X1, Y1)) {
            if (!choose_free_cell(E.X, E.Y, X1, Y1)) continue;
            const int i = find_sector(W);
            if (i != kNoCacheEntry) {
                // Recount first: the list may have grown behind L_Count.
                const int p = count_list();
                if (p >= kListSize) continue;
                List[p].Index = static_cast<int16_t>(i);
                List[p].X = static_cast<int16_t>(X1);
                List[p].Y = static_cast<int16_t>(Y1);
                L_Count = static_cast<int16_t>(p + 1);
                // The list entry and the cell must both stand before display, whose find_list
                // would append a second entry for a sector found only in the grid.
                Display[X1][Y1] = static_cast<int16_t>(W);
                display(&List[p], LIGHTGREEN);
            } else {
                Display[X1][Y1] = static_cast<int16_t>(W + kUnknown);
                display_unknown(X1, Y1, W, LIGHTRED);
            }
        }
        spots S{kNoCacheEntry, static_cast<int16_t>(X1), static_cast<int16_t>(Y1)};
        int c = Color;
        // one_way gives 1 only when W's data is found and holds no warp back to N.
        if (one_way(N, W) == 1) c = (Color == kNotSelected) ? kOneWay : LIGHTRED;
        connect(E, S, c);
    }
}

void start_layout(int Sector) {
    for (auto& col : Display)
        for (auto& cell : col) cell = kEmptyCell;
    List[0].X = kHomeX;
    List[0].Y = kHomeY;
    Count = 0;
    for (int i = 1; i < kListSize; ++i) List[i].Index = kListEnd;
    clr();
    mouse_on(0);
    // The layout is one read pass: its many port and sector reads read each
    // record once.
    const kept_port_reads ports;
    List[0].Index = static_cast<int16_t>(find_sector(Sector));
    // A start sector without data leaves the end mark in List[0], so grid and list stay empty.
    L_Count = List[0].Index != kListEnd ? 1 : 0;
    if (L_Count == 1) {
        Display[kHomeX][kHomeY] = static_cast<int16_t>(Sector);
        // With Levels at 0 this runs once, for the start sector alone.
        for (int pos = 0, done = 0; pos < Count && pos < L_Count && done <= Levels; ++pos, ++done)
            expand_sector(List[pos], kNotSelected);
        for (int pos = 0, done = 0; pos < Count && pos < L_Count && done <= Levels; ++pos, ++done)
            display(&List[pos], WHITE);
    }
}

void map(int Sector) {
    start_layout(Sector);
    // Highlighted2 names the sector being selected while its command loop runs,
    // as it does for every later selection.
    Highlighted2 = Sector;
    Highlighted = highlight(Sector, kSelected);
    while (Highlighted != 0) {
        highlight(Highlighted2, kNotSelected);
        // A choice that is not on the map, or has no data, falls back to the sector selected
        // before.
        if (finddisp(Highlighted) == kNoCacheEntry) Highlighted = Highlighted2;
        Highlighted2 = Highlighted;
        Highlighted = highlight(Highlighted, kSelected);
    }
}

}  // namespace navik
