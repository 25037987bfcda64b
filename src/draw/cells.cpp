// One sector's cell and one warp line, with the colouring that shows where
// the map can grow and which neighbouring ports trade well.
#include "draw/cells.h"

#include <cstring>

#include "data/cache.h"
#include "data/own_marks.h"
#include "data/records.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "map/geometry.h"
#include "platform/console.h"
#include "platform/settings.h"
#include "platform/video.h"
#include "ui/mouse.h"

namespace navik {

namespace {

// What a kept_port_reads has read: an entry counts while its stamp is the
// current pass's, so a new pass starts empty without clearing the tables.
constexpr int kPortNumbers = 32768;
struct Kept {
    int depth = 0;
    uint32_t pass = 0;
    uint32_t sector_stamp[game::kMaxSector + 1] = {};
    int16_t sector_port[game::kMaxSector + 1] = {};
    uint32_t port_stamp[kPortNumbers] = {};
    int16_t port_class[kPortNumbers] = {};
    bool port_read[kPortNumbers] = {};
    // The class of each sector's first port, as gold_trade asks it of targets.
    uint32_t target_stamp[game::kMaxSector + 1] = {};
    int16_t target_class[game::kMaxSector + 1] = {};
    bool target_read[game::kMaxSector + 1] = {};
    // The marks table, fetched once a pass: the game stays the same meanwhile.
    uint32_t marks_stamp = 0;
    const game::MarkTable* marks = nullptr;
} K;

bool keeping() { return K.depth > 0; }

// The first port of sector W as the sector file holds it; 0 when W is no
// sector number or its record lies past the end of the file.
int sector_port(int W) {
    const bool keep = keeping() && valid_sector(W);
    if (keep && K.sector_stamp[W] == K.pass) return K.sector_port[W];
    int16_t first = 0;
    const int P = valid_sector(W) && Data != nullptr && game::read_sec_first_port(Data, W, first) ? first : 0;
    if (keep) {
        K.sector_stamp[W] = K.pass;
        K.sector_port[W] = static_cast<int16_t>(P);
    }
    return P;
}

// The class of port P; false when its record lies past the end of the port
// file, which then has no class to show.
bool port_class(int P, int& Class) {
    const bool keep = keeping() && P > 0 && P < kPortNumbers;
    if (!keep || K.port_stamp[P] != K.pass) {
        game::port p{};
        const bool read = Ports != nullptr && game::read_port(Ports, P, p);
        if (!keep) {
            Class = p.Class;
            return read;
        }
        K.port_stamp[P] = K.pass;
        K.port_class[P] = p.Class;
        K.port_read[P] = read;
    }
    Class = K.port_class[P];
    return K.port_read[P];
}

// The class of target W's first port; false when it has none the files hold.
bool target_class(int W, int& Class) {
    const bool keep = keeping() && valid_sector(W);
    if (keep && K.target_stamp[W] == K.pass) {
        Class = K.target_class[W];
        return K.target_read[W];
    }
    const int P = sector_port(W);
    int C = 0;
    const bool read = P != 0 && port_class(P, C);
    if (keep) {
        K.target_stamp[W] = K.pass;
        K.target_class[W] = static_cast<int16_t>(C);
        K.target_read[W] = read;
    }
    Class = C;
    return read;
}

const game::MarkTable& kept_marks() {
    if (!keeping()) return marks();
    if (K.marks_stamp != K.pass) {
        K.marks = &marks();
        K.marks_stamp = K.pass;
    }
    return *K.marks;
}

}  // namespace

kept_port_reads::kept_port_reads() {
    if (K.depth++ > 0) return;
    ++K.pass;
    if (K.pass == 0) {  // the stamps wrapped: start them again
        std::memset(K.sector_stamp, 0, sizeof K.sector_stamp);
        std::memset(K.port_stamp, 0, sizeof K.port_stamp);
        std::memset(K.target_stamp, 0, sizeof K.target_stamp);
        K.marks_stamp = 0;
        K.pass = 1;
    }
}

kept_port_reads::~kept_port_reads() { --K.depth; }

namespace {

// display, with green_sector's answer for the cell's sector when the caller
// has it (Green 0 or 1), else -1.
void display_coloured(const spots* Sp2, int Color, int Green) {
    const spots Sp = *Sp2;
    const int x0 = text_origin_x(Sp.X, Sp.Y);
    const int y0 = text_origin_y(Sp.X, Sp.Y);
    // An entry that names no loaded sector has nothing to show.
    const sec_entry* e = cache_entry(Sp.Index);
    if (e == nullptr) return;
    if (e->Sector_no != 0) {
        if (Color != LIGHTBLUE && Green < 0) Green = green_sector(e->Sector_no);
        const int c = Color == LIGHTBLUE ? LIGHTBLUE : (Green == 1 ? LIGHTGREEN : WHITE);
        sc(c);
        oty_number(x0, y0, e->Sector_no);
    } else {
        pc::con_write("ERROR");
    }
    sc(Color);
    if (e->Ports[0] != 0) {
        int Class;
        if (port_class(e->Ports[0], Class)) {
            sc(gold_trade(Sp.Index, Class) != 0 ? LIGHTMAGENTA : GREEN);
            oty_number(x0, y0 + 9, Class);
        }
    }
    if (e->Planets[0] != 0) {
        sc(LIGHTGREEN);
        oty(x0 + 18, y0 + 9, "P");
    }
    if (e->Notes[0] != 0) {
        sc(LIGHTCYAN);
        oty(x0 + 9, y0 + 9, "N");
    }
    mark_sign(Sp.X, Sp.Y, e->Sector_no, WHITE);
}

}  // namespace

void display(const spots* Sp2, int Color) { display_coloured(Sp2, Color, -1); }

void display_known_green(const spots* Sp2, int Color, bool Green) { display_coloured(Sp2, Color, Green ? 1 : 0); }

void mark_sign(int X, int Y, int Sector, int Color) {
    if (!pc::settings().extras || !valid_sector(Sector)) return;
    const game::Mark& m = kept_marks()[size_t(Sector)];
    if (m.empty()) return;
    // Avoid shows first, then home; the other marks and a text alone in white.
    int c = Color;
    if (c != BLACK) c = (m.flags & game::kMarkAvoid) ? LIGHTRED : (m.flags & game::kMarkHome) ? YELLOW : WHITE;
    // Three by three pixels beside the "P", clear of the next cell.
    const int x = text_origin_x(X, Y) + 27, y = text_origin_y(X, Y) + 10;
    mouse_off(1);
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            if (good_x(x + dx) && good_y(y + dy)) pc::putpixel(x + dx, y + dy, c);
    mouse_on(1);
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
    if (Color == kOneWay) {
        sc(LIGHTGREEN);
        pc::line(Fx, Fy, Hx, Hy);
        sc(LIGHTRED);
        pc::line(Hx, Hy, Sx, Sy);
    } else {
        sc(Color);
        pc::line(Fx, Fy, Sx, Sy);
    }
    mouse_on(1);
}

int green_sector(int Sect) {
    if (Sect > game::kMaxSector) return 0;
    const int i = find_sector(Sect);
    const sec_entry* e = cache_entry(i);
    if (e == nullptr) return 0;
    for (int w = 0; w < game::kWarpsPerSector && e->Warp_to[w] != 0; ++w) {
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
    // A target past the end of the sector file, or a port past the end of
    // the port file, reads as no port: it is no partner.
    return game::golden_partner(e->Warp_to, Class, target_class);
}

}  // namespace navik
