// The map model: the 15 x 15 grid of sector numbers and the list of placed
// known sectors, with the lookups over them.
#pragma once
#include <cstdint>

#include "data/cache.h"
#include "data/records.h"
#include "platform/dosfile.h"

namespace navik {

constexpr int kGrid = 15;
constexpr int kListSize = 300;
// The cell every new map starts from.
constexpr int kHomeX = 4;
constexpr int kHomeY = 7;

// A grid cell that holds no sector.
constexpr int kEmptyCell = game::kNone;
// A cell of kUnknown or less holds a known sector; an unknown sector stands
// in its cell as its number plus kUnknown.
constexpr int kUnknown = 1000;
// find_list's answer for a sector that stands in no cell as a known sector.
constexpr int kNotListed = game::kNone;
// The list ends at the first entry whose Index names no cache entry.
constexpr int kListEnd = kNoCacheEntry;

struct spots {
    int16_t Index;  // position in Sectors; kListEnd ends the list
    int16_t X, Y;
};

extern int16_t Display[kGrid][kGrid];  // [X][Y]
extern spots List[kListSize];
extern int16_t L_Count;

// Empties the list (the grid is emptied by each new layout).
void model_module_reset();

inline bool in_grid(int X, int Y) { return X >= 0 && X < kGrid && Y >= 0 && Y < kGrid; }

// The sector a cell's value names, known or unknown (no sector for an empty
// cell: test the result with valid_sector).
inline int cell_sector(int v) { return v > kUnknown ? v - kUnknown : v; }

// Whether a lookup of the map may find n: a sector number, or the grid
// value of an unknown one. Below 1, or an empty cell's value and above, is
// on no cell.
inline bool map_value(int n) { return n >= 1 && n < kEmptyCell; }

// The number of list entries: the position of the first that ends the list.
int count_list();

int find_list(int Sector);
int finddisp(int Sector);
// Writes the cache indices of list sectors warping to Sector, in list order,
// at most max_out - 1 of them: the caller's last element is never written, so
// the end mark it preset (kNoCacheEntry) always survives. Returns how many it wrote.
int find_warps(int Sector, int16_t* List_i, int max_out);
int one_way(int From, int To);

// The last cell, X-major, holding value or value + kUnknown; false when none.
bool find_cell_searched(int value, int& X, int& Y);
// A redraw's table of each sector's cell (X * kGrid + Y, -1 for none) once a
// redraw_lookups has made it, else null: find_cell answers from it in line.
extern const int16_t* Redraw_Cells;
inline bool find_cell(int value, int& X, int& Y) {
    if (Redraw_Cells == nullptr || value < 1 || value > game::kMaxSector) return find_cell_searched(value, X, Y);
    const int c = Redraw_Cells[value];
    if (c < 0) return false;
    X = c / kGrid;
    Y = c % kGrid;
    return true;
}

// While one lives, find_list and find_cell answer sector numbers from
// tables made at their first use instead of scanning the list and the grid
// on every call, and one_way remembers the sectors that have no cache entry:
// a redraw asks them for every cell and every warp. It holds a read pass
// over the game's files, so a sector without an entry stays without one
// meanwhile. The holder must leave Display as it is, let the list grow only
// through find_list and leave the cache and the game's files alone
// meanwhile. They nest; the tables go with the outermost.
class redraw_lookups {
public:
    redraw_lookups();
    ~redraw_lookups();
    redraw_lookups(const redraw_lookups&) = delete;
    redraw_lookups& operator=(const redraw_lookups&) = delete;

private:
    pc::dos_read_pass files_;
};

using game::valid_sector;

// Checks the model's invariants; returns an empty string or a description
// of the first one broken (tests run it after every change).
const char* check_model();

}  // namespace navik
