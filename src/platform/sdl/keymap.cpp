// Scan codes are set 1, as the BIOS buffer holds them after int 16h
// service 0 translated them (so the grey keys look like the keypad ones).
#include "platform/sdl/keymap.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace pc::sdl {
namespace {

struct Printable {
    SDL_Scancode sc;
    char plain, shifted;
};

// Keys that type a character, with what they type unshifted and shifted.
constexpr Printable kPrintable[] = {
    {SDL_SCANCODE_1, '1', '!'}, {SDL_SCANCODE_2, '2', '@'}, {SDL_SCANCODE_3, '3', '#'},
    {SDL_SCANCODE_4, '4', '$'}, {SDL_SCANCODE_5, '5', '%'}, {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'}, {SDL_SCANCODE_8, '8', '*'}, {SDL_SCANCODE_9, '9', '('},
    {SDL_SCANCODE_0, '0', ')'}, {SDL_SCANCODE_MINUS, '-', '_'},
    {SDL_SCANCODE_EQUALS, '=', '+'}, {SDL_SCANCODE_LEFTBRACKET, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}'}, {SDL_SCANCODE_BACKSLASH, '\\', '|'},
    {SDL_SCANCODE_NONUSBACKSLASH, '\\', '|'}, {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'}, {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_COMMA, ',', '<'}, {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'}, {SDL_SCANCODE_SPACE, ' ', ' '},
};

// Set 1 scan codes of the letters a to z.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The desktop's keypad keys by the label of the keypad key they are.
struct Keypad {
    SDL_Scancode sc;
    char label;
};

constexpr Keypad kKeypadScan[] = {
    {SDL_SCANCODE_KP_1, '1'}, {SDL_SCANCODE_KP_2, '2'}, {SDL_SCANCODE_KP_3, '3'},
    {SDL_SCANCODE_KP_4, '4'}, {SDL_SCANCODE_KP_5, '5'}, {SDL_SCANCODE_KP_6, '6'},
    {SDL_SCANCODE_KP_7, '7'}, {SDL_SCANCODE_KP_8, '8'}, {SDL_SCANCODE_KP_9, '9'},
    {SDL_SCANCODE_KP_0, '0'}, {SDL_SCANCODE_KP_PERIOD, '.'},
};

struct Fixed {
    SDL_Scancode sc;
    uint16_t code;
};

// Keys whose code does not depend on Shift or Num Lock.
constexpr Fixed kFixed[] = {
    {SDL_SCANCODE_RETURN, key::Enter},     {SDL_SCANCODE_KP_ENTER, key::Enter},
    {SDL_SCANCODE_BACKSPACE, key::Backspace}, {SDL_SCANCODE_ESCAPE, key::Escape},
    {SDL_SCANCODE_UP, key::Up},            {SDL_SCANCODE_DOWN, key::Down},
    {SDL_SCANCODE_LEFT, key::Left},        {SDL_SCANCODE_RIGHT, key::Right},
    {SDL_SCANCODE_HOME, key::Home},        {SDL_SCANCODE_END, key::End},
    {SDL_SCANCODE_PAGEUP, key::PgUp},      {SDL_SCANCODE_PAGEDOWN, key::PgDn},
    {SDL_SCANCODE_INSERT, key::Ins},       {SDL_SCANCODE_DELETE, key::Del},
    {SDL_SCANCODE_KP_DIVIDE, 0x352F},      {SDL_SCANCODE_KP_MULTIPLY, 0x372A},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D},       {SDL_SCANCODE_KP_PLUS, 0x4E2B},
};

uint16_t function_key(SDL_Scancode sc, bool shift) {
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        // Shift moves F1 to F10 on to scan codes 0x54 to 0x5D.
        int n = sc - SDL_SCANCODE_F1;
        return static_cast<uint16_t>(key::F1 + ((shift ? 0x54 - 0x3B : 0) + n) * 0x100);
    }
    if (sc == SDL_SCANCODE_F11) return shift ? 0x8700 : 0x8500;
    if (sc == SDL_SCANCODE_F12) return shift ? 0x8800 : 0x8600;
    return 0;
}

}  // namespace

uint16_t bios_code(SDL_Scancode sc, uint16_t mod) {
    const bool shift = mod & KMOD_SHIFT;
    const bool ctrl = mod & KMOD_CTRL;
    const bool alt = mod & KMOD_ALT;
    const bool caps = mod & KMOD_CAPS;
    const bool num = mod & KMOD_NUM;

    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        int i = sc - SDL_SCANCODE_A;
        uint16_t scan = static_cast<uint16_t>(kLetterScan[i] << 8);
        if (alt) return scan;
        if (ctrl) return static_cast<uint16_t>(scan | (i + 1));
        char c = static_cast<char>((shift != caps ? 'A' : 'a') + i);
        return key_code_for_char(c);
    }
    if (uint16_t f = function_key(sc, shift)) return (ctrl || alt) ? 0 : f;

    if (sc == SDL_SCANCODE_TAB) {
        if (ctrl || alt) return 0;
        return shift ? 0x0F00 : key::Tab;
    }
    if (ctrl && !alt) {
        // The few Ctrl combinations outside the letters that carry a code.
        if (sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_CANCEL) return key::CtrlC;  // Ctrl+Break
        if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) return 0x1C0A;
        if (sc == SDL_SCANCODE_BACKSPACE) return 0x0E7F;
        if (sc == SDL_SCANCODE_ESCAPE) return key::Escape;
        return 0;
    }
    if (alt) return 0;

    for (const Fixed& f : kFixed)
        if (f.sc == sc) return f.code;
    for (const Keypad& k : kKeypadScan)
        if (k.sc == sc) {
            const KeypadKey* key = keypad_key(k.label);
            return (num != shift) ? key->digit : key->move;  // Shift inverts Num Lock
        }
    for (const Printable& p : kPrintable)
        if (p.sc == sc) return key_code_for_char(shift ? p.shifted : p.plain);
    return 0;
}

uint16_t typed_code(uint32_t cp, uint8_t scan) { return typed_key_code(cp, scan); }

void Typing::key_down(SDL_Scancode sc, uint16_t mod, std::vector<uint16_t>& out) {
    const uint16_t code = bios_code(sc, mod & ~KMOD_RALT);
    // Ctrl and the left Alt make codes of their own; the right Alt is the
    // layout's third level (AltGr) on most layouts and types characters.
    const bool own_code = (mod & (KMOD_CTRL | KMOD_LALT)) != 0;
    const bool types = (code & 0xFF) != 0 && code != key::Enter && code != key::Escape &&
                       code != key::Backspace && code != key::Tab;
    // Keys unknown here may still type something (a key the desktop made up
    // for a character its layout lacks): their text comes with no scan code.
    if (!own_code && (types || code == 0)) {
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
