// The mouse module. Every driver call goes through mouse(), which raises
// interrupt 0x33 on the emulated PC.
#include "ui/mouse.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/mousedrv.h"
#include "platform/program.h"

namespace navik {

// Keeps a mouse pointer's state on top of the interrupt 0x33 driver. init_mouse has to succeed
// first: until it sets mouse_initialized, the calls that show, hide, move or poll the pointer
// return without reaching the driver. Positions go through set_mouse_posn, which stores them in
// pixels and in text cells. mouse_in_box tests those stored values and asks the driver nothing, so
// a poll has to come before a hit test.
int mouse_initialized = 0;
int mouse_grph_x = 0, mouse_grph_y = 0;
int mouse_text_x = 0, mouse_text_y = 0;

namespace {

// 1 from mouse_on until mouse_off(0). mouse_off(1) hides the pointer but leaves this at 1, so that
// mouse_on(1) can bring it back.
int prev_cursor_state = 0;
int low_resolution = 0;
void call(int ax, int& bx, int& cx, int& dx, int& ax_out) {
    int m1 = ax, m2 = bx, m3 = cx, m4 = dx;
    mouse(&m1, &m2, &m3, &m4);
    ax_out = m1;
    bx = m2;
    cx = m3;
    dx = m4;
}

}  // namespace

void mouse(int* m1, int* m2, int* m3, int* m4) {
    pc::MouseRegs r;
    // The registers are 16 bits wide, so a larger int is cut: 70000 goes in as 4464.
    r.ax = static_cast<int16_t>(*m1);
    r.bx = static_cast<int16_t>(*m2);
    r.cx = static_cast<int16_t>(*m3);
    r.dx = static_cast<int16_t>(*m4);
    pc::int33(r);
    *m1 = r.ax;
    *m2 = r.bx;
    *m3 = r.cx;
    *m4 = r.dx;
}

int check_mouse_driver(int need_mouse) {
    const uint8_t* vec = pc::getvect_0x33();
    // 0xCF is the IRET opcode: a vector to a bare return has no driver behind it.
    if (vec != nullptr && *vec != 0xCF) return 1;
    if (need_mouse == 0) return 0;
    pc::con_write("Mouse driver NOT installed\n");
    pc::exit_program(1);
}

int low_res_mode(int gd, int gm) {
    return ((gd == 1 || gd == 2 || gd == 8) && gm >= 0 && gm <= 3) ? 1 : 0;
}

int init_mouse(int need_mouse, int gd, int gm) {
    mouse_initialized = 0;
    if (check_mouse_driver(need_mouse) == 0) return 0;
    if (low_res_mode(gd, gm) == 1) low_resolution = 1;
    if (mouse_reset() != 0) {
        // Set before the next two calls, which do nothing while it is 0.
        mouse_initialized = 1;
        move_mouse(0, 0);
        mouse_on(0);
    } else if (need_mouse != 0) {
        pc::con_write("ERROR activating mouse ... \n");
        pc::exit_program(1);
    }
    return mouse_initialized;
}

int mouse_reset() {
    mouse_off(1);
    int ax = 0, bx = 0, cx = 0, dx = 0;
    call(0, bx, cx, dx, ax);
    set_mouse_posn(&cx, &dx);
    return ax;
}

void move_mouse(int x, int y) {
    if (!mouse_initialized) return;
    int ax = 0, bx = 0, cx = x, dx = y;
    call(4, bx, cx, dx, ax);
    int px = x, py = y;
    set_mouse_posn(&px, &py);
}

void mouse_on(int restoreflag) {
    if (!mouse_initialized) return;
    if (restoreflag != 0 && prev_cursor_state == 0) return;
    int ax = 0, bx = 0, cx = 0, dx = 0;
    call(1, bx, cx, dx, ax);
    prev_cursor_state = 1;
}

void mouse_off(int tempflag) {
    if (!mouse_initialized || prev_cursor_state == 0) return;
    int ax = 0, bx = 0, cx = 0, dx = 0;
    call(2, bx, cx, dx, ax);
    if (tempflag == 0) prev_cursor_state = 0;
}

// In low resolution the caller also gets the halved x, as set_mouse_posn changes it in place.
void mouse_grph_posn(int* x, int* y) {
    if (!mouse_initialized) {
        *x = 0;
        *y = 0;
        return;
    }
    int ax = 0, bx = 0, cx = 0, dx = 0;
    call(3, bx, cx, dx, ax);
    *x = cx;
    *y = dx;
    set_mouse_posn(x, y);
}

// Polling the buttons also stores the position, which keeps mouse_in_box current in a wait loop.
int button_state() {
    if (!mouse_initialized) return 0;
    int ax = 0, bx = 0, cx = 0, dx = 0;
    call(3, bx, cx, dx, ax);
    set_mouse_posn(&cx, &dx);
    return bx;
}

int mouse_in_box(int graphflag, int left, int top, int right, int bottom) {
    if (!mouse_initialized) return 0;
    int x = graphflag ? mouse_grph_x : mouse_text_x;
    int y = graphflag ? mouse_grph_y : mouse_text_y;
    return (top <= y && y <= bottom && left <= x && x <= right) ? 1 : 0;
}

void set_mouse_posn(int* x, int* y) {
    if (low_resolution == 1) *x >>= 1;
    mouse_grph_x = *x;
    mouse_grph_y = *y;
    // Cells are 8 pixels wide and counted from 1: x 0 to 7 is column 1, x 639 is column 80.
    mouse_text_x = *x / 8 + 1;
    mouse_text_y = *y / 8 + 1;
}

int mouse_prev_cursor_state() { return prev_cursor_state; }
int mouse_low_resolution() { return low_resolution; }

void mouse_module_reset() {
    mouse_initialized = 0;
    prev_cursor_state = 0;
    low_resolution = 0;
    mouse_grph_x = mouse_grph_y = 0;
    mouse_text_x = mouse_text_y = 0;
}

}  // namespace navik
