// The desktop's keys as BIOS key codes, for a US layout. Characters come
// from the key's position and the modifiers, never from the desktop's own
// layout or input method, so a key gives the code the PC keyboard would.
#pragma once
#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace pc::sdl {

// The code for the key sc pressed with the modifiers and lock states in mod;
// 0 for keys (and combinations) that put nothing into the BIOS buffer.
uint16_t bios_code(SDL_Scancode sc, uint16_t mod);

}  // namespace pc::sdl
