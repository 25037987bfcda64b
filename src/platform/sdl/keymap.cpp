#include "platform/sdl/keymap.h"

#include "platform/cp437.h"
#include "platform/key_place.h"
#include "platform/keyboard.h"

namespace pc::sdl {
namespace {

struct Place {
    SDL_Scancode sc;
    uint8_t scan;
    bool extended;
};

// The desktop's keys by their place on the PC keyboard (the letters and F1
// to F10 go in order and are not listed). Pause is the plain 0x45, the
// Break key the extended 0x46.
constexpr Place kPlaces[] = {
    {SDL_SCANCODE_1, 0x02, false}, {SDL_SCANCODE_2, 0x03, false}, {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false}, {SDL_SCANCODE_5, 0x06, false}, {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false}, {SDL_SCANCODE_8, 0x09, false}, {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false}, {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false}, {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false}, {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_COMMA, 0x33, false}, {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false}, {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_KP_1, 0x4F, false}, {SDL_SCANCODE_KP_2, 0x50, false}, {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_4, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x4C, false}, {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_7, 0x47, false}, {SDL_SCANCODE_KP_8, 0x48, false}, {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_0, 0x52, false}, {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_RETURN, 0x1C, false}, {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false}, {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_UP, 0x48, true}, {SDL_SCANCODE_DOWN, 0x50, true},
    {SDL_SCANCODE_LEFT, 0x4B, true}, {SDL_SCANCODE_RIGHT, 0x4D, true},
    {SDL_SCANCODE_HOME, 0x47, true}, {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true}, {SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {SDL_SCANCODE_INSERT, 0x52, true}, {SDL_SCANCODE_DELETE, 0x53, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false}, {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_F11, 0x57, false}, {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_PAUSE, 0x45, false}, {SDL_SCANCODE_CANCEL, 0x46, true},
};

// The key's place, false for keys with none known here.
bool place_of(SDL_Scancode sc, Place& place) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        place = {sc, kLetterScan[sc - SDL_SCANCODE_A], false};
        return true;
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        place = {sc, static_cast<uint8_t>(0x3B + (sc - SDL_SCANCODE_F1)), false};
        return true;
    }
    for (const Place& p : kPlaces)
        if (p.sc == sc) {
            place = p;
            return true;
        }
    return false;
}

}  // namespace

uint16_t bios_code(SDL_Scancode sc, uint16_t mod) {
    Place place;
    if (!place_of(sc, place)) return 0;
    Modifiers m;
    m.shift = mod & KMOD_SHIFT;
    m.ctrl = mod & KMOD_CTRL;
    m.alt = mod & KMOD_ALT;
    m.caps = mod & KMOD_CAPS;
    m.num = mod & KMOD_NUM;
    return key_code_at(place.scan, place.extended, m);
}

uint16_t typed_code(uint32_t cp, uint8_t scan) { return typed_key_code(cp, scan); }

void Typing::key_down(SDL_Scancode sc, uint16_t mod, std::vector<uint16_t>& out) {
    const uint16_t code = bios_code(sc, mod & ~KMOD_RALT);
    // Ctrl and the left Alt make codes of their own; the right Alt is the
    // layout's third level (AltGr) on most layouts and types characters.
    // Keys unknown here may still type something (a key the desktop made up
    // for a character its layout lacks): their text comes with no scan code.
    if (types_by_layout(code, (mod & (KMOD_CTRL | KMOD_LALT)) != 0)) {
        await_ = Await::Text;
        scan_ = static_cast<uint8_t>(code >> 8);
        return;
    }
    // Some desktops send text for these too; it is not typed a second time.
    await_ = Await::Swallow;
    if (uint16_t c = bios_code(sc, mod)) out.push_back(c);
}

void Typing::text(const char* utf8, std::vector<uint16_t>& out) {
    const Await was = await_;
    await_ = Await::Nothing;
    if (was == Await::Swallow) return;
    // Text with no key of its own (an input method, a composed character
    // after a dead key's press) takes the awaited key, or the US key that
    // types it.
    uint8_t scan = was == Await::Text ? scan_ : 0;
    for (auto p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
        if (uint16_t c = typed_code(next_code_point(p), scan)) out.push_back(c);
        scan = 0;
    }
}

}  // namespace pc::sdl
