// Scan codes are set 1, as the BIOS buffer holds them after int 16h
// service 0 translated them (so the grey keys look like the keypad ones).
#include "platform/key_place.h"

namespace pc {
namespace {

struct Printable {
    uint8_t scan;
    char plain, shifted;
};

// Keys that type a character, with what they type unshifted and shifted.
constexpr Printable kPrintable[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x2B, '\\', '|'}, {0x56, '\\', '|'},
    {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
};

// The keypad keys (not extended) by the label of the keypad key they are.
struct Keypad {
    uint8_t scan;
    char label;
};

constexpr Keypad kKeypadScan[] = {
    {0x4F, '1'}, {0x50, '2'}, {0x51, '3'}, {0x4B, '4'}, {0x4C, '5'}, {0x4D, '6'},
    {0x47, '7'}, {0x48, '8'}, {0x49, '9'}, {0x52, '0'}, {0x53, '.'},
};

struct Fixed {
    uint8_t scan;
    bool extended;
    uint16_t code;
};

// Keys whose code does not depend on Shift or Num Lock.
constexpr Fixed kFixed[] = {
    {0x1C, false, key::Enter},    {0x1C, true, key::Enter},     {0x0E, false, key::Backspace},
    {0x01, false, key::Escape},   {0x48, true, key::Up},        {0x50, true, key::Down},
    {0x4B, true, key::Left},      {0x4D, true, key::Right},     {0x47, true, key::Home},
    {0x4F, true, key::End},       {0x49, true, key::PgUp},      {0x51, true, key::PgDn},
    {0x52, true, key::Ins},       {0x53, true, key::Del},       {0x35, true, 0x352F},
    {0x37, false, 0x372A},        {0x4A, false, 0x4A2D},        {0x4E, false, 0x4E2B},
};

int letter_of(unsigned scan) {
    for (int i = 0; i < 26; ++i)
        if (kLetterScan[i] == scan) return i;
    return -1;
}

uint16_t function_key(unsigned scan, bool shift) {
    if (scan >= 0x3B && scan <= 0x44) {
        // Shift moves F1 to F10 on to scan codes 0x54 to 0x5D.
        const unsigned n = scan - 0x3B;
        return static_cast<uint16_t>(key::F1 + ((shift ? 0x54 - 0x3B : 0) + n) * 0x100);
    }
    if (scan == 0x57) return shift ? 0x8700 : 0x8500;  // F11
    if (scan == 0x58) return shift ? 0x8800 : 0x8600;  // F12
    return 0;
}

}  // namespace

uint16_t key_code_at(unsigned scan, bool extended, Modifiers mods) {
    const bool shift = mods.shift, ctrl = mods.ctrl, alt = mods.alt;

    if (!extended) {
        if (const int i = letter_of(scan); i >= 0) {
            const uint16_t code = static_cast<uint16_t>(kLetterScan[i] << 8);
            if (alt) return code;
            if (ctrl) return static_cast<uint16_t>(code | (i + 1));
            return key_code_for_char(static_cast<char>((shift != mods.caps ? 'A' : 'a') + i));
        }
        if (uint16_t f = function_key(scan, shift)) return (ctrl || alt) ? 0 : f;
        if (scan == 0x0F) {
            if (ctrl || alt) return 0;
            return shift ? 0x0F00 : key::Tab;
        }
    }
    if (ctrl && !alt) {
        // The few Ctrl combinations outside the letters that carry a code.
        // Ctrl+Break is the extended 0x46, Ctrl+Pause the plain 0x45.
        if ((scan == 0x46 && extended) || (scan == 0x45 && !extended)) return key::CtrlC;
        if (scan == 0x1C) return 0x1C0A;  // either Enter
        if (scan == 0x0E && !extended) return 0x0E7F;
        if (scan == 0x01 && !extended) return key::Escape;
        return 0;
    }
    if (alt) return 0;

    for (const Fixed& f : kFixed)
        if (f.scan == scan && f.extended == extended) return f.code;
    if (extended) return 0;
    for (const Keypad& k : kKeypadScan)
        if (k.scan == scan) {
            const KeypadKey* key = keypad_key(k.label);
            return (mods.num != shift) ? key->digit : key->move;  // Shift inverts Num Lock
        }
    for (const Printable& p : kPrintable)
        if (p.scan == scan) return key_code_for_char(shift ? p.shifted : p.plain);
    return 0;
}

}  // namespace pc
