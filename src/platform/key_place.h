// A key known by its place on the PC keyboard, as a BIOS key code. The
// window backends name their keys each in their own way; each finds the
// place (the set 1 scan code a PC keyboard sends, with the E0 mark of the
// grey keys) and the rules of Shift, Ctrl, Alt and the locks are these.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"

namespace pc {

// Set 1 scan codes of the letters a to z.
inline constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Modifier and lock states at a key's press. alt is either Alt, AltGr too.
struct Modifiers {
    bool shift = false, ctrl = false, alt = false, caps = false, num = false;
};

// The code for the key at set 1 scan code scan (extended: the grey keys
// and the others the PC marks E0) pressed with mods, as a US layout types
// it; 0 for keys and combinations that put nothing into the BIOS buffer.
uint16_t key_code_at(unsigned scan, bool extended, Modifiers mods);

// Whether a key whose code without AltGr is code leaves its character to
// the layout's text: it types one (Enter, Esc, Backspace and Tab excepted)
// or is unknown here, and neither Ctrl nor the left Alt (own_code) gives it
// a code of its own.
constexpr bool types_by_layout(uint16_t code, bool own_code) {
    const bool types = (code & 0xFF) != 0 && code != key::Enter && code != key::Escape &&
                       code != key::Backspace && code != key::Tab;
    return !own_code && (types || code == 0);
}

}  // namespace pc
