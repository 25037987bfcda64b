// The keys of a Windows window as BIOS key codes. A key that types a
// character gives the character the player's layout types (WM_CHAR), with
// the scan code of the key's place on the PC keyboard (WM_KEYDOWN's lParam
// holds it, set 1 with the extended flag); keys that type none (arrows,
// function keys, Enter, Esc, ...) and Ctrl and Alt combinations are known by
// their place alone. Plain code, without the Windows headers.
#pragma once
#include <cstdint>
#include <vector>

namespace pc::win32 {

// Modifier and lock states at the key's press.
enum KeyMods : unsigned {
    kShift = 1, kCtrl = 2, kLeftAlt = 4, kAltGr = 8, kNumLock = 16, kCapsLock = 32,
};

// The code for the key at set 1 scan code scan (extended: the grey keys
// and the others the PC marks E0) pressed with mods, as a US layout types
// it; 0 for keys and combinations that put nothing into the BIOS buffer.
uint16_t key_code(unsigned scan, bool extended, unsigned mods);

// Joins WM_KEYDOWN and the WM_CHAR the window's message loop makes of it
// into codes.
class Typing {
public:
    // A key went down: codes it gives at once are appended to out.
    void key_down(unsigned scan, bool extended, unsigned mods, std::vector<uint16_t>& out);
    // One UTF-16 unit of the characters typed since the last key_down.
    void typed(uint16_t unit, std::vector<uint16_t>& out);

private:
    enum class Await { Nothing, Text, Swallow };
    Await await_ = Await::Nothing;
    uint8_t scan_ = 0;     // of the key whose character is awaited
    uint16_t high_ = 0;    // the first half of a surrogate pair
};

}  // namespace pc::win32
