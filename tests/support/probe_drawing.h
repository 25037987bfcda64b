// The test drawing shown by the pc_probe program in a real window and drawn
// again by the tests on the scripted machine: lines of every colour in both
// widths, text at both sizes, a box, and console text in graphics mode;
// and the mouse pointer shown over it.
#pragma once
#include "platform/console.h"
#include "platform/mousedrv.h"
#include "platform/video.h"

namespace probe {

inline void draw_test_picture() {
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    // A white bar behind the lines so that the black ones show too.
    pc::setcolor(15);
    pc::setlinestyle(0, 0, 3);
    pc::line(4, 60, 635, 60);
    for (int c = 0; c < 16; ++c) {
        int x = 12 + c * 38;
        pc::setcolor(c);
        pc::setlinestyle(0, 0, 1);
        pc::line(x, 20, x + 20, 100);
        pc::setlinestyle(0, 0, 3);
        pc::line(x + 8, 100, x + 30, 22);
        pc::line(x, 110 + c * 2, x + 30, 110 + c * 2);
    }
    pc::setcolor(14);
    pc::setlinestyle(0, 0, 1);
    pc::settextstyle(0, 0, 1);
    pc::outtextxy(10, 150, "2345 To 17 (small 8 x 8 text)");
    pc::setcolor(10);
    pc::settextstyle(0, 0, 2);
    pc::outtextxy(10, 166, "Big Text 42");
    pc::settextstyle(0, 0, 1);
    // A box as the map's menu draws them.
    pc::setcolor(12);
    pc::line(500, 150, 620, 150);
    pc::line(620, 150, 620, 200);
    pc::line(620, 200, 500, 200);
    pc::line(500, 200, 500, 150);
    pc::setcolor(11);
    pc::outtextxy(520, 170, "BOX");
    pc::con_gotoxy(3, 18);
    pc::con_write("Console text: Enter Sector Number :");
    pc::con_gotoxy(3, 20);
    pc::con_write("0123456789 !\"#$%&'()*+,-./ ~");
}

// A reset driver with its pointer shown.
inline void show_pointer() {
    pc::MouseRegs r;
    r.ax = 0;
    pc::int33(r);
    r = {};
    r.ax = 1;
    pc::int33(r);
}

// The same with the mouse at (x, y).
inline void show_pointer_at(int x, int y) {
    show_pointer();
    pc::mouse_hw_set(x, y, 0);
}

}  // namespace probe
