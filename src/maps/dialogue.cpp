// The saved-maps dialogue, drawn over the map: the save asks whether to
// replace the current map or takes a one-line description; the load lists up
// to ten descriptions to choose from, with a DELETE box that switches the
// chooser to deleting.
#include "maps/dialogue.h"

#include <cerrno>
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

const char* reason_text(int err, bool reading) {
    switch (err) {
    case kInUse: return "another navik is using the maps";
    case kDamaged: return "the map index is damaged";
    case kNoIndex: return "the map index does not open";
    case kFull: return "ten maps already";
    case kChanged: return "the list of maps has changed";
    case kUnfinished: return "an earlier deletion is unfinished";
    case kReadOnly: return "the map index is read-only";
    default: return reading ? pc::dos_read_error_text(err) : pc::dos_error_text(err);
    }
}

void delete_box(int Color) {
    sc(Color);
    box(539, 329, 639, 349);
    pc::settextstyle(0, 0, 2);
    oty(541, 332, "DELETE");
    pc::settextstyle(0, 0, 1);
}

// Deletes the chosen entry under the lock, against the index as it stands
// now; 0, or the reason it was not deleted.
int delete_chosen(const Slots& Shown, int k) {
    MapsLock lock;
    if (lock.busy()) return kInUse;
    if (!finish_delete()) return kUnfinished;
    Slots Des;
    bool whole = true;
    const int Len = read_index(Des, &whole);
    if (Len < 0) return kNoIndex;
    if (!whole) return kDamaged;
    // The entry the player chose, in the index as it stands now.
    const int d = find_entry(Des, Len, k, Shown[k]);
    if (d < 0) return kChanged;
    if (!delete_map(Des, Len, d)) return errno != 0 ? errno : EIO;
    maps_changed(MapsChange::Deleted, d);
    // The map on the screen keeps its record, which may have moved up; a
    // deleted one is never offered for replacing.
    if (Map_Slot == d)
        Map_Slot = kSlotDeleted;
    else if (Map_Slot > d)
        --Map_Slot;
    return 0;
}

// Deletes map k after asking, renumbering the later maps one lower.
void delete_entry(const Slots& Des, int k) {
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
    if (const int err = delete_chosen(Des, k)) say_failure("Map not deleted", err);
    refresh();
}

// The load chooser over the listed entries.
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
        Map_Slot = int16_t(Lit);
        map_file_name(Lit, Name, kMapFileName);
        return;
    }
}

// Whether an index is there under the game's name, in any case.
bool index_there() {
    char index[kMapFileName];
    index_name(index, sizeof index);
    return pc::dos_exists(index);
}

}  // namespace

int index_refusal(int err) {
    return err == EACCES || err == EPERM || err == EROFS ? kReadOnly : kNoIndex;
}

void say_failure(const char* what, int err, bool reading) {
    char line[80];
    std::snprintf(line, sizeof line, "%s: %s", what, reason_text(err, reading));
    sc(WHITE);
    top_line(line);
}

SaveChoice save_dialogue() {
    SaveChoice c;
    Slots Des;
    sc(WHITE);
    bool whole = true;
    int Len, open_err = 0;
    {
        // A deletion cut short is completed first: the count and the entries
        // are those after it, and a map is never saved that its completion
        // would then remove.
        MapsLock lock;
        const int err = lock.busy() ? kInUse : !finish_delete() ? kUnfinished : 0;
        if (err != 0) {
            say_failure("Map not saved", err);
            return c;
        }
        Len = read_index(Des, &whole);
        open_err = errno;  // before the lock is let go
    }
    // An index that is there but does not open would take a new record at
    // its end under a number that another map may already have: the save is
    // asked as on an empty list and then adds nothing.
    const bool can_add = Len >= 0 || !index_there();
    if (Len < 0) Len = 0;
    if (!whole) {
        say_failure("Map not saved", kDamaged);
        return c;
    }
    if (Map_Name[0] != '\0' && Map_Slot != kSlotDeleted) {
        clrv(0, 0, 550, 20);
        sc(WHITE);
        oty(0, 12, Map_Name);
        if (ok("Save as Below and Replace (Y/N)?")) {
            c.Slot = current_slot(Des, Len);
            if (c.Slot >= 0) return c;
            // The current map is no longer listed: saved as a new one.
        }
    }
    if (Len >= kMaxMaps) {
        say_failure("Map not saved", kFull);
        return c;
    }

    clrv(0, 0, 550, 10);
    sc(WHITE);
    oty(0, 0, "Make up a one line description of the map, nothing to abort.");
    pc::con_gotoxy(1, 2);
    char line[kDesBytes] = {};
    pc::con_getline(line, kDesMax);
    if (line[0] == '\0') {
        top_line("Save has Been aborted");
        return c;
    }
    if (!can_add) {
        say_failure("Map not saved", index_refusal(open_err));
        return c;
    }
    std::memcpy(c.Des, line, kDesBytes);
    return c;
}

void load_dialogue(char* Name) {
    Name[0] = '\0';
    Slots Des;
    sc(WHITE);
    int Len, open_err = 0;
    {
        MapsLock lock;
        const int err = lock.busy() ? kInUse : !finish_delete() ? kUnfinished : 0;
        if (err != 0) {
            say_failure("Maps not listed", err);
            clrv(0, 0, 550, 10);
            return;
        }
        Len = read_index(Des);
        open_err = errno;  // before the lock is let go
    }
    if (Len < 0) {
        // The DOS program listed nothing and said nothing; an index that is
        // there (read-only, say) is said to be why.
        if (index_there()) say_failure("Maps not listed", index_refusal(open_err));
        return;
    }
    load_chooser(Des, Len, Name);
}

}  // namespace navik
