// Scan codes are set 1, as the BIOS buffer holds them.
#include "platform/web/page_keys.h"

#include <cstring>

#include "platform/key_place.h"
#include "platform/keyboard.h"

namespace pc::web {
namespace {

struct Place {
    const char* code;
    uint8_t scan;
};

// Keys that type a character, by place.
constexpr Place kTyping[] = {
    {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05}, {"Digit5", 0x06},
    {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A}, {"Digit0", 0x0B},
    {"Minus", 0x0C}, {"Equal", 0x0D}, {"BracketLeft", 0x1A}, {"BracketRight", 0x1B},
    {"Semicolon", 0x27}, {"Quote", 0x28}, {"Backquote", 0x29}, {"Backslash", 0x2B},
    {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35}, {"Space", 0x39},
    {"IntlBackslash", 0x56},
};

struct Fixed {
    const char* code;
    uint16_t value;
};

// Keys whose code does not depend on Shift or Num Lock.
constexpr Fixed kFixed[] = {
    {"Enter", key::Enter},      {"NumpadEnter", key::Enter}, {"Backspace", key::Backspace},
    {"Escape", key::Escape},    {"ArrowUp", key::Up},        {"ArrowDown", key::Down},
    {"ArrowLeft", key::Left},   {"ArrowRight", key::Right},  {"Home", key::Home},
    {"End", key::End},          {"PageUp", key::PgUp},       {"PageDown", key::PgDn},
    {"Insert", key::Ins},       {"Delete", key::Del},        {"NumpadDivide", 0x352F},
    {"NumpadMultiply", 0x372A}, {"NumpadSubtract", 0x4A2D},  {"NumpadAdd", 0x4E2B},
};

struct Keypad {
    const char* code;
    char label;
};

constexpr Keypad kKeypadPlaces[] = {
    {"Numpad1", '1'}, {"Numpad2", '2'}, {"Numpad3", '3'}, {"Numpad4", '4'},
    {"Numpad5", '5'}, {"Numpad6", '6'}, {"Numpad7", '7'}, {"Numpad8", '8'},
    {"Numpad9", '9'}, {"Numpad0", '0'}, {"NumpadDecimal", '.'},
};

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

uint16_t function_key(const char* code, bool shift) {
    if (code[0] != 'F' || !code[1]) return 0;
    int n = 0;
    for (const char* p = code + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        n = n * 10 + (*p - '0');
    }
    // Shift moves F1 to F10 on to scan codes 0x54 to 0x5D.
    if (n >= 1 && n <= 10) return static_cast<uint16_t>(key::F1 + ((shift ? 0x54 - 0x3B : 0) + n - 1) * 0x100);
    if (n == 11) return shift ? 0x8700 : 0x8500;
    if (n == 12) return shift ? 0x8800 : 0x8600;
    return 0;
}

}  // namespace

uint16_t page_key_code(const char* code, uint32_t typed, unsigned mods) {
    if (!code) return 0;
    const bool shift = mods & kShift;
    // AltGr types the layout's third level; browsers may report it as Ctrl+Alt.
    const bool altgr = mods & kAltGraph;
    const bool ctrl = (mods & kCtrl) && !altgr;
    const bool alt = (mods & kAlt) && !altgr;
    const bool num = mods & kNumLock;

    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4]) {
        const int i = code[3] - 'A';
        const uint16_t scan = static_cast<uint16_t>(kLetterScan[i] << 8);
        if (alt) return scan;
        if (ctrl) return static_cast<uint16_t>(scan | (i + 1));
        return typed_key_code(typed, kLetterScan[i]);
    }
    if (uint16_t f = function_key(code, shift)) return (ctrl || alt) ? 0 : f;
    if (is(code, "Tab")) {
        if (ctrl || alt) return 0;
        return shift ? 0x0F00 : key::Tab;
    }
    if (ctrl && !alt) {
        // The few Ctrl combinations outside the letters that carry a code.
        if (is(code, "Enter") || is(code, "NumpadEnter")) return 0x1C0A;
        if (is(code, "Backspace")) return 0x0E7F;
        if (is(code, "Escape")) return key::Escape;
        return 0;
    }
    if (alt) return 0;
    for (const Fixed& f : kFixed)
        if (is(code, f.code)) return f.value;
    for (const Keypad& k : kKeypadPlaces)
        if (is(code, k.code)) {
            const KeypadKey* key = keypad_key(k.label);
            return (num != shift) ? key->digit : key->move;  // Shift inverts Num Lock
        }
    for (const Place& p : kTyping)
        if (is(code, p.code)) return typed_key_code(typed, p.scan);
    // A key of no known place that types (an input method's): the US key
    // that types the character lends its scan code.
    return typed_key_code(typed, 0);
}

}  // namespace pc::web
