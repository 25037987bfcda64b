// The selection and command loop: the selected sector's information lines
// and notes, and the commands chosen by a click or a letter key.
#include "ui/command.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/cache.h"
#include "data/own_marks.h"
#include "data/records.h"
#include "data/startup.h"
#include "draw/path.h"
#include "draw/screen.h"
#include "map/grow.h"
#include "map/model.h"
#include "map/move.h"
#include "maps/saved.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "ui/extras.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "views/planet.h"
#include "views/report.h"
#include "views/ship.h"

namespace navik {

int16_t Button = 0;

void command_module_reset() {
    Button = 0;
    extras_module_reset();
}

namespace {

constexpr int kLineChars = 80;  // characters of the 8 x 8 font across the screen
constexpr int kWaitPolls = 3000;

// Text of the information area, cut at the right edge of the screen.
void info_text(int x, int y, const char* s) {
    if (x < 0 || x >= pc::kScreenW) {
        oty(x, y, s);  // skipped there
        return;
    }
    char cut[kLineChars + 1];
    const int fit = (pc::kScreenW - x) / 8;
    int k = 0;
    for (; k < fit && s[k] != '\0'; ++k) cut[k] = s[k];
    cut[k] = '\0';
    oty(x, y, cut);
}

// Where a note of more than 80 characters goes on to its second line: its
// last blank at or before index 80, or index 80 itself when it has none there.
int break_point(const char* note) {
    for (int j = kLineChars; j >= 0; --j)
        if (note[j] == ' ') return j;
    return kLineChars;
}

struct NotesView {
    char Noted[game::kNotesPerSector][game::kNoteBytes];
    int Note_Tot = 0;
    // The note lines: three from y 320, or two from 330 below the player's
    // own marks (an extra).
    int Top = 320;
    int Lines = 3;

    // Draws up to three lines of notes from note Li on, in Color (in BLACK it
    // erases what the same call drew in another colour). Returns how many
    // of the notes drawn took two lines.
    int pass(int Li, int Color) {
        sc(Color);
        // Lines and notes are counted apart: a note is left out only for
        // want of a line, so two notes of which the first is long both show.
        int i = Li, L = 0, Over = 0, drawn = 0;
        while (L < Lines && drawn < Note_Tot) {
            ++drawn;
            mouse_off(0);
            const char* note = Noted[i];
            info_text(0, Top + 10 * L, note);
            ++L;
            if (std::strlen(note) > size_t(kLineChars)) {
                const int J = break_point(note);
                info_text(80, Top + 10 * L, note + J);
                ++L;
                sc(BLACK);
                info_text(8 * J, Top + 10 * (L - 2), note + J);
                sc(Color);
                ++Over;
            }
            if (++i >= Note_Tot) i = 0;
        }
        return Over;
    }
};

bool letter(int Key, char lower) { return Key == lower || Key == lower - 'a' + 'A'; }

// Whether the command with letter key is chosen by the last wait.
bool chosen(int Button, int Key, char key) {
    const ClickRect& r = click_rect(key);
    if (Button != 0 && r.key != 0 && mouse_in_box(1, r.left, r.top, r.right, r.bottom)) return true;
    return letter(Key, key);
}

// The GAME command: another game, and a new map at its lowest known sector.
int another_game() {
    const int S = initialize();
    for (auto& column : Display)
        for (auto& cell : column) cell = kEmptyCell;
    List[0].Index = int16_t(find_sector(S));
    List[0].X = kHomeX;
    List[0].Y = kHomeY;
    L_Count = List[0].Index == kListEnd ? 0 : 1;
    Display[kHomeX][kHomeY] = int16_t(S);
    return S;
}

}  // namespace

bool is_digit_key(uint16_t code) {
    // A digit of the top row, or of the keypad with Num Lock on.
    const char c = char(code & 0xFF);
    if (c < '0' || c > '9') return false;
    return code == pc::key_code_for_char(c) || code == pc::keypad_key(c)->digit;
}

int highlight(int Sector, int Color) {
    // Neither 0 nor none names a sector.
    if (Sector == 0 || Sector == game::kNone) return 0;
    int Key = 0;
    const int Index_s = find_sector(Sector);
    if (cache_entry(Index_s) == nullptr) return 0;

    while (button_state() != 0) pc::delay(1);
    add_to_list(Sector, Color);
    if (Color == kNotSelected) {
        clrv(0, 300, 639, 349);
        return 0;
    }

    // Information lines.
    const sec_entry& E = *cache_entry(Index_s);
    if (pc::settings().extras) reload_marks();
    char Not[160];
    sc(YELLOW);
    int n = std::snprintf(Not, sizeof Not, "Sector : %d  %.*s", Sector, int(sizeof E.Area), E.Area);
    game::port P{};
    // A port whose record lies past the end of the port file is no port.
    if (E.Ports[0] != 0 && game::read_port(Ports, E.Ports[0], P)) {
        std::snprintf(Not + n, sizeof Not - size_t(n), "   Port : %.*s   Class : %d", int(sizeof P.Name),
                      P.Name, P.Class);
    }
    info_text(0, 300, Not);

    n = std::snprintf(Not, sizeof Not, "Warps to %d", E.Warp_to[0]);
    for (int w = 1; w < game::kWarpsPerSector && E.Warp_to[w] != 0; ++w)
        n += std::snprintf(Not + n, sizeof Not - size_t(n), ", %d", E.Warp_to[w]);
    int note_count = 0;
    while (note_count < game::kNotesPerSector && E.Notes[note_count] != 0) ++note_count;
    std::snprintf(Not + n, sizeof Not - size_t(n), "      Notes %d", note_count);
    info_text(0, 310, Not);

    // The player's own marks, an extra, take the first note line.
    NotesView view;
    if (const std::string marked = marks_line(Sector); !marked.empty()) {
        sc(LIGHTMAGENTA);
        info_text(0, 320, marked.c_str());
        view.Top = 330;
        view.Lines = 2;
    }

    // The notes are read once per selection.
    view.Note_Tot = 0;
    for (int i = 0; i < game::kNotesPerSector && E.Notes[i] != 0; ++i) {
        game::read_note(Notes, E.Notes[i], view.Noted[i]);
        view.Noted[i][game::kNoteBytes - 1] = '\0';
        view.Note_Tot = i + 1;
    }

    int Li = 0, Over = 0;
    Button = 0;
    menu_display(Sector);

    // With a mouse a digit key only ends the wait; it is taken out of the
    // keyboard buffer once acted on, so that the next wait does not end on it.
    bool digit_waiting = false;
    auto leave = [&](int result) {
        if (digit_waiting && mouse_initialized && is_digit_key(pc::bios_key_peek()))
            pc::bios_key_read();
        return result;
    };
    // A command that hands a sector back ends the wait's button state, so
    // that a right click on its box grows the next selection like a left one.
    auto hand_back = [&](int result) {
        Button = 0;
        return leave(result);
    };

    // A route being followed goes on a step a selection.
    if (pc::settings().extras)
        if (const int step = next_step(); step != 0) return hand_back(step);

    for (;;) {
        Over = view.pass(Li, Color);
        mouse_on(0);

        for (int t = 0; t < kWaitPolls; ++t) {
            if (Button != 0 || pc::bios_key_peek() != 0) break;
            pc::delay(1);
            Button = int16_t(button_state());
        }

        if (const uint16_t code = pc::bios_key_peek(); code != 0) {
            if (is_digit_key(code)) {
                Button = 1;
                digit_waiting = true;
            } else {
                Key = pc::getch_noecho();
            }
        }

        if (view.Note_Tot + Over > view.Lines || Button != 0) {
            mouse_off(0);
            view.pass(Li, BLACK);
            // Back to the selection's colour, in which the move prompt is written.
            sc(Color);
            if (++Li >= view.Note_Tot) Li = 0;
        }

        mouse_on(0);
        int px = 0, py = 0;
        mouse_grph_posn(&px, &py);

        if (letter(Key, 'm')) Button = 2;

        if (chosen(Button, Key, 't')) show_path();
        if (chosen(Button, Key, 'n')) {
            Map_Name[0] = '\0';
            Map_Slot = kSlotUnknown;
            return hand_back(0);
        }
        if (chosen(Button, Key, 'l')) {
            load_map();
            return hand_back(Refresh_Sector);
        }
        if (chosen(Button, Key, 'p')) print();
        if (chosen(Button, Key, 's')) save_map();
        if (chosen(Button, Key, 'r')) {
            refresh();
            return hand_back(Sector);
        }
        if (chosen(Button, Key, 'x')) {
            clgf();
            pc::exit_program(0);
        }
        if (chosen(Button, Key, 'i')) {
            show_ship();
            refresh();
            return hand_back(Sector);
        }
        if (chosen(Button, Key, 'g')) return hand_back(another_game());
        if (chosen(Button, Key, 'a')) {
            const int Pl = E.Planets[0];
            if (Pl != 0) {
                show_planet(Pl);
                refresh();
                return hand_back(Sector);
            }
        }

        // Commands the original lacks, on letters it ignores.
        if (pc::settings().extras) {
            Outcome o;
            if (letter(Key, 'f')) o = find_route(Sector);
            else if (letter(Key, 'w')) o = where(Sector);
            else if (letter(Key, 'j')) o = jump(Sector);
            else if (letter(Key, 'k')) o = mark(Sector);
            switch (o.kind) {
            case Outcome::Select: return hand_back(o.sector);
            case Outcome::Redraw: refresh(); return hand_back(Sector);
            case Outcome::Dismissed:
                // The key or click that put the answer away does its own job.
                Key = 0;
                Button = int16_t(o.button);
                continue;
            case Outcome::Cancelled: break;
            }
        }

        if (Button == 2) {
            move_number();
            Button = 0;
        }
        if (Button == 1) return leave(input_number(Sector));

        Key = 0;
        if (Button != 0) return leave(0);
    }
}

}  // namespace navik
