// Lists the golden and silver trade pairs of the current game.
#include "pairex/pairex.h"

#include <cstdio>
#include <cstring>

#include "platform/dosfile.h"

namespace pairex {

char Game[kNameMax + 1] = {};
int16_t Port[kPortTable] = {};
sector_entry Sectors[kSectorTable] = {};
int16_t Count = 0;

namespace {

// Where each sector number first stands in Sectors, plus one (0: nowhere),
// so a warp's target is found at once instead of by a scan of the table;
// entries behind one with Sector_no 0 are out of every scan, so of this too.
int16_t Position[game::kMaxSector + 1] = {};
bool Ended = false;

// The entry a scan of the table from its first entry finds for sector w,
// or -1: the first with that number, before any with Sector_no 0.
int find_entry(int w) {
    if (game::valid_sector(w)) return Position[w] - 1;
    for (int j = 0; j < kSectorTable && Sectors[j].Sector_no != 0; ++j)
        if (Sectors[j].Sector_no == w) return j;
    return -1;
}

int class_of(int port_no) {
    return port_no > 0 && port_no < kPortTable ? Port[port_no] : 0;
}

void put(std::string& out, const char* s) {
    for (; *s; ++s) {
        if (*s == '\n') out += "\r\n";
        else out += *s;
    }
}

int partner(int From, bool (*pair)(int, int)) {
    const sector_entry& e = Sectors[From];
    int class1 = class_of(e.Ports[0]);
    for (int i = 0; i < game::kWarpsPerSector && e.Warp_to[i] != 0; ++i) {
        const int w = e.Warp_to[i];
        const int j = find_entry(w);
        if (j >= 0 && pair(class1, class_of(Sectors[j].Ports[0]))) return w;
    }
    return 0;
}

void list_pairs(std::string& out, bool golden) {
    int pairs = 0;
    for (int i = 0; i < kSectorTable && Sectors[i].Sector_no != 0; ++i) {
        int other = golden ? gold_trade(i) : silver_trade(i);
        if (other == 0 || Sectors[i].Sector_no >= other) continue;
        int k = class_of(Sectors[i].Ports[0]);
        bool high = k == 5 || k == 6;
        const char* mine = golden ? (high ? "E" : "O") : (high ? "E" : "F");
        const char* theirs = golden ? (high ? "O" : "E") : (high ? "F" : "E");
        char buf[48];
        std::snprintf(buf, sizeof buf, "%4d %s & %4d %s   : ", Sectors[i].Sector_no, mine, other,
                      theirs);
        put(out, buf);
        if (++pairs % 4 == 0) put(out, "\n");
    }
    put(out, "\n");
}

}  // namespace

void add_sector(game::sec Sect, int Sector) {
    if (Count >= kSectorTable - 1) return;  // the last entry stays the end mark
    sector_entry& e = Sectors[Count];
    e.Sector_no = int16_t(Sector);
    if (e.Sector_no == 0) Ended = true;
    else if (!Ended && game::valid_sector(e.Sector_no) && Position[e.Sector_no] == 0)
        Position[e.Sector_no] = int16_t(Count + 1);
    std::memcpy(e.Ports, Sect.Ports, sizeof e.Ports);
    std::memcpy(e.Warp_to, Sect.Warp_to, sizeof e.Warp_to);
    ++Count;
}

int gold_trade(int From) { return partner(From, game::golden_pair); }
int silver_trade(int From) { return partner(From, game::silver_pair); }

int initialize(std::string& out, std::string& err) {
    std::memset(Sectors, 0, sizeof Sectors);
    std::memset(Port, 0, sizeof Port);
    std::memset(Position, 0, sizeof Position);
    Ended = false;
    Count = 0;

    char prt[16], sct[16];
    std::snprintf(prt, sizeof prt, "%s.prt", Game);
    std::snprintf(sct, sizeof sct, "%s.sec", Game);
    // Each file is read once, whole, for all its records.
    const pc::dos_read_pass once;
    pc::DosFile* ports = pc::dos_fopen(prt, "rb");
    pc::DosFile* data = pc::dos_fopen(sct, "rb");
    if (!ports || !data) {
        err += "pairex: cannot open ";
        err += !ports ? prt : sct;
        err += "\n";
        if (ports) pc::dos_fclose(ports);
        if (data) pc::dos_fclose(data);
        return 1;
    }

    uint8_t c[2] = {};
    int n = pc::dos_fread(c, 1, 2, ports) == 2 ? game::get_i16(c) : 0;
    for (int p = 1; p <= n && p <= kMaxPortRead; ++p) {
        game::port r;
        if (!game::read_port(ports, p, r)) break;
        Port[p] = r.Class;
    }
    pc::dos_fclose(ports);

    for (int s = 1; s <= game::kMaxSector; ++s) {
        game::sec r;
        game::read_sec(data, s, r);
        if (r.Ports[0] != 0) add_sector(r, s);
    }
    pc::dos_fclose(data);

    put(out, "\n\n\n                             GOLDEN TRADE PAIRS\n\n");
    list_pairs(out, true);
    put(out, "\n\n\n                             SILVER TRADE PAIRS\n\n");
    list_pairs(out, false);
    return 0;
}

int run(std::string& out, std::string& err) {
    std::memset(Game, 0, sizeof Game);
    std::string text;
    switch (game::read_gamename(Game, kNameMax, &text)) {
    case game::Gamename::Named:
        return initialize(out, err);
    case game::Gamename::Missing:
        err += "pairex: cannot open Gamename\n";
        return 1;
    case game::Gamename::Empty:
        err += "pairex: Gamename names no game\n";
        return 1;
    case game::Gamename::Refused:
        break;
    }
    // A name that is not a plain DOS base name is never used as a file name.
    err += "pairex: refused game name \"";
    for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        if (c >= 0x20 && c < 0x7f && c != '\\') err += char(c);
        else err += hex;
    }
    err += "\"\n";
    return 1;
}

}  // namespace pairex
