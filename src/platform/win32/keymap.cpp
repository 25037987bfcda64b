// Scan codes are set 1, as the BIOS buffer holds them after int 16h
// service 0 translated them (so the grey keys look like the keypad ones).
#include "platform/win32/keymap.h"

#include "platform/keyboard.h"

namespace pc::win32 {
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

// Set 1 scan codes of the letters a to z.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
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

bool is_enter(unsigned scan) { return scan == 0x1C; }

}  // namespace

uint16_t key_code(unsigned scan, bool extended, unsigned mods) {
    const bool shift = mods & kShift;
    const bool ctrl = mods & kCtrl;
    const bool alt = mods & (kLeftAlt | kAltGr);
    const bool caps = mods & kCapsLock;
    const bool num = mods & kNumLock;

    if (!extended) {
        if (const int i = letter_of(scan); i >= 0) {
            const uint16_t code = static_cast<uint16_t>(kLetterScan[i] << 8);
            if (alt) return code;
            if (ctrl) return static_cast<uint16_t>(code | (i + 1));
            return key_code_for_char(static_cast<char>((shift != caps ? 'A' : 'a') + i));
        }
        if (uint16_t f = function_key(scan, shift)) return (ctrl || alt) ? 0 : f;
        if (scan == 0x0F) {
            if (ctrl || alt) return 0;
            return shift ? 0x0F00 : key::Tab;
        }
    }
    if (ctrl && !alt) {
        // The few Ctrl combinations outside the letters that carry a code.
        // Ctrl+Break comes as the extended 0x46, Ctrl+Pause as 0x45.
        if ((scan == 0x46 && extended) || (scan == 0x45 && !extended)) return key::CtrlC;
        if (is_enter(scan)) return 0x1C0A;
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
            return (num != shift) ? key->digit : key->move;  // Shift inverts Num Lock
        }
    for (const Printable& p : kPrintable)
        if (p.scan == scan) return key_code_for_char(shift ? p.shifted : p.plain);
    return 0;
}

void Typing::key_down(unsigned scan, bool extended, unsigned mods, std::vector<uint16_t>& out) {
    high_ = 0;
    const uint16_t code = key_code(scan, extended, mods & ~kAltGr);
    // Ctrl and the left Alt make codes of their own; AltGr is the layout's
    // third level and types characters.
    const bool own_code = (mods & (kCtrl | kLeftAlt)) != 0;
    const bool types = (code & 0xFF) != 0 && code != key::Enter && code != key::Escape &&
                       code != key::Backspace && code != key::Tab;
    // Keys unknown here may still type something: their character comes
    // with no scan code.
    if (!own_code && (types || code == 0)) {
        await_ = Await::Text;
        scan_ = static_cast<uint8_t>(code >> 8);
        return;
    }
    // Windows makes characters of these too (Ctrl+C's 3, Enter's 13); they
    // are not typed a second time.
    await_ = Await::Swallow;
    if (uint16_t c = key_code(scan, extended, mods)) out.push_back(c);
}

void Typing::typed(uint16_t unit, std::vector<uint16_t>& out) {
    if (await_ == Await::Swallow) {
        await_ = Await::Nothing;
        return;
    }
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
        high_ = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (!high_) return;
        cp = 0x10000 + ((uint32_t(high_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_ = 0;
    // A character with no key of its own (an input method's, or a second
    // one of the same key) takes the US key that types it.
    const uint8_t scan = await_ == Await::Text ? scan_ : 0;
    await_ = Await::Nothing;
    if (uint16_t c = typed_key_code(cp, scan)) out.push_back(c);
}

}  // namespace pc::win32
