// The desktop's keys as BIOS key codes.
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using pc::sdl::bios_code;

struct KeyCase {
    SDL_Scancode sc;
    uint16_t mod;
    uint16_t code;
};

constexpr uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kRShift = KMOD_RSHIFT,
                   kCaps = KMOD_CAPS, kNum = KMOD_NUM, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT;

const KeyCase kCases[] = {
    // Letters: Shift or Caps Lock gives the capital, both together the small one.
    {SDL_SCANCODE_A, kNone, 0x1E61},
    {SDL_SCANCODE_A, kShift, 0x1E41},
    {SDL_SCANCODE_Z, kRShift, 0x2C5A},
    {SDL_SCANCODE_M, kCaps, 0x324D},
    {SDL_SCANCODE_M, kCaps | kShift, 0x326D},
    {SDL_SCANCODE_Q, kNone, 0x1071},
    {SDL_SCANCODE_P, kShift, 0x1950},
    {SDL_SCANCODE_Y, kNum, 0x1579},  // Num Lock leaves letters alone
    {SDL_SCANCODE_C, kCtrl, 0x2E03},
    {SDL_SCANCODE_X, kAlt, 0x2D00},
    // The top row, plain and shifted; Caps Lock does not shift digits.
    {SDL_SCANCODE_1, kNone, 0x0231},
    {SDL_SCANCODE_5, kCaps, 0x0635},
    {SDL_SCANCODE_9, kNone, 0x0A39},
    {SDL_SCANCODE_0, kNone, 0x0B30},
    {SDL_SCANCODE_1, kShift, 0x0221},
    {SDL_SCANCODE_2, kShift, 0x0340},
    {SDL_SCANCODE_0, kShift, 0x0B29},
    {SDL_SCANCODE_MINUS, kShift, 0x0C5F},
    {SDL_SCANCODE_EQUALS, kNone, 0x0D3D},
    // Punctuation.
    {SDL_SCANCODE_SEMICOLON, kShift, 0x273A},
    {SDL_SCANCODE_APOSTROPHE, kNone, 0x2827},
    {SDL_SCANCODE_COMMA, kNone, 0x332C},
    {SDL_SCANCODE_PERIOD, kShift, 0x343E},
    {SDL_SCANCODE_SLASH, kShift, 0x353F},
    {SDL_SCANCODE_BACKSLASH, kNone, 0x2B5C},
    {SDL_SCANCODE_GRAVE, kShift, 0x297E},
    {SDL_SCANCODE_LEFTBRACKET, kNone, 0x1A5B},
    {SDL_SCANCODE_SPACE, kNone, 0x3920},
    {SDL_SCANCODE_SPACE, kShift, 0x3920},
    // Editing and control keys.
    {SDL_SCANCODE_RETURN, kNone, 0x1C0D},
    {SDL_SCANCODE_KP_ENTER, kNum, 0x1C0D},
    {SDL_SCANCODE_RETURN, kCtrl, 0x1C0A},
    // Ctrl+Break gives Ctrl+C's code, which ends a line input; Pause alone nothing.
    {SDL_SCANCODE_PAUSE, kCtrl, 0x2E03},
    {SDL_SCANCODE_CANCEL, kCtrl, 0x2E03},
    {SDL_SCANCODE_PAUSE, kNone, 0},
    {SDL_SCANCODE_BACKSPACE, kNone, 0x0E08},
    {SDL_SCANCODE_ESCAPE, kNone, 0x011B},
    {SDL_SCANCODE_TAB, kNone, 0x0F09},
    {SDL_SCANCODE_TAB, kShift, 0x0F00},
    // The grey cursor block, whatever Num Lock says.
    {SDL_SCANCODE_UP, kNone, 0x4800},
    {SDL_SCANCODE_DOWN, kNum, 0x5000},
    {SDL_SCANCODE_LEFT, kShift, 0x4B00},
    {SDL_SCANCODE_RIGHT, kNone, 0x4D00},
    {SDL_SCANCODE_HOME, kNone, 0x4700},
    {SDL_SCANCODE_END, kNone, 0x4F00},
    {SDL_SCANCODE_PAGEUP, kNone, 0x4900},
    {SDL_SCANCODE_PAGEDOWN, kNone, 0x5100},
    {SDL_SCANCODE_INSERT, kNone, 0x5200},
    {SDL_SCANCODE_DELETE, kNone, 0x5300},
    // Function keys.
    {SDL_SCANCODE_F1, kNone, 0x3B00},
    {SDL_SCANCODE_F5, kNone, 0x3F00},
    {SDL_SCANCODE_F10, kNone, 0x4400},
    {SDL_SCANCODE_F1, kShift, 0x5400},
    {SDL_SCANCODE_F11, kNone, 0x8500},
    // The keypad: digits with Num Lock on, cursor keys with it off, and
    // Shift turning one into the other as on the PC.
    {SDL_SCANCODE_KP_1, kNum, 0x4F31},
    {SDL_SCANCODE_KP_2, kNum, 0x5032},
    {SDL_SCANCODE_KP_3, kNum, 0x5133},
    {SDL_SCANCODE_KP_4, kNum, 0x4B34},
    {SDL_SCANCODE_KP_5, kNum, 0x4C35},
    {SDL_SCANCODE_KP_6, kNum, 0x4D36},
    {SDL_SCANCODE_KP_7, kNum, 0x4737},
    {SDL_SCANCODE_KP_8, kNum, 0x4838},
    {SDL_SCANCODE_KP_9, kNum, 0x4939},
    {SDL_SCANCODE_KP_0, kNum, 0x5230},
    {SDL_SCANCODE_KP_PERIOD, kNum, 0x532E},
    {SDL_SCANCODE_KP_8, kNone, 0x4800},
    {SDL_SCANCODE_KP_2, kNone, 0x5000},
    {SDL_SCANCODE_KP_4, kNone, 0x4B00},
    {SDL_SCANCODE_KP_6, kNone, 0x4D00},
    {SDL_SCANCODE_KP_1, kNone, 0x4F00},
    {SDL_SCANCODE_KP_0, kNone, 0x5200},
    {SDL_SCANCODE_KP_5, kNone, 0},
    {SDL_SCANCODE_KP_2, kNum | kShift, 0x5000},
    {SDL_SCANCODE_KP_2, kShift, 0x5032},
    {SDL_SCANCODE_KP_PLUS, kNone, 0x4E2B},
    {SDL_SCANCODE_KP_MINUS, kNum, 0x4A2D},
    // Keys that put nothing into the buffer.
    {SDL_SCANCODE_LSHIFT, kShift, 0},
    {SDL_SCANCODE_LCTRL, kCtrl, 0},
    {SDL_SCANCODE_LALT, kAlt, 0},
    {SDL_SCANCODE_CAPSLOCK, kNone, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, kNone, 0},
    {SDL_SCANCODE_APPLICATION, kNone, 0},
    {SDL_SCANCODE_1, kAlt, 0},
    {SDL_SCANCODE_UP, kCtrl, 0},
};

TEST(KeyMap, GivesTheBiosCodeOfEachKey) {
    for (const KeyCase& k : kCases) {
        char what[96];
        std::snprintf(what, sizeof what, "%s with mod 0x%04X", SDL_GetScancodeName(k.sc), k.mod);
        EXPECT_EQ(bios_code(k.sc, k.mod), k.code) << what;
    }
}

TEST(KeyMap, EveryLetterAndDigitKeyTypesItsCharacter) {
    // The printable part must agree with the keyboard's own character table.
    for (int i = 0; i < 26; ++i) {
        auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
        uint16_t small = bios_code(sc, KMOD_NONE), capital = bios_code(sc, KMOD_LSHIFT);
        EXPECT_EQ(small & 0xFF, 'a' + i) << SDL_GetScancodeName(sc);
        EXPECT_EQ(capital & 0xFF, 'A' + i) << SDL_GetScancodeName(sc);
        EXPECT_EQ(small >> 8, capital >> 8) << SDL_GetScancodeName(sc);
        EXPECT_NE(small >> 8, 0) << SDL_GetScancodeName(sc);
    }
    // The twenty digit keys the command loop counts as digits.
    const uint16_t top[10] = {0x0231, 0x0332, 0x0433, 0x0534, 0x0635,
                              0x0736, 0x0837, 0x0938, 0x0A39, 0x0B30};
    const uint16_t pad[10] = {0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35,
                              0x4D36, 0x4737, 0x4838, 0x4939, 0x5230};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bios_code(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), KMOD_NONE), top[i]);
        EXPECT_EQ(bios_code(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), KMOD_NUM), pad[i]);
    }
}

// Presses and the desktop's text, in the order the desktop sends them.
struct Event {
    SDL_Scancode sc;  // SDL_SCANCODE_UNKNOWN with text: text alone
    uint16_t mod;
    const char* text;  // null: no text follows the press
};

struct TypingCase {
    const char* what;
    std::vector<Event> events;
    std::vector<uint16_t> codes;
};

constexpr uint16_t kAltGr = KMOD_RALT;
constexpr SDL_Scancode kTextOnly = SDL_SCANCODE_UNKNOWN;

const TypingCase kTyping[] = {
    {"a US letter", {{SDL_SCANCODE_A, kNone, "a"}}, {0x1E61}},
    // A German layout: the key beside T types z, the one beside Shift y.
    {"German y on the key of the US z", {{SDL_SCANCODE_Z, kNone, "y"}}, {0x2C79}},
    {"German Y with Shift", {{SDL_SCANCODE_Z, kShift, "Y"}}, {0x2C59}},
    {"German z on the key of the US y", {{SDL_SCANCODE_Y, kNone, "z"}}, {0x157A}},
    {"German minus on the key of the US slash", {{SDL_SCANCODE_SLASH, kNone, "-"}}, {0x352D}},
    {"an umlaut, in the PC's character set", {{SDL_SCANCODE_SEMICOLON, kNone, "\xc3\xb6"}}, {0x2794}},
    {"AltGr's third level", {{SDL_SCANCODE_Q, kAltGr, "@"}}, {0x1040}},
    {"a French digit row with Shift", {{SDL_SCANCODE_1, kShift, "1"}}, {0x0231}},
    {"Dvorak: the US s key types o", {{SDL_SCANCODE_S, kNone, "o"}}, {0x1F6F}},
    {"the keypad with Num Lock on keeps its scan code",
     {{SDL_SCANCODE_KP_1, kNum, "1"}, {SDL_SCANCODE_KP_PERIOD, kNum, ","}}, {0x4F31, 0x532C}},
    {"space", {{SDL_SCANCODE_SPACE, kNone, " "}}, {0x3920}},
    // Keys without a character keep their position codes at once.
    {"Enter, Esc, Backspace, Tab",
     {{SDL_SCANCODE_RETURN, kNone, nullptr}, {SDL_SCANCODE_ESCAPE, kNone, nullptr},
      {SDL_SCANCODE_BACKSPACE, kNone, nullptr}, {SDL_SCANCODE_TAB, kNone, nullptr}},
     {0x1C0D, 0x011B, 0x0E08, 0x0F09}},
    {"arrows and function keys",
     {{SDL_SCANCODE_UP, kNone, nullptr}, {SDL_SCANCODE_F1, kNone, nullptr}}, {0x4800, 0x3B00}},
    {"the keypad with Num Lock off", {{SDL_SCANCODE_KP_1, kNone, nullptr}}, {0x4F00}},
    // Ctrl and the left Alt make the PC's own codes; text the desktop sends
    // for them anyway is not typed again.
    {"Ctrl+C", {{SDL_SCANCODE_C, kCtrl, nullptr}}, {0x2E03}},
    {"left Alt+X, with text", {{SDL_SCANCODE_X, kAlt, "x"}}, {0x2D00}},
    // A dead key types nothing; the composed character comes with the next key.
    {"a dead key and a letter",
     {{SDL_SCANCODE_GRAVE, kNone, nullptr}, {SDL_SCANCODE_A, kNone, "\xc3\xa2"}}, {0x1E83}},
    {"a press whose text never comes is dropped",
     {{SDL_SCANCODE_A, kNone, nullptr}, {SDL_SCANCODE_B, kNone, "b"}}, {0x3062}},
    // Text with no key of its own: the US key that types it, or none.
    {"text alone", {{kTextOnly, kNone, "q\xc3\xa9"}}, {0x1071, 0x0082}},
    {"more characters than keys", {{SDL_SCANCODE_A, kNone, "ab"}}, {0x1E61, 0x3062}},
    {"characters the PC lacks are dropped",
     {{SDL_SCANCODE_E, kAltGr, "\xe2\x82\xac"}, {kTextOnly, kNone, "\xff"}}, {}},
    {"a key unknown here types its text",
     {{SDL_SCANCODE_INTERNATIONAL1, kNone, "\xc3\xbc"}}, {0x0081}},
};

TEST(Typing, CharactersComeFromTheDesktopScanCodesFromTheKey) {
    for (const TypingCase& c : kTyping) {
        pc::sdl::Typing t;
        std::vector<uint16_t> got;
        for (const Event& e : c.events) {
            if (e.sc != kTextOnly) t.key_down(e.sc, e.mod, got);
            if (e.text) t.text(e.text, got);
        }
        EXPECT_EQ(got, c.codes) << c.what;
    }
}

}  // namespace
