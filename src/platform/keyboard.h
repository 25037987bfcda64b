// The BIOS keyboard: a queue of 16-bit key codes, scan code (set 1) in the
// high byte and character in the low byte.
#pragma once
#include <cstdint>

namespace pc {

namespace key {
constexpr uint16_t Enter = 0x1C0D, Escape = 0x011B, Backspace = 0x0E08, Tab = 0x0F09;
constexpr uint16_t Space = 0x3920;
// Ctrl+C. Ctrl+Break gives it too: the BIOS puts 0000h in its buffer for
// Ctrl+Break, which DOS's line input takes as Ctrl+C, and a 0 is no key in
// ours.
constexpr uint16_t CtrlC = 0x2E03;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200, Del = 0x5300;
// F1 to F10 have scan codes 0x3B to 0x44 in order, and no character.
constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00;
constexpr uint16_t F6 = 0x4000, F7 = 0x4100, F8 = 0x4200, F9 = 0x4300, F10 = 0x4400;
// The keypad with Num Lock on: the digit or point, with the keypad's scan code.
constexpr uint16_t Kp0 = 0x5230, Kp1 = 0x4F31, Kp2 = 0x5032, Kp3 = 0x5133, Kp4 = 0x4B34;
constexpr uint16_t Kp5 = 0x4C35, Kp6 = 0x4D36, Kp7 = 0x4737, Kp8 = 0x4838, Kp9 = 0x4939;
constexpr uint16_t KpPoint = 0x532E;
}  // namespace key

// A keypad key: what it types (its label), its code with Num Lock on, and
// with Num Lock off the cursor key it doubles as (0 for 5, which gives none).
struct KeypadKey {
    char label;
    uint16_t digit;
    uint16_t move;
};
inline constexpr KeypadKey kKeypad[] = {
    {'7', key::Kp7, key::Home}, {'8', key::Kp8, key::Up},    {'9', key::Kp9, key::PgUp},
    {'4', key::Kp4, key::Left}, {'5', key::Kp5, 0},          {'6', key::Kp6, key::Right},
    {'1', key::Kp1, key::End},  {'2', key::Kp2, key::Down},  {'3', key::Kp3, key::PgDn},
    {'0', key::Kp0, key::Ins},  {'.', key::KpPoint, key::Del},
};
// The keypad key with this label, or null.
constexpr const KeypadKey* keypad_key(char label) {
    for (const KeypadKey& k : kKeypad)
        if (k.label == label) return &k;
    return nullptr;
}

// Keys that type no character, by the names scripts and tests give them.
struct NamedKey {
    const char* name;
    uint16_t code;
};
inline constexpr NamedKey kNamedKeys[] = {
    {"enter", key::Enter}, {"esc", key::Escape}, {"escape", key::Escape},
    {"backspace", key::Backspace}, {"tab", key::Tab}, {"space", key::Space},
    {"up", key::Up}, {"down", key::Down}, {"left", key::Left}, {"right", key::Right},
    {"home", key::Home}, {"end", key::End}, {"pgup", key::PgUp}, {"pgdn", key::PgDn},
    {"ins", key::Ins}, {"del", key::Del},
    {"f1", key::F1}, {"f2", key::F2}, {"f3", key::F3}, {"f4", key::F4}, {"f5", key::F5},
    {"f6", key::F6}, {"f7", key::F7}, {"f8", key::F8}, {"f9", key::F9}, {"f10", key::F10},
};

uint16_t bios_key_peek();   // the waiting key's code without removing it, 0 when none
uint16_t bios_key_read();   // blocks until a key is there and removes it
int getch_noecho();         // one character without echo; an extended key reads 0

// Machine side: backends push what the user typed.
void key_push(uint16_t code);
bool key_pop(uint16_t& code);   // takes the next code without polling the backend
bool key_queue_empty();
void key_reset();

// The BIOS code of a printable ASCII character typed on a US keyboard
// (letters with or without Shift, digits, punctuation, space); 0 if none.
uint16_t key_code_for_char(char c);

// The code of a character a desktop or browser typed, a Unicode code point,
// on the key with this set 1 scan code (0 when no key is known, then the US
// key that types it is taken, if any); 0 when the PC's character set lacks it.
uint16_t typed_key_code(uint32_t cp, uint8_t scan);

}  // namespace pc
