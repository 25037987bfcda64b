// Moving cells by hand, with the right button or from the keyboard, and
// picking the sector to select next.
#include "map/move.h"

#include <algorithm>
#include <climits>

#include "data/cache.h"
#include "draw/cells.h"
#include "draw/screen.h"
#include "map/geometry.h"
#include "map/model.h"
#include "platform/console.h"
#include "platform/format.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "ui/mouse.h"

namespace navik {

namespace {

// The keys that steer the move cursor without a mouse: an arrow, or the
// keypad digit on it with Num Lock on.
struct CursorStep {
    uint16_t arrow, keypad;
    int dx, dy;
};
constexpr CursorStep kCursorSteps[] = {
    {pc::key::Down, pc::key::Kp2, 0, 1},
    {pc::key::Up, pc::key::Kp8, 0, -1},
    {pc::key::Right, pc::key::Kp6, 1, 0},
    {pc::key::Left, pc::key::Kp4, -1, 0},
};

constexpr int kMoveLine = 4;   // characters of a sector number typed for a move
constexpr int kPickLine = 24;  // characters of a sector number typed for a pick

void pointer_grid_cell(int& X, int& Y) {
    int x = 0, y = 0;
    mouse_grph_posn(&x, &y);
    pointer_cell(x, y, X, Y);
}

// The last cell, X-major, holding exactly value.
bool cell_of(int value, int& X, int& Y) {
    bool found = false;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            if (Display[i][j] == value) {
                X = i;
                Y = j;
                found = true;
            }
    return found;
}

int cached_sector_no(int index) {
    const sec_entry* e = cache_entry(index);
    return e != nullptr ? e->Sector_no : 0;
}

// Reads a sector number typed at the console cursor.
int read_number(int max_len) {
    char line[kPickLine + 1] = {};
    if (max_len > kPickLine) max_len = kPickLine;
    pc::con_getline(line, max_len);
    // Held to 16 bits, the program's numbers; no sector lies near the bounds.
    return pc::leading_number(line, INT16_MIN, INT16_MAX);
}

}  // namespace

void move_sector(int X1, int Y1, int X, int Y) {
    if (!in_grid(X1, Y1) || !in_grid(X, Y)) return;
    const int V = Display[X1][Y1];
    mouse_off(0);
    const int tx = text_origin_x(X1, Y1), ty = text_origin_y(X1, Y1);
    clrv(tx, ty, tx + 25, ty + 17);
    if (V <= kUnknown) mark_sign(X1, Y1, V, BLACK);

    const int i = V <= kUnknown ? find_sector(V) : kNoCacheEntry;
    const sec_entry* e = cache_entry(i);
    const spots old_cell{int16_t(i), int16_t(X1), int16_t(Y1)};
    const spots new_cell{int16_t(i), int16_t(X), int16_t(Y)};

    if (V <= kUnknown && green_sector(V) == 0 && e != nullptr) {
        // Every warp target is on the grid: carry the sector's own lines along.
        for (int w = 0; w < game::kWarpsPerSector; ++w) {
            const int W = e->Warp_to[w];
            if (W == 0) break;
            int WX = 0, WY = 0;
            if (!find_cell(W, WX, WY)) continue;
            const spots target{0, int16_t(WX), int16_t(WY)};
            connect(old_cell, target, BLACK);
            connect(new_cell, target, LIGHTBLUE);
        }
        display(&new_cell, WHITE);
    } else {
        // Otherwise carry the lines of the map's sectors that warp into it.
        const int S = cell_sector(V);
        int16_t Warp[kListSize];
        for (auto& w : Warp) w = kNoCacheEntry;
        const int n = find_warps(S, Warp, kListSize);
        for (int k = 0; k < n && Warp[k] != kNoCacheEntry; ++k) {
            int WX = 0, WY = 0;
            if (cell_of(cached_sector_no(Warp[k]), WX, WY))
                connect(old_cell, spots{0, int16_t(WX), int16_t(WY)}, BLACK);
        }
        if (V > kUnknown) {
            display_unknown(X, Y, S, LIGHTRED);
        } else if (e != nullptr) {
            display(&new_cell, LIGHTGREEN);
        }
        for (int k = 0; k < n && Warp[k] != kNoCacheEntry; ++k) {
            int WX = 0, WY = 0;
            if (cell_of(cached_sector_no(Warp[k]), WX, WY))
                connect(new_cell, spots{0, int16_t(WX), int16_t(WY)}, LIGHTBLUE);
        }
    }

    if (V <= kUnknown) {
        for (int p = 0; p < L_Count && p < kListSize; ++p) {
            if (List[p].Index == kListEnd) break;
            if (cached_sector_no(List[p].Index) == V) {
                List[p].X = int16_t(X);
                List[p].Y = int16_t(Y);
                break;
            }
        }
    }
    mouse_on(0);
    Display[X1][Y1] = kEmptyCell;
    Display[X][Y] = int16_t(V);
}

void move_number() {
    int X = 0, Y = 0;
    if (mouse_initialized) {
        pointer_grid_cell(X, Y);
    } else {
        clrv(500, 150, 639, 160);
        pc::outtextxy(490, 153, "Enter Sector");
        pc::con_gotoxy(76, 12);
        const int T = read_number(kMoveLine);
        const int p = find_list(T);
        if (p != kNotListed && p >= 0 && p < kListSize) {
            X = List[p].X;
            Y = List[p].Y;
        } else if (T < 1 || !map_value(T + kUnknown) || !cell_of(T + kUnknown, X, Y)) {
            clrv(490, 152, 639, 163);
            return;
        }
    }
    if (!in_grid(X, Y) || Display[X][Y] >= 5000) return;

    int X1 = X, Y1 = Y;
    const int V = Display[X1][Y1];
    if (V <= kUnknown) {
        const spots mark{int16_t(find_sector(V)), int16_t(X1), int16_t(Y1)};
        if (cache_entry(mark.Index) != nullptr) display(&mark, LIGHTBLUE);
    } else {
        display_unknown(X1, Y1, V - kUnknown, LIGHTBLUE);
    }

    int Go = 1;
    while (Go) {
        if (mouse_initialized) {
            // Let the machine run between reads of a drag.
            pc::delay(1);
            pointer_grid_cell(X, Y);
            Go = button_state();
        } else {
            const uint16_t code = pc::bios_key_read();
            if (code == pc::key::Enter) {
                Go = 0;
                clrv(490, 152, 639, 163);
            }
            // The cursor stops at the grid's borders.
            for (const CursorStep& k : kCursorSteps) {
                if (code != k.arrow && code != k.keypad) continue;
                X = std::clamp(X + k.dx, 0, kGrid - 1);
                Y = std::clamp(Y + k.dy, 0, kGrid - 1);
            }
        }
        if (in_grid(X, Y) && Display[X][Y] == kEmptyCell && (X != X1 || Y != Y1)) {
            move_sector(X1, Y1, X, Y);
            X1 = X;
            Y1 = Y;
        }
    }
}

int input_number(int Default) {
    if (mouse_initialized) {
        int X = 0, Y = 0;
        pointer_grid_cell(X, Y);
        // Unknown sectors and empty cells, and the 0 or negative values that
        // a loaded map file can leave in a cell, are no sector to select.
        if (!in_grid(X, Y) || !game::valid_sector(Display[X][Y])) return Default;
        return Display[X][Y];
    }
    clrv(0, 0, 32, 8);
    pc::con_gotoxy(1, 1);
    const int T = read_number(kPickLine);
    if (find_list(T) != kNotListed) return T;
    return Default;
}

}  // namespace navik
