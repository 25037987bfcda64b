// The ship view: the game's ship, standings and version texts on three pages.
#include "views/ship.h"

#include "data/records.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "ui/mouse.h"

namespace navik {

namespace {

// One page: line i (from 1) at (10, 10 i); from the 35th on, lines lie
// below the screen, where oty draws nothing. A file that does not open
// leaves the screen as it is.
void show_page(const char* name, game::TextKind kind) {
    pc::DosFile* f = pc::dos_fopen(name, "rb");
    if (!f) return;
    clr();
    game::TextLines text(f, kind);
    char Line[game::kTextRecordBytes];
    for (int i = 1; text.next(Line); ++i) oty(10, 10 * i, Line);
    pc::dos_fclose(f);
}

}  // namespace

void page_wait() {
    pc::delay(1000);
    if (mouse_initialized) {
        // The driver keeps a press it has not reported yet; one made and
        // let go within the pause is not this page's click. A button still
        // held shows in the next read.
        button_state();
        while (button_state() == 0) pc::delay(1);
        while (button_state() != 0) pc::delay(1);
    } else {
        pc::bios_key_read();
    }
}

void show_ship() {
    char Shp[12], Trd[12], Cfg[12];
    file_name(Shp, sizeof Shp, Game, ".shp");
    file_name(Trd, sizeof Trd, Game, ".trd");
    file_name(Cfg, sizeof Cfg, Game, ".cfg");
    const int Color = gc();
    sc(WHITE);
    show_page(Shp, game::TextKind::Ship);
    page_wait();
    show_page(Trd, game::TextKind::Standings);
    page_wait();
    show_page(Cfg, game::TextKind::Version);
    page_wait();
    sc(Color);
}

}  // namespace navik
