// The screen layer: every text, box, clear and colour change of the program
// goes through here so the mouse pointer never smears the picture.
#include "draw/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "ui/mouse.h"

namespace navik {

void bs(int B) {
    // One write per character, as the console cursor moves one column each.
    for (int i = 0; i < B; ++i) pc::con_putc('\b');
}

void oty(int X, int Y, const char* S) {
    mouse_off(1);
    if (good_x(X) && good_y(Y)) pc::outtextxy(X, Y, S);
    mouse_on(1);
}

// Labels are written by the hundred on every redraw, so without printf.
void oty_number(int X, int Y, int n) {
    char t[12];
    char* p = t + sizeof t - 1;
    *p = 0;
    unsigned u = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--p = '-';
    oty(X, Y, p);
}

void clrv(int X, int Y, int X1, int Y1) {
    pc::setviewport(X, Y, X1, Y1, 0);
    pc::clearviewport();
    pc::setviewport(0, 0, 639, 349, 0);
}

void sc(int C) { pc::setcolor(C); }
int gc() { return pc::getcolor(); }

void clgf() { pc::closegraph(); }

void clr() {
    mouse_off(0);
    pc::cleardevice();
}

void box(int X1, int Y1, int X2, int Y2) {
    mouse_off(1);
    pc::line(X1, Y1, X2, Y1);
    pc::line(X1, Y1, X1, Y2);
    pc::line(X2, Y1, X2, Y2);
    pc::line(X1, Y2, X2, Y2);
    mouse_on(1);
}

int ok(const char* L) {
    clrv(0, 0, 500, 10);
    oty(0, 0, L);
    int K = pc::getch_noecho();
    clrv(0, 0, 500, 10);
    return (K == 'y' || K == 'Y') ? 1 : 0;
}

void top_line(const char* S) {
    clrv(0, 0, 550, 10);
    oty(0, 0, S);
    pc::delay(500);
}

void top_note(const char* S) {
    const int Right = std::min(8 * int(std::strlen(S)), 500) - 1;
    if (Right < 0) return;
    clrv(0, 0, Right, 10);
    oty(0, 0, S);
    pc::delay(500);
    clrv(0, 0, Right, 10);
}

}  // namespace navik
