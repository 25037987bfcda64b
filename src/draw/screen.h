// Small screen functions over the graphics surface: text that keeps the
// mouse pointer out of the way, cleared rectangles, boxes, colours, yes/no.
#pragma once

namespace navik {

// The EGA palette by name.
enum Colour : int {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

// Colours that also say something to the code they are passed to.
constexpr int kSelected = YELLOW;        // highlight: the selected sector, its lines and information
constexpr int kNotSelected = LIGHTBLUE;  // highlight: shows a sector as no longer selected
constexpr int kOneWay = LIGHTCYAN;       // connect: the two-colour line of a one-way warp

void bs(int B);
inline int good_x(int X) { return (X >= 0 && X <= 639) ? 1 : 0; }
inline int good_y(int Y) { return (Y >= 0 && Y <= 349) ? 1 : 0; }
void oty(int X, int Y, const char* S);
// oty of n written in decimal, without leading zeros.
void oty_number(int X, int Y, int n);
void clrv(int X, int Y, int X1, int Y1);
void sc(int C);
int gc();
void clgf();
void clr();
void box(int X1, int Y1, int X2, int Y2);
int ok(const char* L);
// A line on the top strip for half a second, the way the save dialogue shows
// "Save has Been aborted": the strip cleared, the text at its start in the
// current colour.
void top_line(const char* S);
// The same over the message's own cells only, cleared again after it: where
// the program leaves the menu beside the strip (x 500 on) alone.
void top_note(const char* S);

}  // namespace navik
