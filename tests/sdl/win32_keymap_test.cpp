// The Windows window's keys give the same BIOS codes as the desktop
// window's: the same key at the same place with the same modifiers, and the
// characters of the player's layout with the place's scan code.
#include "platform/win32/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/keymap.h"

namespace {

namespace w = pc::win32;

// A key's place: the desktop library's name for it, and the set 1 scan code
// and extended flag a Windows key message carries for it.
struct Place {
    // Goes to the SDL key map, whose answer is the expected code, and to SDL_GetScancodeName for
    // the failure message.
    SDL_Scancode sc;
    unsigned scan;
    // Tells apart keys that share a scan code: 0x48 is the grey Up arrow when this is true and the
    // keypad's 8 when it is false.
    bool extended;
};

// Irregular places are listed by hand, and the letters and F1 to F10 are appended by loops. The
// order of the entries does not matter, since each one is checked on its own.
std::vector<Place> places() {
    std::vector<Place> p = {
        {SDL_SCANCODE_1, 0x02, false}, {SDL_SCANCODE_2, 0x03, false}, {SDL_SCANCODE_3, 0x04, false},
        {SDL_SCANCODE_4, 0x05, false}, {SDL_SCANCODE_5, 0x06, false}, {SDL_SCANCODE_6, 0x07, false},
        {SDL_SCANCODE_7, 0x08, false}, {SDL_SCANCODE_8, 0x09, false}, {SDL_SCANCODE_9, 0x0A, false},
        {SDL_SCANCODE_0, 0x0B, false}, {SDL_SCANCODE_MINUS, 0x0C, false}, {SDL_SCANCODE_EQUALS, 0x0D, false},
        {SDL_SCANCODE_BACKSPACE, 0x0E, false}, {SDL_SCANCODE_TAB, 0x0F, false},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A, false}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
        {SDL_SCANCODE_RETURN, 0x1C, false}, {SDL_SCANCODE_KP_ENTER, 0x1C, true},
        {SDL_SCANCODE_SEMICOLON, 0x27, false}, {SDL_SCANCODE_APOSTROPHE, 0x28, false},
        {SDL_SCANCODE_GRAVE, 0x29, false}, {SDL_SCANCODE_BACKSLASH, 0x2B, false},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false}, {SDL_SCANCODE_COMMA, 0x33, false},
        {SDL_SCANCODE_PERIOD, 0x34, false}, {SDL_SCANCODE_SLASH, 0x35, false},
        {SDL_SCANCODE_SPACE, 0x39, false}, {SDL_SCANCODE_ESCAPE, 0x01, false},
        {SDL_SCANCODE_UP, 0x48, true}, {SDL_SCANCODE_DOWN, 0x50, true}, {SDL_SCANCODE_LEFT, 0x4B, true},
        {SDL_SCANCODE_RIGHT, 0x4D, true}, {SDL_SCANCODE_HOME, 0x47, true}, {SDL_SCANCODE_END, 0x4F, true},
        {SDL_SCANCODE_PAGEUP, 0x49, true}, {SDL_SCANCODE_PAGEDOWN, 0x51, true},
        {SDL_SCANCODE_INSERT, 0x52, true}, {SDL_SCANCODE_DELETE, 0x53, true},
        {SDL_SCANCODE_KP_7, 0x47, false}, {SDL_SCANCODE_KP_8, 0x48, false}, {SDL_SCANCODE_KP_9, 0x49, false},
        {SDL_SCANCODE_KP_4, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x4C, false}, {SDL_SCANCODE_KP_6, 0x4D, false},
        {SDL_SCANCODE_KP_1, 0x4F, false}, {SDL_SCANCODE_KP_2, 0x50, false}, {SDL_SCANCODE_KP_3, 0x51, false},
        {SDL_SCANCODE_KP_0, 0x52, false}, {SDL_SCANCODE_KP_PERIOD, 0x53, false},
        {SDL_SCANCODE_KP_DIVIDE, 0x35, true}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
        {SDL_SCANCODE_KP_MINUS, 0x4A, false}, {SDL_SCANCODE_KP_PLUS, 0x4E, false},
        {SDL_SCANCODE_F11, 0x57, false}, {SDL_SCANCODE_F12, 0x58, false},
        // Pause alone, and Ctrl+Break, which Windows reports as a key of its own.
        {SDL_SCANCODE_PAUSE, 0x45, false}, {SDL_SCANCODE_CANCEL, 0x46, true},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true}, {SDL_SCANCODE_LSHIFT, 0x2A, false},
        {SDL_SCANCODE_LCTRL, 0x1D, false}, {SDL_SCANCODE_RCTRL, 0x1D, true},
        {SDL_SCANCODE_LALT, 0x38, false}, {SDL_SCANCODE_PRINTSCREEN, 0x37, true},
    };
    // Indexed by letter, A first, because scan codes follow the keyboard's rows and not the
    // alphabet: A is 0x1E, B is 0x30, and Q, at index 16, is 0x10. Reordering the table would pair
    // letters with the wrong places.
    const unsigned letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                  0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) p.push_back({SDL_Scancode(SDL_SCANCODE_A + i), letters[i], false});
    // F1 to F10 run without a gap from 0x3B to 0x44. F11 and F12 do not continue that run (0x57
    // and 0x58), so they stand in the list above.
    for (int i = 0; i < 10; ++i) p.push_back({SDL_Scancode(SDL_SCANCODE_F1 + i), 0x3Bu + unsigned(i), false});
    return p;
}

// One modifier state written in both key maps' own bits. The two masks of a row must describe the
// same state, or the comparison fails though both maps are right.
struct Mods {
    const char* name;
    uint16_t sdl;
    unsigned win;
};

// The combined rows matter because Shift undoes a lock: with Caps Lock it gives small letters
// again, and with Num Lock it turns the keypad back to cursor keys.
constexpr Mods kMods[] = {
    {"none", KMOD_NONE, 0},
    {"Shift", KMOD_LSHIFT, w::kShift},
    {"Caps Lock", KMOD_CAPS, w::kCapsLock},
    {"Caps Lock and Shift", KMOD_CAPS | KMOD_LSHIFT, w::kCapsLock | w::kShift},
    {"Num Lock", KMOD_NUM, w::kNumLock},
    {"Num Lock and Shift", KMOD_NUM | KMOD_LSHIFT, w::kNumLock | w::kShift},
    {"Ctrl", KMOD_LCTRL, w::kCtrl},
    {"Alt", KMOD_LALT, w::kLeftAlt},
    {"Ctrl and Alt", KMOD_LCTRL | KMOD_LALT, w::kCtrl | w::kLeftAlt},
};

// The expected code is computed by the SDL map and not written here; the SDL key map's own test
// holds the literal values. For example, scan code 0x1E with Shift must equal SDL's A with left
// Shift, which is 0x1E41.
TEST(Win32KeyMap, EveryPlaceGivesTheDesktopWindowsCodeWithEveryModifier) {
    for (const Place& p : places())
        for (const Mods& m : kMods) {
            // One check serves every pair of place and modifier, so a failure needs the key and
            // the modifier named.
            SCOPED_TRACE(std::string(SDL_GetScancodeName(p.sc)) + " with " + m.name);
            EXPECT_EQ(w::key_code(p.scan, p.extended, m.win), pc::sdl::bios_code(p.sc, m.sdl));
        }
}

// A key message, then the character units Windows makes of it (none for -1).
struct Event {
    unsigned scan;
    bool extended;
    unsigned mods;
    // UTF-16 units, so a character beyond 0xFFFF takes two entries. Left empty when the press
    // makes no character, as for a dead key or an arrow.
    std::vector<uint16_t> units;
};

struct TypingCase {
    const char* what;
    std::vector<Event> events;
    // All codes the whole sequence must yield, in order; empty when nothing may be typed.
    std::vector<uint16_t> codes;
};

// In a code made from a character, the high byte is the key's place and the low byte the character
// in the PC's set: z at place 0x15 gives 0x157A, and 0xE9 at place 0x12 becomes 0x82, so 0x1282. A
// key unknown to the map has a high byte of 0, as in 0x0081.
const TypingCase kTyping[] = {
    {"a letter", {{0x1E, false, 0, {'a'}}}, {0x1E61}},
    {"the key marked Z on a German layout types z at Y's place", {{0x15, false, 0, {'z'}}}, {0x157A}},
    {"Ctrl+C's character 3 is not typed again", {{0x2E, false, w::kCtrl, {3}}}, {0x2E03}},
    {"Ctrl+Break's character is not typed either", {{0x46, true, w::kCtrl, {3}}}, {0x2E03}},
    {"Enter's carriage return comes once", {{0x1C, false, 0, {13}}}, {0x1C0D}},
    {"Alt and a letter gives the scan code alone", {{0x2D, false, w::kLeftAlt, {'x'}}}, {0x2D00}},
    {"AltGr types the third level: @ on a German Q", {{0x10, false, w::kAltGr, {'@'}}}, {0x1040}},
    {"a character the PC lacks types nothing", {{0x12, false, w::kAltGr, {0x20AC}}}, {}},
    {"a dead key, then its composed character on the next key",
     {{0x0D, false, 0, {}}, {0x12, false, 0, {0xE9}}}, {0x1282}},
    {"a surrogate pair types nothing", {{0x1E, false, 0, {0xD83D, 0xDE00}}}, {}},
    {"a key unknown here types its character", {{0x73, false, 0, {0xFC}}}, {0x0081}},
    {"the keypad's 5 with Num Lock types its digit with its scan code",
     {{0x4C, false, w::kNumLock, {'5'}}}, {0x4C35}},
    {"an arrow gives its code at once, with no character", {{0x48, true, w::kNumLock, {}}}, {0x4800}},
};

TEST(Win32Typing, CharactersComeFromTheLayoutScanCodesFromThePlace) {
    for (const TypingCase& c : kTyping) {
        SCOPED_TRACE(c.what);
        // A new object for each case, because it carries the last press over to the characters
        // that follow, and a leftover press could colour the next case.
        w::Typing t;
        std::vector<uint16_t> got;
        for (const Event& e : c.events) {
            // The press must come before its characters: typed() is given no scan code and can
            // only take it from what key_down() kept.
            t.key_down(e.scan, e.extended, e.mods, got);
            // Units go in one at a time, so the halves of a surrogate pair arrive in separate
            // calls and neither may add a code.
            for (uint16_t u : e.units) t.typed(u, got);
        }
        // Both calls append to the same list, so a character typed twice, a lost one or a wrong
        // order all show up here.
        EXPECT_EQ(got, c.codes);
    }
}

}  // namespace
