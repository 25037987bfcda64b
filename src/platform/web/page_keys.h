// The browser's keys as BIOS key codes. A key that types a character gives
// the character the player's layout types (the browser's key text), with the
// scan code of the key's place on the PC keyboard (the browser's key code
// names the place); keys that type none are known by their place alone.
#pragma once
#include <cstdint>

namespace pc::web {

// Modifier and lock bits the page passes with each key.
enum PageMods : unsigned {
    kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16, kCapsLock = 32,
};

// The code for the key at place code (a KeyboardEvent code, "KeyA",
// "ArrowUp", ...) typing the character typed (a code point, 0 for none);
// 0 when the key puts nothing into the BIOS buffer.
uint16_t page_key_code(const char* code, uint32_t typed, unsigned mods);

}  // namespace pc::web
