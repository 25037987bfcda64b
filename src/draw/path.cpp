// The recorded path on the map: a label naming each step on the top line,
// and for a step between two cells a point flashed along it in tenths.
#include "draw/path.h"

#include <cstdio>
#include <cstdlib>

#include "data/startup.h"
#include "draw/screen.h"
#include "map/geometry.h"
#include "map/model.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "ui/mouse.h"

namespace navik {

namespace {

void cross(int X, int Y) {
    pc::line(X - 2, Y - 2, X + 2, Y + 2);
    pc::line(X - 2, Y + 2, X + 2, Y - 2);
}

// "12 To 345"; a value read from the path file may have up to six characters.
void step_label(char (&buf)[24], int From, int To) {
    std::snprintf(buf, sizeof buf, "%d To %d", From, To);
}

}  // namespace

void flash(int X, int Y) {
    static const int kColours[] = {LIGHTBLUE, LIGHTRED, YELLOW};
    for (int n = 0; n < 2; ++n) {
        for (int c : kColours) {
            sc(c);
            cross(X, Y);
            pc::delay(5);
        }
    }
    sc(BLACK);
    cross(X, Y);
    pc::putpixel(X, Y, LIGHTBLUE);
}

void arrow(int Index1, int Index2) {
    if (Index1 < 0 || Index1 >= kListSize || Index2 < 0 || Index2 >= kListSize) return;
    const spots F = List[Index1], S = List[Index2];
    const int Fx = centre_x(F.X, F.Y), Fy = centre_y(F.X, F.Y);
    const int Sx = centre_x(S.X, S.Y), Sy = centre_y(S.X, S.Y);
    if (Fx == Sx && Fy == Sy) return;
    if (!good_x(Fx) || !good_x(Sx) || !good_y(Fy) || !good_y(Sy)) return;
    constexpr int Div = 10;
    // Inc and L are held at single precision, as the points they give are:
    // a step of -3.2 lands a pixel short of its cell when truncated.
    float Inc, L;
    mouse_off(1);
    int I = 0, X = Fx, Y = Fy, X0 = Fx, Y0 = Fy;
    if (std::abs(Fx - Sx) > std::abs(Fy - Sy)) {
        Inc = float(Sx - Fx);
        Inc = float(double(Inc) / Div);
        while (std::abs(X - Sx) <= std::abs(X0 - Sx)) {
            X0 = X;
            X = int(double(Inc) * I + Fx);
            ++I;
            L = float(Fy - Sy);
            L = float(double(L) * (X - Fx));
            L = float(double(L) / (Fx - Sx));
            Y = int(Fy + double(L));
            flash(X, Y);
        }
    } else {
        Inc = float(Sy - Fy);
        Inc = float(double(Inc) / Div);
        while (std::abs(Y - Sy) <= std::abs(Y0 - Sy)) {
            Y0 = Y;
            Y = int(double(Inc) * I + Fy);
            ++I;
            L = float(Fx - Sx);
            L = float(double(L) * (Fy - Y));
            L = float(double(L) / (Fy - Sy));
            X = int(Fx - double(L));
            flash(X, Y);
        }
    }
    mouse_on(1);
}

void show_steps(const int* sectors, int n) {
    clrv(0, 0, 100, 10);
    char label[24] = "";
    int Ind_1 = n > 0 ? find_list(sectors[0]) : kNotListed;
    for (int k = 1; k < n; ++k) {
        const int Ind_2 = find_list(sectors[k]);
        step_label(label, sectors[k - 1], sectors[k]);
        sc(WHITE);
        oty(0, 1, label);
        if (Ind_1 != kNotListed && Ind_2 != kNotListed) arrow(Ind_1, Ind_2);
        // A sector off the map also blocks the next step's arrow.
        Ind_1 = Ind_2;
        sc(BLACK);
        oty(0, 1, label);
    }
    // The last step stays named; a path of one sector leaves the line clear.
    sc(WHITE);
    if (label[0] != 0) oty(0, 1, label);
}

void show_path() {
    // The path ends before its first 0 after the start.
    int steps[100];
    int n = 0;
    steps[n++] = Path[0];
    while (n < 100 && Path[n] != 0) {
        steps[n] = Path[n];
        ++n;
    }
    show_steps(steps, n);
}

}  // namespace navik
