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
    int x1, y1, x2, y2;  // corners as drawn
    const char* word;
    int wx, wy;          // the word's top-left corner; the letter mark goes there too
    const char* mark;    // blanks put the key letter over the right letter of the word
};

constexpr MenuBox kPrint{500, 0, 541, 20, "PRINT", 501, 6, "P"};
constexpr MenuBox kPath{500, 30, 541, 50, "PATH", 505, 36, "  T"};
constexpr MenuBox kMove{500, 60, 541, 80, "MOVE", 504, 66, "M"};
constexpr MenuBox kSave{550, 0, 589, 20, "SAVE", 554, 6, "S"};
constexpr MenuBox kLoad{550, 30, 589, 50, "LOAD", 554, 36, "L"};
constexpr MenuBox kNew{550, 60, 589, 80, "NEW", 558, 66, "N"};
constexpr MenuBox kExit{600, 0, 639, 20, "EXIT", 604, 6, " X"};
constexpr MenuBox kShip{600, 30, 639, 50, "SHIP", 604, 36, "  I"};
constexpr MenuBox kGame{600, 60, 639, 80, "GAME", 604, 66, "G"};
constexpr MenuBox kPlanet{580, 90, 639, 110, "PLANET", 586, 96, "  A"};
constexpr MenuBox kRefresh{580, 120, 639, 140, "REFRESH", 581, 126, "R"};

void draw_box(const MenuBox& b) { box(b.x1, b.y1, b.x2, b.y2); }
void draw_word(const MenuBox& b) { oty(b.wx, b.wy, b.word); }
void draw_mark(const MenuBox& b) { oty(b.wx, b.wy, b.mark); }

// In the order the command loop tests them. PRINT's rectangle stops two
// pixels short of its box.
constexpr ClickRect kClickRects[] = {
    {'t', 500, 30, 541, 50},  {'n', 550, 60, 589, 80},   {'l', 550, 30, 589, 50},
    {'p', 500, 0, 539, 20},   {'s', 550, 0, 589, 20},    {'r', 580, 120, 639, 140},
    {'x', 600, 0, 639, 20},   {'i', 600, 30, 639, 50},   {'g', 600, 60, 639, 80},
    {'a', 580, 90, 639, 110},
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

    sc(4);
    for (const MenuBox* b : {&kPrint, &kPath, &kSave, &kLoad, &kNew, &kRefresh, &kExit, &kShip, &kGame})
        draw_box(*b);
    sc(12);
    for (const MenuBox* b : {&kExit, &kShip, &kGame, &kPrint, &kPath, &kSave, &kLoad, &kNew, &kRefresh})
        draw_word(*b);

    const sec_entry* e = cache_entry(find_sector(Sector));
    const bool planet = e != nullptr && e->Planets[0] != 0;
    // Without a planet the box is drawn black, which removes one left by an
    // earlier selection.
    sc(planet ? 4 : 0);
    draw_box(kPlanet);
    if (planet) sc(12);
    draw_word(kPlanet);

    if (!mouse_initialized) {
        sc(4);
        draw_box(kMove);
        sc(12);
        draw_word(kMove);
        sc(15);
        for (const MenuBox* b : {&kExit, &kShip, &kGame, &kPrint, &kPath, &kSave, &kLoad, &kNew, &kRefresh, &kMove})
            draw_mark(*b);
        if (planet) draw_mark(kPlanet);
    }

    sc(9);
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
