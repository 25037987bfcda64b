// The command menu at the top right, its click rectangles and the game's
// status lines below it.
#include "ui/menu.h"

#include <cstdio>
#include <initializer_list>

#include "data/cache.h"
#include "data/startup.h"
#include "draw/screen.h"
#include "ui/mouse.h"

namespace navik {

namespace {

struct MenuBox {
    char key;            // the command's lower-case letter
    int x1, y1, x2, y2;  // corners as drawn; the click rectangle is the same
    const char* word;
    int wx, wy;          // the word's top-left corner; the letter mark goes there too
    const char* mark;    // blanks put the key letter over the right letter of the word
    int click_short = 0; // how far the click rectangle stops short of the right edge
};

// PRINT's click rectangle stops two pixels short of its box.
constexpr MenuBox kPrint{'p', 500, 0, 541, 20, "PRINT", 501, 6, "P", 2};
constexpr MenuBox kPath{'t', 500, 30, 541, 50, "PATH", 505, 36, "  T"};
constexpr MenuBox kMove{'m', 500, 60, 541, 80, "MOVE", 504, 66, "M"};
constexpr MenuBox kSave{'s', 550, 0, 589, 20, "SAVE", 554, 6, "S"};
constexpr MenuBox kLoad{'l', 550, 30, 589, 50, "LOAD", 554, 36, "L"};
constexpr MenuBox kNew{'n', 550, 60, 589, 80, "NEW", 558, 66, "N"};
constexpr MenuBox kExit{'x', 600, 0, 639, 20, "EXIT", 604, 6, " X"};
constexpr MenuBox kShip{'i', 600, 30, 639, 50, "SHIP", 604, 36, "  I"};
constexpr MenuBox kGame{'g', 600, 60, 639, 80, "GAME", 604, 66, "G"};
constexpr MenuBox kPlanet{'a', 580, 90, 639, 110, "PLANET", 586, 96, "  A"};
constexpr MenuBox kRefresh{'r', 580, 120, 639, 140, "REFRESH", 581, 126, "R"};

void draw_box(const MenuBox& b) { box(b.x1, b.y1, b.x2, b.y2); }
void draw_word(const MenuBox& b) { oty(b.wx, b.wy, b.word); }
void draw_mark(const MenuBox& b) { oty(b.wx, b.wy, b.mark); }

constexpr ClickRect click_of(const MenuBox& b) { return {b.key, b.x1, b.y1, b.x2 - b.click_short, b.y2}; }

// In the order the command loop tests them; MOVE is the right button, no box.
constexpr ClickRect kClickRects[] = {
    click_of(kPath), click_of(kNew),  click_of(kLoad),    click_of(kPrint), click_of(kSave),
    click_of(kRefresh), click_of(kExit), click_of(kShip), click_of(kGame),  click_of(kPlanet),
};

}  // namespace

const ClickRect& click_rect(char key) {
    static constexpr ClickRect none{0, 0, 0, 0, 0};
    for (const ClickRect& r : kClickRects)
        if (r.key == key) return r;
    return none;
}

char menu_command_at(int x, int y) {
    for (const ClickRect& r : kClickRects)
        if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) return r.key;
    return 0;
}

void menu_display(int Sector) {
    mouse_off(0);
    const int old_color = gc();

    sc(RED);
    for (const MenuBox* b : {&kPrint, &kPath, &kSave, &kLoad, &kNew, &kRefresh, &kExit, &kShip, &kGame})
        draw_box(*b);
    sc(LIGHTRED);
    for (const MenuBox* b : {&kExit, &kShip, &kGame, &kPrint, &kPath, &kSave, &kLoad, &kNew, &kRefresh})
        draw_word(*b);

    const sec_entry* e = cache_entry(find_sector(Sector));
    const bool planet = e != nullptr && e->Planets[0] != 0;
    // Without a planet the box is drawn black, which removes one left by an
    // earlier selection.
    sc(planet ? RED : BLACK);
    draw_box(kPlanet);
    if (planet) sc(LIGHTRED);
    draw_word(kPlanet);

    if (!mouse_initialized) {
        sc(RED);
        draw_box(kMove);
        sc(LIGHTRED);
        draw_word(kMove);
        sc(WHITE);
        for (const MenuBox* b : {&kExit, &kShip, &kGame, &kPrint, &kPath, &kSave, &kLoad, &kNew, &kRefresh, &kMove})
            draw_mark(*b);
        if (planet) draw_mark(kPlanet);
    }

    sc(LIGHTBLUE);
    if (Map_Name[0] != '\0') oty(10, 290, Map_Name);
    char line[24];
    std::snprintf(line, sizeof line, "Game : %s", Game);
    oty(500, 180, line);
    oty(500, 200, "Stardock");
    oty_number(572, 200, Stardock);
    if (Known < 1000) {
        oty(500, 220, "Known Sectors");
        oty_number(612, 220, Known);
    } else {
        oty(500, 220, "All Explored");
    }
    oty(500, 240, "Class 0 Ports");
    for (int j = 0; j < 3 && Zero[j] != 0; ++j) oty_number(500 + 44 * j, 255, Port_Zeros[j]);

    mouse_on(0);
    sc(old_color);
}

}  // namespace navik
