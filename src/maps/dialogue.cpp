// The saved-maps dialogue, drawn over the map: the save asks whether to
// replace the current map or takes a one-line description; the load lists up
// to ten descriptions to choose from, with a DELETE box that switches the
// chooser to deleting.
#include "maps/dialogue.h"

#include <cstdio>
#include <cstring>

#include "data/startup.h"
#include "draw/screen.h"
#include "map/grow.h"
#include "maps/files.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "ui/mouse.h"

namespace navik {

namespace {

constexpr int kDesMax = kDesBytes - 1;  // characters of one description


using Slots = char[kMaxMaps][kDesBytes];

// The save as asked when Name is empty.
void save_dialogue(Slots& Des, int Len, bool can_add, char* Name, char* New_Des) {
    if (Map_Name[0] != '\0') {
        clrv(0, 0, 550, 20);
        sc(WHITE);
        oty(0, 12, Map_Name);
        if (ok("Save as Below and Replace (Y/N)?")) {
            const size_t n = std::strlen(Map_Name);
            for (int i = kMaxMaps - 1; i >= 0; --i) {
                if (std::strncmp(Des[i], Map_Name, n) == 0) {
                    map_file_name(i, Name, kMapFileName);
                    return;
                }
            }
            // The current map is no longer listed: saved as a new one.
        }
    }
    if (Len >= kMaxMaps) return;

    clrv(0, 0, 550, 10);
    sc(WHITE);
    oty(0, 0, "Make up a one line description of the map, nothing to abort.");
    pc::con_gotoxy(1, 2);
    std::memset(Des[0], 0, kDesBytes);
    pc::con_getline(Des[0], kDesMax);
    if (Des[0][0] == '\0') {
        clrv(0, 0, 550, 10);
        oty(0, 0, "Save has Been aborted");
        pc::delay(500);
        return;
    }
    if (!can_add) return;  // as when the index does not open to append
    std::memcpy(New_Des, Des[0], kDesBytes);
    map_file_name(Len, Name, kMapFileName);
}

void delete_box(int Color) {
    sc(Color);
    box(539, 329, 639, 349);
    pc::settextstyle(0, 0, 2);
    oty(541, 332, "DELETE");
    pc::settextstyle(0, 0, 1);
}

// Renames map file j to number j - 1, keeping the case its name has.
int renumber(int j) {
    char from[kMapFileName], real[64];
    map_file_name(j, from, sizeof from);
    if (!pc::dos_resolve(from, real, sizeof real)) return -1;
    real[std::strlen(real) - 1] = char('0' + j - 1);
    return pc::dos_rename(from, real);
}

// Deletes map k after asking, renumbering the later maps one lower.
void delete_entry(Slots& Des, int k) {
    char question[16 + kDesBytes];
    std::snprintf(question, sizeof question, "DELETE (Y/N)? %s", Des[k]);
    if (!ok(question)) {
        sc(YELLOW);
        clrv(0, 0, 450, 10);
        oty(0, 0, " ACTION CANCELED");
        pc::delay(1000);
        refresh();
        return;
    }
    char name[kMapFileName], next[kMapFileName];
    map_file_name(k, name, sizeof name);
    // A map file that stays (it exists and cannot be removed) keeps its
    // number: nothing is renumbered and the index stays as it is.
    if (pc::dos_remove(name) != 0 && pc::dos_exists(name)) {
        refresh();
        return;
    }
    bool stopped = false;
    for (int j = k + 1; j < kMaxMaps; ++j) {
        map_file_name(j, next, sizeof next);
        if (renumber(j) != 0 && pc::dos_exists(next)) {
            // Map j keeps its number: its slot and those after it stay, and
            // the slot between, whose file has moved down, is left empty.
            std::memset(Des[j - 1], 0, kDesBytes);
            stopped = true;
            break;
        }
        std::memcpy(Des[j - 1], Des[j], kDesBytes);
    }
    if (!stopped) std::memset(Des[kMaxMaps - 1], 0, kDesBytes);

    // The index ends at the first empty slot; after a stop it goes on to
    // the last slot in use, so that each record still names its own file.
    int n = 0;
    if (stopped) {
        for (int i = 0; i < kMaxMaps; ++i)
            if (Des[i][0] != '\0') n = i + 1;
    } else {
        while (n < kMaxMaps && Des[n][0] != '\0') ++n;
    }
    write_index(Des, n);
    refresh();
}

// The load chooser as asked when Name is not empty.
void load_chooser(Slots& Des, int Len, char* Name) {
    clr();
    delete_box(LIGHTBLUE);
    sc(LIGHTBLUE);
    for (int i = kMaxMaps - 1; i >= 1; --i) oty(0, 10 * i, Des[i]);
    sc(WHITE);
    oty(0, 0, Des[0]);
    mouse_on(0);
    // The click on the LOAD box is still held as the list appears: it would
    // choose whatever entry stands at the box's height.
    while (button_state() != 0) pc::delay(1);

    int Lit = 0, Row = 0;
    bool Delete = false;
    const uint16_t kKeyD = pc::key_code_for_char('D'), kKeyd = pc::key_code_for_char('d');
    for (;;) {
        uint16_t Key = 0;
        if (mouse_initialized != 0) {
            // The pass's wait comes before the pointer is read, never between
            // that read and the button's: a press that arrives with a move
            // acts on the row it lands on.
            pc::delay(1);
            int x = 0, y = 0;
            mouse_grph_posn(&x, &y);
            Row = y / 10;
        } else {
            Key = pc::bios_key_read();
            if (Key == pc::key::Down || Key == pc::key::Kp2) ++Row;
            if (Key == pc::key::Up || Key == pc::key::Kp8) --Row;
            if (Row >= Len) Row = Len - 1;
            if (Row < 0) Row = 0;
        }

        if (Row >= Len) {
            if (Lit != 0) {
                mouse_off(1);
                sc(LIGHTBLUE);
                oty(0, 10 * Lit, Des[Lit]);
                mouse_on(1);
                Lit = 0;
            }
        } else if (Row != Lit) {
            mouse_off(1);
            sc(WHITE);
            oty(0, 10 * Row, Des[Row]);
            sc(LIGHTBLUE);
            oty(0, 10 * Lit, Des[Lit]);
            mouse_on(1);
            Lit = Row;
        }

        if (button_state() == 0 && Key != pc::key::Enter && Key != kKeyD && Key != kKeyd) continue;

        int x = 0, y = 0;
        mouse_grph_posn(&x, &y);
        if (mouse_in_box(1, 539, 329, 639, 349) || Key == kKeyD || Key == kKeyd) {
            Delete = !Delete;
            delete_box(Delete ? WHITE : LIGHTBLUE);
            while (button_state() != 0) pc::delay(1);
            continue;
        }
        if (Delete) {
            delete_entry(Des, Lit);
            return;
        }
        std::memcpy(Map_Name, Des[Lit], kDesBytes);
        map_file_name(Lit, Name, kMapFileName);
        return;
    }
}

}  // namespace

void get_name(char* Name, char* New_Des) {
    const bool load = Name[0] != '\0';
    Name[0] = '\0';
    if (New_Des) New_Des[0] = '\0';
    Slots Des;
    sc(WHITE);
    int Len = read_index(Des);
    bool can_add = true;
    if (Len < 0) {
        if (load) return;
        // An index that is there but does not open would take a new record
        // at its end under a number that another map may already have: the
        // save is asked as on an empty list and then adds nothing.
        char index[kMapFileName];
        index_name(index, sizeof index);
        can_add = !pc::dos_exists(index);
        Len = 0;
    }
    if (load)
        load_chooser(Des, Len, Name);
    else if (New_Des)
        save_dialogue(Des, Len, can_add, Name, New_Des);
}

}  // namespace navik
