// The mouse driver behind int 0x33: services 0 (reset), 1 (show), 2 (hide),
// 3 (read) and 4 (move). The pointer is drawn by the renderer over the
// picture; here we only keep whether it is visible.
#include "platform/mousedrv.h"

#include "platform/backend.h"
#include "platform/video.h"

namespace pc {
namespace {

MouseInstall installed = MouseInstall::Driver;
int mx = 0, my = 0, mbuttons = 0;  // mbuttons: as the hardware has them
int unread_presses = 0;  // buttons pressed since the last read
int hide_count = 1;      // the pointer shows only at 0
bool was_reset = false;  // a program must reset the driver before it shows

// A hand's click keeps the button down for a while, and the program's
// waits count on that: a loop that reads the position and then the buttons
// must see the press in both reads. A desktop may deliver a tap's press and
// release together, before any read: such a release is held back until the
// press has lasted this long (machine time), so every wait sees the tap as
// it would see a hand's click. A press already read is let go at once.
constexpr uint64_t kShortestPressMs = 100;
uint64_t pressed_at[3] = {};  // when each button last went down
int held_back = 0;            // released buttons still reported down

// Lets go of the held-back buttons whose press has lasted long enough.
void let_go_held_back() {
    if (held_back == 0) return;
    const uint64_t now = backend().now_ms();
    for (int b = 0; b < 3; ++b)
        if ((held_back & (1 << b)) && now - pressed_at[b] >= kShortestPressMs) held_back &= ~(1 << b);
}

// What the vector of 0x33 points at: an iret, or the driver's first byte.
const uint8_t iret_byte = 0xCF;
const uint8_t driver_entry = 0x55;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void int33(MouseRegs& r) {
    // A read lets the machine run first, so a program that polls the mouse
    // sees fresh input (and time passes on the scripted machine), whether or
    // not a driver answers.
    if (r.ax == 3) backend().poll();
    if (installed != MouseInstall::Driver) return;  // like an iret
    switch (r.ax) {
    case 0:
        hide_count = 1;
        unread_presses = 0;
        held_back = 0;
        mx = kScreenW / 2;
        my = kScreenH / 2;
        was_reset = true;
        video_touch_overlay();
        r.ax = static_cast<int16_t>(0xFFFF);
        r.bx = 3;
        break;
    case 1:
        if (hide_count > 0) {
            --hide_count;
            if (hide_count == 0) video_touch_overlay();
        }
        break;
    case 2:
        if (hide_count == 0) video_touch_overlay();
        if (hide_count < 0x7FFF) ++hide_count;
        break;
    case 3:
        // A press and its release can arrive between two reads (a desktop
        // click is often shorter than the program's poll); the read after a
        // press still reports the button, so no click is lost.
        let_go_held_back();
        r.bx = static_cast<int16_t>(mbuttons | held_back | unread_presses);
        unread_presses = 0;
        r.cx = static_cast<int16_t>(mx);
        r.dx = static_cast<int16_t>(my);
        break;
    case 4:
        mx = clamp(r.cx, 0, kScreenW - 1);
        my = clamp(r.dx, 0, kScreenH - 1);
        if (hide_count == 0) video_touch_overlay();
        break;
    default:
        break;
    }
}

const uint8_t* getvect_0x33() {
    switch (installed) {
    case MouseInstall::None: return nullptr;
    case MouseInstall::IretOnly: return &iret_byte;
    case MouseInstall::Driver: return &driver_entry;
    }
    return nullptr;
}

namespace {

// The driver's own state after a reset of the machine or a new install.
void clear_driver_state() {
    mx = kScreenW / 2;
    my = kScreenH / 2;
    mbuttons = 0;
    unread_presses = 0;
    held_back = 0;
    hide_count = 1;
    was_reset = false;
}

}  // namespace

void mouse_hw_install(MouseInstall how) {
    installed = how;
    clear_driver_state();
}

MouseInstall mouse_hw_installed() { return installed; }

void mouse_hw_set(int x, int y, int buttons) {
    int nx = clamp(x, 0, kScreenW - 1), ny = clamp(y, 0, kScreenH - 1);
    if ((nx != mx || ny != my) && mouse_pointer_visible()) video_touch_overlay();
    mx = nx;
    my = ny;
    mouse_hw_set_buttons(buttons);
}

void mouse_hw_set_buttons(int buttons) {
    buttons &= 7;
    const int pressed = buttons & ~mbuttons, released = mbuttons & ~buttons;
    if (pressed | released) {
        const uint64_t now = backend().now_ms();
        for (int b = 0; b < 3; ++b) {
            const int bit = 1 << b;
            if (pressed & bit) pressed_at[b] = now;
            if ((released & bit) && (unread_presses & bit) && now - pressed_at[b] < kShortestPressMs)
                held_back |= bit;
        }
    }
    held_back &= ~pressed;
    unread_presses |= pressed;
    mbuttons = buttons;
}

int mouse_hw_x() { return mx; }
int mouse_hw_y() { return my; }
int mouse_hw_buttons() { return mbuttons; }

bool mouse_pointer_visible() {
    return installed == MouseInstall::Driver && was_reset && hide_count == 0;
}

void mouse_hw_reset() { mouse_hw_install(MouseInstall::Driver); }

}  // namespace pc
