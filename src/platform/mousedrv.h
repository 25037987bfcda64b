// The mouse driver behind software interrupt 0x33, services 0 to 4.
#pragma once
#include <cstdint>

namespace pc {

struct MouseRegs {
    int16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Raise interrupt 0x33 with the registers; results come back in them.
void int33(MouseRegs& r);

// The interrupt vector of 0x33, as the get-interrupt-vector service gives it:
// null, a pointer at a return-from-interrupt byte (0xCF), or at the driver.
const uint8_t* getvect_0x33();

enum class MouseInstall { None, IretOnly, Driver };

// The NAVIK_MOUSE setting as an installation: 0 (or less) none, 1 a vector
// at a bare return, anything else a driver.
constexpr MouseInstall mouse_install_for(int setting) {
    return setting <= 0 ? MouseInstall::None : setting == 1 ? MouseInstall::IretOnly : MouseInstall::Driver;
}

// Machine side.
void mouse_hw_install(MouseInstall how);
MouseInstall mouse_hw_installed();
void mouse_hw_set(int x, int y, int buttons);  // clamped to the screen
void mouse_hw_set_buttons(int buttons);
int mouse_hw_x();
int mouse_hw_y();
int mouse_hw_buttons();
bool mouse_pointer_visible();                  // installed, reset and hide count 0
void mouse_hw_reset();                         // power-on: a driver, not yet reset

}  // namespace pc
