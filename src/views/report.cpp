// The printed report. navik's own text goes to the printer stream, where
// "\n" is one line feed; the trade pairs come from pairex, whose output the
// command interpreter sends to the same printer, after everything before.
#include "views/report.h"

#include <cstdio>
#include <ctime>

#include "data/records.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "platform/command.h"
#include "platform/dosfile.h"
#include "platform/notice.h"
#include "platform/printer.h"
#include "platform/timer.h"
#include "views/ship.h"

namespace navik {

namespace {

constexpr int kBustedPerLine = 15;

// The version file's lines of commands are left off the paper: those whose
// first five characters are "Comma" in any case.
bool command_line(const char* s) {
    static const char kWord[] = "comma";
    for (int k = 0; k < 5; ++k) {
        char c = s[k];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != kWord[k]) return false;
    }
    return true;
}

// One text file of the ship pages, each block opened by three line feeds;
// a file that does not open adds nothing.
template <class Keep>
void print_text(const char* name, game::TextKind kind, bool clear_first, Keep keep) {
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return;
    if (clear_first) clr();
    pc::prn_printf("\n\n\n");
    game::TextLines text(f, kind);
    char Line[game::kTextRecordBytes];
    while (text.next(Line))
        if (keep(Line)) pc::prn_printf("\n%s", Line);
    pc::dos_fclose(f);
}

// Says on the top strip that the printer took nothing, if a write since the
// last look failed; its cells are then left clear, as after a question. The
// menu beside the strip stays: PRINT never touches it.
bool printer_failed() {
    const int err = pc::prn_take_error();
    if (err == 0) return false;
    char line[80];
    std::snprintf(line, sizeof line, "Report not printed: %s", pc::dos_error_text(err));
    sc(WHITE);
    top_note(line);
    return true;
}

}  // namespace

void print() {
    // A printer setting that names a game's own file would append the report
    // to it.
    pc::prn_refuse(game::game_file_name);
    pc::prn_take_error();  // a failure of before is no failure of this report
    const time_t Time = pc::dos_time();
    pc::prn_printf("\n Game %.7s  Stardock is at %d,  %d Known Sectors as of %s\n\n", Game, Stardock,
                   Known, pc::dos_ctime(&Time));
    pc::prn_printf(" Class 0 Ports at Sectors ");
    for (int J = 0; J < 3 && Zero[J] != 0; ++J) pc::prn_printf(" %d,", Port_Zeros[J]);
    if (Busted_Sectors[0] != 0) {
        pc::prn_printf("\n\n Busted at Ports in Sectors ");
        for (int J = 0; J < 40 && Busted_Sectors[J] != 0; ++J) {
            pc::prn_printf(" %d,", Busted_Sectors[J]);
            if ((J + 1) % kBustedPerLine == 0) pc::prn_printf("\n");
        }
    }
    pc::prn_printf("\n\n");
    // Its result and its messages are not for the user: the report goes on.
    pc::dos_system_quiet("pairex > lpt1");
    pc::prn_printf("\n\n\n");
    sc(WHITE);
    // No paper to add the rest to: the questions would ask for nothing.
    if (printer_failed()) return;
    if (ok("Print the planets also? (Y/N)")) print_planets();
    if (ok("Print the Version, Standings, and Ship also? (Y/N)")) print_info();
    if (!printer_failed()) pc::host_notice("report appended to " + pc::printer_path());
}

void print_planets() {
    if (!Plnts) return;
    for (int Pl = 1; Pl < Pl_Count; ++Pl) {
        game::planet P;
        // The file ends before its count: the rest is not there to print.
        if (!game::read_planet(Plnts, int16_t(Pl), P)) break;
        pc::prn_printf("\n Sector %d   %s ", P.Sector, P.Name);
        for (int I = 0; I < game::kPlanetLines; ++I)
            if (P.Line[I][0] != 0) pc::prn_printf("\n%s", P.Line[I]);
        pc::prn_printf("\n\n");
    }
}

void print_info() {
    char Shp[12], Trd[12], Cfg[12];
    file_name(Shp, sizeof Shp, Game, ".shp");
    file_name(Trd, sizeof Trd, Game, ".trd");
    file_name(Cfg, sizeof Cfg, Game, ".cfg");
    auto all = [](const char*) { return true; };
    print_text(Shp, game::TextKind::Ship, false, all);
    print_text(Trd, game::TextKind::Standings, false, all);
    print_text(Cfg, game::TextKind::Version, true, [](const char* s) { return !command_line(s); });
    pc::prn_printf("\n\n\n");
}

}  // namespace navik
