// The page's keys: characters as the browser's layout typed them, scan codes
// by the key's place, and the keys that type nothing by place alone.
#include <gtest/gtest.h>

#include "platform/web/page_keys.h"

namespace {

using namespace pc::web;

// Each row gives one key press and the 16-bit code it must become, so a new key or layout case is
// one more row. Rows that differ in a single input show which input decides: Numpad8 gives 0x4838
// with '8' typed under Num Lock, but 0x4800 with nothing typed.
TEST(PageKeys, CharactersFromTheLayoutScanCodesFromThePlace) {
    struct Case {
        const char* what;
        // The key's place, the same under every layout: KeyA gives scan code 0x1E whether 'a' or
        // 'q' was typed. When it is empty, the scan code follows from the character instead, so
        // '5' gives 0x06.
        const char* code;
        // A Unicode code point, or 0 when the key types no character.
        uint32_t typed;
        // Modifier bits, or-ed together. Ctrl and Alt change the result on their own, but with
        // kAltGraph also set the typed '@' is kept.
        unsigned mods;
        // Scan code in the high byte, code page 437 character in the low one: 0xE9 on KeyE becomes
        // 0x12 and 0x82, so 0x1282. A low byte of 0 means a key without a character, and 0 overall
        // means no key at all.
        uint16_t want;
    } cases[] = {
        {"US a", "KeyA", 'a', 0, 0x1E61},
        {"French layout: the A place types q", "KeyA", 'q', 0, 0x1E71},
        {"German layout: the Y place types z", "KeyY", 'z', 0, 0x157A},
        {"French layout: the 1 place types &", "Digit1", '&', 0, 0x0226},
        {"Shift on the 1 place", "Digit1", '!', kShift, 0x0221},
        {"German layout: AltGr on the Q place types @", "KeyQ", '@', kCtrl | kAlt | kAltGraph, 0x1040},
        {"a character outside code page 437 types nothing", "KeyA", 0x20AC, 0, 0},
        {"e acute from a dead key, on the E place", "KeyE", 0xE9, 0, 0x1282},
        {"an input method's character, no place: the US key's scan code", "", '5', 0, 0x0635},
        {"space", "Space", ' ', 0, 0x3920},
        {"Ctrl+C, whatever the layout types", "KeyC", 'c', kCtrl, 0x2E03},
        {"Alt+X", "KeyX", 'x', kAlt, 0x2D00},
        {"Enter", "Enter", '\r', 0, 0x1C0D},
        {"keypad Enter", "NumpadEnter", '\r', 0, 0x1C0D},
        {"Backspace", "Backspace", 0, 0, 0x0E08},
        {"Esc", "Escape", 0, 0, 0x011B},
        {"Tab", "Tab", 0, 0, 0x0F09},
        {"Shift+Tab", "Tab", 0, kShift, 0x0F00},
        {"Up", "ArrowUp", 0, 0, 0x4800},
        {"PgUp", "PageUp", 0, 0, 0x4900},
        {"PgDn", "PageDown", 0, 0, 0x5100},
        {"Home", "Home", 0, 0, 0x4700},
        {"End", "End", 0, 0, 0x4F00},
        {"Insert", "Insert", 0, 0, 0x5200},
        {"Delete", "Delete", 0, 0, 0x5300},
        {"F1", "F1", 0, 0, 0x3B00},
        {"Shift+F10", "F10", 0, kShift, 0x5D00},
        {"F11", "F11", 0, 0, 0x8500},
        {"keypad 8 with Num Lock", "Numpad8", '8', kNumLock, 0x4838},
        {"keypad 8 without Num Lock is Up", "Numpad8", 0, 0, 0x4800},
        {"Shift inverts Num Lock: Shift+keypad 8 with Num Lock is Up", "Numpad8", 0, kShift | kNumLock, 0x4800},
        {"Shift inverts Num Lock: Shift+keypad 8 without Num Lock types 8", "Numpad8", '8', kShift, 0x4838},
        {"keypad 9 without Num Lock is PgUp", "Numpad9", 0, 0, 0x4900},
        {"keypad 3 without Num Lock is PgDn", "Numpad3", 0, 0, 0x5100},
        {"keypad 7 without Num Lock is Home", "Numpad7", 0, 0, 0x4700},
        {"keypad 1 without Num Lock is End", "Numpad1", 0, 0, 0x4F00},
        {"keypad 0 without Num Lock is Insert", "Numpad0", 0, 0, 0x5200},
        {"keypad point without Num Lock is Delete", "NumpadDecimal", 0, 0, 0x5300},
        {"keypad point with Num Lock", "NumpadDecimal", '.', kNumLock, 0x532E},
        {"keypad minus", "NumpadSubtract", '-', 0, 0x4A2D},
        {"a lone modifier", "ShiftLeft", 0, kShift, 0},
    };
    for (const Case& c : cases) {
        // All rows share one check, so the trace names the row that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(page_key_code(c.code, c.typed, c.mods), c.want);
    }
}

}  // namespace
