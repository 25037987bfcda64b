// One sector's cell and one warp line, with the colouring that shows where
// the map can grow and which neighbouring ports trade well.
#include "draw/cells.h"

#include "data/cache.h"
#include "data/records.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "map/geometry.h"
#include "platform/console.h"
#include "platform/video.h"
#include "ui/mouse.h"

namespace navik {

void display(const spots* Sp2, int Color) {
    const spots Sp = *Sp2;
    const int x0 = text_origin_x(Sp.X, Sp.Y);
    const int y0 = text_origin_y(Sp.X, Sp.Y);
    // An entry that names no loaded sector has nothing to show.
    const sec_entry* e = cache_entry(Sp.Index);
    if (e == nullptr) return;
    if (e->Sector_no != 0) {
        int c = Color == 9 ? 9 : (green_sector(e->Sector_no) == 1 ? 10 : 15);
        sc(c);
        oty_number(x0, y0, e->Sector_no);
    } else {
        pc::con_write("ERROR");
    }
    sc(Color);
    if (e->Ports[0] != 0) {
        // A port past the end of the port file has no class to show.
        game::port p;
        if (Ports != nullptr && game::read_port(Ports, e->Ports[0], p)) {
            sc(gold_trade(Sp.Index, p.Class) != 0 ? 13 : 2);
            oty_number(x0, y0 + 9, p.Class);
        }
    }
    if (e->Planets[0] != 0) {
        sc(10);
        oty(x0 + 18, y0 + 9, "P");
    }
    if (e->Notes[0] != 0) {
        sc(11);
        oty(x0 + 9, y0 + 9, "N");
    }
}

void display_unknown(int X, int Y, int Sector, int Color) {
    sc(Color);
    oty_number(text_origin_x(X, Y), text_origin_y(X, Y), Sector);
}

void connect(spots F, spots S, int Color) {
    const int Fx = centre_x(F.X, F.Y), Fy = centre_y(F.X, F.Y);
    const int Sx = centre_x(S.X, S.Y), Sy = centre_y(S.X, S.Y);
    const int Hx = (Fx + Sx) / 2, Hy = (Fy + Sy) / 2;
    if (!good_x(Fx) || !good_x(Sx) || !good_y(Fy) || !good_y(Sy)) return;
    mouse_off(1);
    if (Color == 11) {
        sc(10);
        pc::line(Fx, Fy, Hx, Hy);
        sc(12);
        pc::line(Hx, Hy, Sx, Sy);
    } else {
        sc(Color);
        pc::line(Fx, Fy, Sx, Sy);
    }
    mouse_on(1);
}

int green_sector(int Sect) {
    if (Sect > 1000) return 0;
    const int i = find_sector(Sect);
    const sec_entry* e = cache_entry(i);
    if (e == nullptr) return 0;
    for (int w = 0; w < 6 && e->Warp_to[w] != 0; ++w) {
        const int W = e->Warp_to[w];
        if (!valid_sector(W)) continue;
        int X, Y;
        if (!find_cell(W, X, Y) && find_list(Sect) < kListSize) return 1;
    }
    return 0;
}

int gold_trade(int From, int Class) {
    const sec_entry* e = cache_entry(From);
    if (e == nullptr) return 0;
    for (int w = 0; w < 6 && e->Warp_to[w] != 0; ++w) {
        const int W = e->Warp_to[w];
        // A target past the end of the sector file, or a port past the end
        // of the port file, reads as no port: it is no partner.
        game::sec s;
        if (!valid_sector(W) || Data == nullptr || !game::read_sec(Data, W, s)) continue;
        const int P = s.Ports[0];
        if (P == 0) continue;
        game::port p;
        if (Ports == nullptr || !game::read_port(Ports, P, p)) continue;
        if (game::golden_pair(p.Class, Class)) return W;
    }
    return 0;
}

}  // namespace navik
