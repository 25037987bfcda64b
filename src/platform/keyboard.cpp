// The BIOS keyboard buffer. Backends push codes; programs peek, read and
// getch. The real buffer holds 15 keys; ours is larger so that a burst of
// scripted or pasted text is not lost, but still bounded.
#include "platform/keyboard.h"

#include <cstddef>

#include "platform/backend.h"
#include "platform/cp437.h"

namespace pc {
namespace {

constexpr size_t kQueueSize = 256;
uint16_t queue[kQueueSize];
size_t head = 0;   // next to read
size_t count = 0;

uint16_t pop() {
    uint16_t c = queue[head];
    head = (head + 1) % kQueueSize;
    --count;
    return c;
}

}  // namespace

void key_push(uint16_t code) {
    if (code == 0 || count == kQueueSize) return;  // a full buffer drops keys
    queue[(head + count) % kQueueSize] = code;
    ++count;
}

bool key_pop(uint16_t& code) {
    if (count == 0) return false;
    code = pop();
    return true;
}

bool key_queue_empty() { return count == 0; }

void key_reset() {
    head = 0;
    count = 0;
}

uint16_t bios_key_peek() {
    backend().poll();
    return count ? queue[head] : 0;
}

uint16_t bios_key_read() {
    if (count == 0) {
        backend().poll();
        while (count == 0) backend().wait_input();
    }
    return pop();
}

int getch_noecho() {
    uint16_t code = bios_key_read();
    uint8_t ch = static_cast<uint8_t>(code & 0xFF);
    // Extended keys (arrows, function keys) carry no character; 0xE0 marks
    // the grey keys of the enhanced keyboard.
    if (ch == 0xE0 && (code >> 8) != 0) return 0;
    return ch;
}

uint16_t key_code_for_char(char c) {
    // Set 1 scan codes of the US layout, for the unshifted and shifted
    // character of each key.
    struct KeyCap {
        uint8_t scan;
        char plain, shifted;
    };
    static const KeyCap caps[] = {
        {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
        {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
        {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
        {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},
        {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
        {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
        {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
        {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},
        {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
        {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
        {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
        {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
    };
    switch (c) {
    case '\r':
    case '\n': return key::Enter;
    case '\t': return key::Tab;
    case '\b': return key::Backspace;
    case 0x1B: return key::Escape;
    default: break;
    }
    for (const KeyCap& k : caps) {
        if (k.plain == c || k.shifted == c)
            return static_cast<uint16_t>(k.scan << 8 | static_cast<uint8_t>(c));
    }
    return 0;
}

uint16_t typed_key_code(uint32_t cp, uint8_t scan) {
    int c = cp437_printable(cp);
    if (c < 0) return 0;
    if (scan == 0) scan = static_cast<uint8_t>(key_code_for_char(static_cast<char>(c)) >> 8);
    return static_cast<uint16_t>(scan << 8 | c);
}

}  // namespace pc
