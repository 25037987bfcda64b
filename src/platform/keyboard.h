// The BIOS keyboard: a queue of 16-bit key codes, scan code (set 1) in the
// high byte and character in the low byte.
#pragma once
#include <cstdint>

namespace pc {

namespace key {
constexpr uint16_t Enter = 0x1C0D, Escape = 0x011B, Backspace = 0x0E08, Tab = 0x0F09;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
}  // namespace key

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

}  // namespace pc
