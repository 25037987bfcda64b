// navik's entry: the credits, choosing and opening a game, and the prompt
// for a new start sector between maps.
#include "data/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/cache.h"
#include "data/own_marks.h"
#include "data/records.h"
#include "draw/screen.h"
#include "map/grow.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/format.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "ui/command.h"
#include "ui/mouse.h"

namespace navik {

// Opens a game, gathers what the map needs from its files into shared globals, then alternates
// between the map and a prompt for the next sector. initialize settles the game's name, opens its
// files, and clears the tables before scanning ports and then sectors. The port scan collects port
// numbers, which the sector scan matches to sectors, so neither the clearing nor the scans can
// change places. The reset functions at the end put the globals back to their starting values.
char Game[8] = {};
static_assert(sizeof Game == game::kGameNameMax + 1);
pc::DosFile* Notes = nullptr;
pc::DosFile* Ports = nullptr;
pc::DosFile* Data = nullptr;
pc::DosFile* Plnts = nullptr;
int16_t Path[100] = {};
int16_t Pl_Count = 0;
int16_t Stardock = game::kNone;
int16_t Zero[3] = {};
int16_t Port_Zeros[3] = {};
int16_t Bust = 0;
int16_t Busted[40] = {};
int16_t Busted_Sectors[40] = {};
int16_t Known = 0;
char Map_Name[80] = {};
int16_t Map_Slot = kSlotUnknown;

void file_name(char* out, size_t size, const char* name, const char* ext) {
    std::snprintf(out, size, "%s%s", name, ext);
}

namespace {

// Holds the caller for two and a half seconds, since initialize clears the screen before it asks
// for another name.
void no_such_game(const char* text) {
    pc::con_write(text);
    pc::sound(750);
    pc::delay(2500);
    pc::nosound();
}

// A name of 7 characters, an extension of 4 and the zero take 12 of the 16 bytes.
pc::DosFile* open_part(const char* name, const char* ext) {
    char fn[16];
    file_name(fn, sizeof fn, name, ext);
    return pc::dos_fopen(fn, "rb");
}

// The pointers are cleared along with the closing, so none is left pointing at a closed file.
void close_game_files() {
    pc::dos_fcloseall();
    Notes = Ports = Data = Plnts = nullptr;
}

// Opens the named game's notes, port, sector and planet files; false, with
// nothing left open, when the game is missing or incomplete.
bool open_game(const char* name) {
    if (!game::game_name_allowed(name, game::kGameNameMax)) {
        no_such_game("\n No such game!");
        return false;
    }
    // The notes file decides whether the game exists at all; once it opens, another one missing
    // means an incomplete game and gets a different message.
    Notes = open_part(name, ".not");
    if (!Notes) {
        no_such_game("\n No such game!");
        return false;
    }
    Ports = open_part(name, ".prt");
    Data = open_part(name, ".sec");
    Plnts = open_part(name, ".plt");
    if (!Ports || !Data || !Plnts) {
        close_game_files();
        no_such_game("\n Game files missing!");
        return false;
    }
    return true;
}

// A short file or a negative count gives 0, so a scan from 1 to the count does nothing.
int16_t read_count(pc::DosFile* f) {
    uint8_t b[2] = {};
    pc::dos_fseek(f, 0, 0);
    if (pc::dos_fread(b, 1, 2, f) != 2) return 0;
    int16_t n = game::get_i16(b);
    return n < 0 ? 0 : n;
}

void read_path() {
    pc::DosFile* f = open_part(Game, ".pth");
    if (!f) return;
    // The values are kept as read; whoever uses a step bounds it.
    uint8_t b[200] = {};
    // A file shorter than 200 bytes leaves the rest of b zero, and those steps of Path become 0.
    pc::dos_fread(b, 1, sizeof b, f);
    for (int i = 0; i < 100; ++i) Path[i] = game::get_i16(b + 2 * i);
    pc::dos_fclose(f);
}

// Returns the Stardock's port number, 0 when the game has none.
int scan_ports() {
    int stardock_port = 0;
    int n = read_count(Ports);
    for (int k = 1; k <= n; ++k) {
        game::port p;
        // The count may promise more records than the file holds; the scan ends at the first one
        // not wholly there.
        if (!game::read_port(Ports, k, p)) break;
        if (p.Class == 9) {
            // Stardock holds a port number only until scan_sectors replaces it with a sector
            // number or kNone. With several class 9 ports the last one counts.
            Stardock = int16_t(k);
            stardock_port = k;
        } else if (p.Class == 0) {
            // A fourth class 0 port has no place in the tables and is dropped.
            for (int16_t& z : Zero)
                if (z == 0) {
                    z = int16_t(k);
                    break;
                }
        }
        // Bust stops at 40, the size of the table. A 41st busted port overwrites the last slot,
        // index 39, instead of running past the end.
        if (p.Bust != 0) {
            if (Bust < 40) Busted[Bust++] = int16_t(k);
            else Busted[39] = int16_t(k);
        }
    }
    return stardock_port;
}

// Turns the port numbers from scan_ports into sector numbers by comparing them with each sector's
// first port, and counts the sectors that have a warp.
int scan_sectors(int stardock_port) {
    bool stardock_found = false;
    int known = 0;
    for (int s = 1; s <= game::kMaxSector; ++s) {
        game::sec r;
        game::read_sec(Data, s, r);
        // A record that can't be read comes back all zero, so it is passed over here like a sector
        // without warps.
        if (r.Warp_to[0] == 0) continue;
        int p = r.Ports[0];
        // A sector without a port has 0 here, which would equal a stardock_port of 0, hence the
        // test. The first matching sector is kept.
        if (!stardock_found && stardock_port != 0 && p == stardock_port) {
            pc::con_printf("\n Stardock at Sector %d", s);
            Stardock = int16_t(s);
            stardock_found = true;
        }
        // Slots fill from the front, so the first 0 ends the list. With Zero at 12, 40, 0, a
        // sector 7 whose port is 40 sets Port_Zeros[1] to 7. A later sector with the same port
        // replaces it.
        for (int j = 0; j < 3 && Zero[j] != 0; ++j)
            if (Zero[j] == p) {
                pc::con_printf("\n Class 0 Port at Sector %d", s);
                Port_Zeros[j] = int16_t(s);
            }
        for (int j = 0; j < Bust && Busted[j] != 0; ++j)
            if (Busted[j] == p) {
                pc::con_printf("\n Busted at Port in Sector %d", s);
                Busted_Sectors[j] = int16_t(s);
            }
        ++known;
    }
    // A Stardock in a sector not yet explored has no sector to show.
    if (!stardock_found) Stardock = game::kNone;
    return known;
}

}  // namespace

void initial_screen() {
    pc::con_clrscr();
    pc::con_write("\n\n                         NAVIK  -  The Sector Navigator");
    pc::con_write("\n\n                 Version 1.2 ");
    pc::con_write("\n\n\n     Questions, comments and ideas are always welcome. Write to:");
    pc::con_write("\n\n          Navik Chartworks, 17 Lantern Row, Port Meridian, ZZ 00000");
    pc::con_write("\n\n     or leave a message on the Far Beacon BBS, sysop Captain Orrin Vale,");
    pc::con_write("\n          telephone 555-0147, any hour, any baud.");
    pc::con_write("\n");
    // The pause is the DOS program's; NAVIK_QUICK_START lets tests and
    // impatient players go on at once.
    pc::delay(pc::settings().quick_start ? 0 : 8000);
}

// Returns the lowest sector that find_sector accepts, or kNoCacheEntry when there is none. It can
// run again for another game, so it first drops the map name, the cache and the open files of the
// one before.
int initialize() {
    std::memset(Map_Name, 0, sizeof Map_Name);
    Map_Slot = kSlotUnknown;
    if (mouse_initialized != 0) mouse_off(0);
    empty_cache();
    close_game_files();
    // At the first game the credits are still up in text mode, and stay
    // there while gamsel asks below them.
    clgf();

    // read_gamename changes Game only when it finds an allowed name. Otherwise the name already
    // held is tried, and an empty one leads to the prompt.
    if (pc::dos_system("gamsel") == 0) game::read_gamename(Game, game::kGameNameMax);

    for (spots& l : List) l.Index = kListEnd;
    L_Count = 0;

    char name[8];
    std::memcpy(name, Game, sizeof name);
    name[7] = 0;
    for (;;) {
        pc::con_clrscr();
        if (name[0] == 0) {
            pc::con_write("Enter Game Name : ");
            char line[8] = {};
            pc::con_getline(line, 7);
            // Clearing the whole field first keeps the tail of a longer earlier name out of a
            // shorter one.
            std::memset(Game, 0, sizeof Game);
            std::memcpy(Game, line, std::strlen(line));
            std::memcpy(name, Game, sizeof name);
        }
        if (open_game(name)) break;
        // An empty name makes the next round ask; without this the same failing name would be
        // tried forever.
        name[0] = 0;
    }

    // scan_ports appends at Bust and takes the first zero slot of Zero, so leftovers from an
    // earlier game would mix with the new one's ports.
    std::memset(Busted, 0, sizeof Busted);
    std::memset(Busted_Sectors, 0, sizeof Busted_Sectors);
    Bust = 0;
    Stardock = game::kNone;
    std::memset(Zero, 0, sizeof Zero);
    std::memset(Port_Zeros, 0, sizeof Port_Zeros);
    std::memset(Path, 0, sizeof Path);

    read_path();
    Pl_Count = read_count(Plnts);
    {
        // The scans read every record: one read of each file.
        const pc::dos_read_pass scan;
        // The argument is evaluated first, so the ports are scanned before the sectors that depend
        // on them.
        Known = int16_t(scan_sectors(scan_ports()));
    }
    pc::con_printf("\n %d Known Sectors ", Known);
    if (Known == 0) pc::exit_program(0);

    pc::delay(pc::settings().quick_start ? 0 : 3000);
    Count = 0;

    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    pc::setlinestyle(0, 0, 3);
    // The mouse is set up once; later games only turn it back on after the mouse_off at the top.
    if (mouse_initialized == 0) init_mouse(0, 9, 1);
    else mouse_on(0);

    const pc::dos_read_pass search;
    for (int s = 1; s <= game::kMaxSector; ++s)
        if (find_sector(s) != kNoCacheEntry) return s;
    return kNoCacheEntry;
}

// The outer loop draws a map each time round; the inner one repeats the prompt until it gets a
// sector that find_sector accepts. An empty entry ends the program.
int main() {
    initial_screen();
    int Sector = initialize();
    for (;;) {
        map(Sector);
        for (;;) {
            mouse_off(0);
            clr();
            bs(19);
            pc::con_write("Enter Sector Number :");
            char line[5] = {};
            if (pc::con_getline(line, 4) == 0) {
                clgf();
                pc::exit_program(0);
            }
            // Four characters hold -999 to 9999, well inside 16 bits.
            const int n = pc::leading_number(line, INT16_MIN, INT16_MAX);
            if (n != 0 && find_sector(n) != kNoCacheEntry) {
                Sector = n;
                break;
            }
        }
    }
}

// Only forgets the file pointers; closing the files is left to close_game_files.
void startup_module_reset() {
    std::memset(Game, 0, sizeof Game);
    Notes = Ports = Data = Plnts = nullptr;
    std::memset(Path, 0, sizeof Path);
    Pl_Count = 0;
    Stardock = game::kNone;
    std::memset(Zero, 0, sizeof Zero);
    std::memset(Port_Zeros, 0, sizeof Port_Zeros);
    Bust = 0;
    std::memset(Busted, 0, sizeof Busted);
    std::memset(Busted_Sectors, 0, sizeof Busted_Sectors);
    Known = 0;
    std::memset(Map_Name, 0, sizeof Map_Name);
    Map_Slot = kSlotUnknown;
}

void reset_program_state() {
    startup_module_reset();
    empty_cache();
    model_module_reset();
    layout_module_reset();
    grow_module_reset();
    command_module_reset();
    mouse_module_reset();
    marks_module_reset();
}

}  // namespace navik
