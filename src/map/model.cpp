// The map model: the grid of sector numbers and the list of placed known
// sectors. Every cache index and grid position read here is checked before
// it indexes a table, so damaged files cannot push a lookup out of bounds.
#include "map/model.h"

#include <cstdio>
#include <cstring>

#include "data/cache.h"

namespace navik {

int16_t Display[kGrid][kGrid];
spots List[kListSize];
int16_t L_Count = 0;

void model_module_reset() {
    for (spots& l : List) l.Index = kListEnd;
    L_Count = 0;
}

int count_list() {
    int n = 0;
    while (n < kListSize && List[n].Index != kListEnd) ++n;
    return n;
}

namespace {

// The tables of a redraw_lookups: for each sector number its last cell
// (X * kGrid + Y) and its first list position, -1 for none or not yet known,
// whether find_sector found no entry for it, and the list's count as
// find_list last made it.
struct Lookups {
    int depth = 0;
    bool made = false;
    int16_t counted = 0;
    int16_t cell[game::kMaxSector + 1];
    int16_t slot[game::kMaxSector + 1];
    bool no_entry[game::kMaxSector + 1];
    // Whether a sector had an entry among the cache's first `stored` when
    // the tables were made: past those the cache only grows by find_sector.
    int16_t stored = 0;
    bool has_entry[game::kMaxSector + 1];
} R;

void make_lookups() {
    for (int16_t& c : R.cell) c = -1;
    for (int16_t& c : R.slot) c = -1;
    for (bool& n : R.no_entry) n = false;
    for (bool& n : R.has_entry) n = false;
    R.stored = Count;
    for (int i = 0; i < Count && i < kCacheSize; ++i)
        if (valid_sector(Sectors[i].Sector_no)) R.has_entry[Sectors[i].Sector_no] = true;
    for (int X = 0; X < kGrid; ++X) {
        for (int Y = 0; Y < kGrid; ++Y) {
            const int v = Display[X][Y];
            const int s = cell_sector(v);
            if (valid_sector(s)) R.cell[s] = static_cast<int16_t>(X * kGrid + Y);
        }
    }
    R.counted = static_cast<int16_t>(count_list());
    for (int i = 0; i < R.counted; ++i) {
        const sec_entry* e = cache_entry(List[i].Index);
        if (e != nullptr && valid_sector(e->Sector_no) && R.slot[e->Sector_no] < 0)
            R.slot[e->Sector_no] = static_cast<int16_t>(i);
    }
    R.made = true;
    Redraw_Cells = R.cell;
}

int scan_list(int Sector);

}  // namespace

redraw_lookups::redraw_lookups() { ++R.depth; }
redraw_lookups::~redraw_lookups() {
    if (--R.depth == 0) {
        R.made = false;
        Redraw_Cells = nullptr;
    }
}

int find_list(int Sector) {
    if (R.depth == 0 || !valid_sector(Sector)) return scan_list(Sector);
    if (!R.made) make_lookups();
    if (R.slot[Sector] >= 0) {
        L_Count = R.counted;  // the recount every call makes
        return R.slot[Sector];
    }
    const int p = scan_list(Sector);
    R.counted = static_cast<int16_t>(count_list());
    if (p >= 0 && p < kListSize) {
        // An entry whose sector has no data ends the list and may be written
        // over by the next append: only a real entry is remembered.
        const sec_entry* e = cache_entry(List[p].Index);
        if (e != nullptr && e->Sector_no == Sector) R.slot[Sector] = static_cast<int16_t>(p);
    }
    return p;
}

namespace {

int scan_list(int Sector) {
    L_Count = static_cast<int16_t>(count_list());
    if (!map_value(Sector)) return kNotListed;
    for (int i = 0; i < L_Count; ++i) {
        const sec_entry* e = cache_entry(List[i].Index);
        if (e != nullptr && e->Sector_no == Sector) return i;
    }
    if (L_Count >= kListSize) return kNotListed;
    for (int X = 0; X < kGrid; ++X) {
        for (int Y = 0; Y < kGrid; ++Y) {
            if (Display[X][Y] != Sector) continue;
            int p = L_Count;
            List[p].Index = static_cast<int16_t>(find_sector(Sector));
            List[p].X = static_cast<int16_t>(X);
            List[p].Y = static_cast<int16_t>(Y);
            // A sector without data gets the end mark itself: the caller sees
            // it at p, and the count stays the list's.
            if (List[p].Index != kListEnd) ++L_Count;
            return p;
        }
    }
    return kNotListed;
}

}  // namespace

int finddisp(int Sector) {
    int r = kNoCacheEntry;
    if (!map_value(Sector)) return r;
    for (int X = 0; X < kGrid; ++X)
        for (int Y = 0; Y < kGrid; ++Y)
            if (Display[X][Y] == Sector || Display[X][Y] == Sector + kUnknown) r = find_sector(Sector);
    return r;
}

int find_warps(int Sector, int16_t* List_i, int max_out) {
    // The last element is never written: the caller's preset end mark stays.
    int K = 0;
    int n = L_Count < kListSize ? L_Count : kListSize;
    for (int I = 0; I < n && K < max_out - 1; ++I) {
        const sec_entry* e = cache_entry(List[I].Index);
        if (e == nullptr) continue;
        for (int w = 0; w < game::kWarpsPerSector && e->Warp_to[w] != 0; ++w) {
            if (e->Warp_to[w] == Sector) {
                List_i[K++] = List[I].Index;
                break;
            }
        }
    }
    return K;
}

int one_way(int From, int To) {
    // A sector without an entry (unknown, or not fitting the cache) stays so
    // while a redraw runs, and finding that out reads the sector file.
    const bool kept = R.depth > 0 && valid_sector(To);
    if (kept && !R.made) make_lookups();
    if (kept && R.no_entry[To]) return 0;
    // A sector with no entry when the tables were made, while the cache has
    // not grown since, has none still: only the file can give it one.
    const bool unstored = kept && !R.has_entry[To] && Count == R.stored;
    const sec_entry* e = cache_entry(unstored ? find_sector_unstored(To) : find_sector(To));
    if (e == nullptr) {
        if (kept) R.no_entry[To] = true;
        return 0;
    }
    for (int w = 0; w < game::kWarpsPerSector && e->Warp_to[w] != 0; ++w)
        if (e->Warp_to[w] == From) return 0;
    return 1;
}

const int16_t* Redraw_Cells = nullptr;

bool find_cell_searched(int value, int& X, int& Y) {
    if (R.depth > 0 && valid_sector(value)) {
        if (!R.made) make_lookups();
        const int c = R.cell[value];
        if (c < 0) return false;
        X = c / kGrid;
        Y = c % kGrid;
        return true;
    }
    // Scanning from the far end finds the last cell in column order first.
    // Redraws ask this for every warp of every cell, so eight cells are
    // compared at a time; the grid is one run of 225 numbers, X-major.
    const int16_t* cells = &Display[0][0];
    auto found = [&](int i) {
        X = i / kGrid;
        Y = i % kGrid;
        return true;
    };
    if (value < -30000 || value > 30000) {  // value + kUnknown must not wrap
        for (int i = kGrid * kGrid - 1; i >= 0; --i)
            if (cells[i] == value || cells[i] == value + kUnknown) return found(i);
        return false;
    }
    const int16_t a = int16_t(value), b = int16_t(value + kUnknown);
    int i = kGrid * kGrid;
    while (i % 8 != 0) {
        --i;
        if (cells[i] == a || cells[i] == b) return found(i);
    }
    typedef int16_t lanes8 __attribute__((vector_size(16)));
    while (i > 0) {
        i -= 8;
        lanes8 c;
        std::memcpy(&c, cells + i, sizeof c);
        const lanes8 hit = (c == a) | (c == b);
        uint64_t halves[2];
        std::memcpy(halves, &hit, sizeof halves);
        if ((halves[0] | halves[1]) == 0) continue;
        for (int k = 7; k >= 0; --k)
            if (hit[k]) return found(i + k);
    }
    return false;
}

const char* check_model() {
    static char msg[160];
    // Each sector number in at most one cell.
    int seen_x[game::kMaxSector + 1], seen_y[game::kMaxSector + 1];
    for (int s = 0; s <= game::kMaxSector; ++s) seen_x[s] = -1, seen_y[s] = -1;
    for (int X = 0; X < kGrid; ++X) {
        for (int Y = 0; Y < kGrid; ++Y) {
            int v = Display[X][Y];
            const int s = cell_sector(v);
            if (!valid_sector(s)) continue;
            if (seen_x[s] >= 0) {
                std::snprintf(msg, sizeof msg, "sector %d stands in (%d, %d) and (%d, %d)", s,
                              seen_x[s], seen_y[s], X, Y);
                return msg;
            }
            seen_x[s] = X;
            seen_y[s] = Y;
        }
    }
    // A contiguous run ended by its end mark, and L_Count counts it.
    int n = count_list();
    for (int i = n; i < kListSize; ++i) {
        if (List[i].Index != kListEnd) {
            std::snprintf(msg, sizeof msg, "list entry %d follows the end mark at %d", i, n);
            return msg;
        }
    }
    if (L_Count != n) {
        std::snprintf(msg, sizeof msg, "L_Count is %d, the list holds %d", L_Count, n);
        return msg;
    }
    bool listed[game::kMaxSector + 1] = {};
    for (int i = 0; i < n; ++i) {
        const spots& p = List[i];
        const sec_entry* e = cache_entry(p.Index);
        if (e == nullptr) {
            std::snprintf(msg, sizeof msg, "list entry %d has cache index %d", i, p.Index);
            return msg;
        }
        int s = e->Sector_no;
        if (!valid_sector(s)) {
            std::snprintf(msg, sizeof msg, "list entry %d names sector %d", i, s);
            return msg;
        }
        if (!in_grid(p.X, p.Y) || Display[p.X][p.Y] != s) {
            std::snprintf(msg, sizeof msg, "list entry %d (sector %d) names cell (%d, %d)", i, s,
                          p.X, p.Y);
            return msg;
        }
        if (listed[s]) {
            std::snprintf(msg, sizeof msg, "sector %d has two list entries", s);
            return msg;
        }
        listed[s] = true;
    }
    return "";
}

}  // namespace navik
