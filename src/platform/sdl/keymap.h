// The desktop's keys as BIOS key codes. A key that types a character gives
// the character the desktop's layout types (from its text input), with the
// scan code of the key's position on the PC keyboard; keys that type none
// (arrows, function keys, Enter, Esc, ...) and Ctrl and Alt combinations
// are known by their position alone.
#pragma once
#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <vector>

namespace pc::sdl {

// The code for the key sc pressed with the modifiers and lock states in mod,
// as a US layout types it; 0 for keys (and combinations) that put nothing
// into the BIOS buffer.
uint16_t bios_code(SDL_Scancode sc, uint16_t mod);

// The code of a character the desktop typed, a Unicode code point, on the
// key with this set 1 scan code (0 when no key is known, then the US key
// that types it is taken, if any); 0 when the PC's character set lacks it.
uint16_t typed_code(uint32_t cp, uint8_t scan);

// Joins key presses and the text the desktop makes of them into codes.
class Typing {
public:
    // A key went down: codes it gives at once are appended to out.
    void key_down(SDL_Scancode sc, uint16_t mod, std::vector<uint16_t>& out);
    // The desktop's text (UTF-8) for the keys since the last key_down.
    void text(const char* utf8, std::vector<uint16_t>& out);

private:
    enum class Await { Nothing, Text, Swallow };
    Await await_ = Await::Nothing;
    uint8_t scan_ = 0;  // of the key whose text is awaited
};

}  // namespace pc::sdl
