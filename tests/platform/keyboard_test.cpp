// The BIOS keyboard: codes for typed characters, and the queue's peek, read
// and getch behaviour.
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

// Checks the 16-bit key codes, scan code in the high byte and character in the low, and the queue
// that carries them from key_push to its readers. bios_key_peek shows the oldest code and leaves
// it there, while bios_key_read, getch_noecho and key_pop take it out. The queue outlives a single
// test, so the KeyQueue fixture empties it before and after each one.
TEST(KeyCodeForChar, UsLayoutTable) {
    struct Case {
        char c;
        // Characters on the same key share the high byte: 'a' is 0x1E61 and 'A' is 0x1E41. A
        // character with no key gives 0.
        uint16_t code;
    } cases[] = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'Q', 0x1051}, {'m', 0x326D},
        {'1', 0x0231}, {'!', 0x0221}, {'0', 0x0B30}, {')', 0x0B29}, {'9', 0x0A39},
        {'-', 0x0C2D}, {'_', 0x0C5F}, {'=', 0x0D3D}, {'+', 0x0D2B}, {'[', 0x1A5B},
        {'}', 0x1B7D}, {';', 0x273B}, {':', 0x273A}, {'\'', 0x2827}, {'"', 0x2822},
        {'`', 0x2960}, {'~', 0x297E}, {'\\', 0x2B5C}, {'|', 0x2B7C}, {',', 0x332C},
        {'<', 0x333C}, {'.', 0x342E}, {'>', 0x343E}, {'/', 0x352F}, {'?', 0x353F},
        {' ', 0x3920}, {'@', 0x0340}, {'^', 0x075E}, {'*', 0x092A},
        {'\r', 0x1C0D}, {'\b', 0x0E08}, {'\t', 0x0F09}, {'\x1b', 0x011B},
        {'\x01', 0}, {'\x7f', 0}, {'\0', 0}, {static_cast<char>(0xE9), 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(pc::key_code_for_char(k.c), k.code) << "char " << int(static_cast<unsigned char>(k.c));
}

TEST(KeyCodeForChar, EveryPrintableCharacterHasACodeCarryingIt) {
    // Stops short of 0x7F, which has no key and gives 0 in the table above.
    for (int c = 0x20; c < 0x7F; ++c) {
        uint16_t code = pc::key_code_for_char(static_cast<char>(c));
        EXPECT_EQ(code & 0xFF, c);
        EXPECT_NE(code >> 8, 0) << "char " << c;
    }
}

class KeyQueue : public ::testing::Test {
protected:
    void SetUp() override { pc::key_reset(); }
    void TearDown() override { pc::key_reset(); }
};

TEST_F(KeyQueue, PeekLeavesTheKeyAndReadTakesThemInOrder) {
    EXPECT_EQ(pc::bios_key_peek(), 0);
    pc::key_push(pc::key::Up);
    pc::key_push(0x1E61);
    EXPECT_EQ(pc::bios_key_peek(), pc::key::Up);
    EXPECT_EQ(pc::bios_key_peek(), pc::key::Up);
    EXPECT_EQ(pc::bios_key_read(), pc::key::Up);
    EXPECT_EQ(pc::bios_key_peek(), 0x1E61);
    EXPECT_EQ(pc::bios_key_read(), 0x1E61);
    EXPECT_TRUE(pc::key_queue_empty());
    EXPECT_EQ(pc::bios_key_peek(), 0);
}

TEST_F(KeyQueue, GetchGivesCharactersAndZeroForAWholeExtendedKey) {
    pc::key_push(pc::key::Left);    // extended: no character
    pc::key_push(0x1E61);           // 'a'
    // The low byte is 0xE0 rather than 0, yet getch_noecho must answer 0 here too, not 0xE0.
    pc::key_push(0x48E0);           // grey Up of the enhanced keyboard
    pc::key_push(pc::key::Escape);
    EXPECT_EQ(pc::getch_noecho(), 0);
    EXPECT_EQ(pc::getch_noecho(), 'a');  // the extended key left nothing behind
    EXPECT_EQ(pc::getch_noecho(), 0);
    EXPECT_EQ(pc::getch_noecho(), 27);
    EXPECT_TRUE(pc::key_queue_empty());
}

TEST_F(KeyQueue, IsBoundedAndDropsWhatDoesNotFit) {
    // Codes run from 0x1E01 to 0x1F00 and then repeat, so none is 0 and a refused push can only
    // mean a full queue.
    for (int i = 0; i < 1000; ++i) pc::key_push(static_cast<uint16_t>(0x1E00 + (i & 0xFF) + 1));
    int n = 0;
    uint16_t code, first = 0;
    while (pc::key_pop(code)) {
        if (n == 0) first = code;
        ++n;
    }
    // The exact capacity is left open; fewer than 1000 proves that some pushes were dropped.
    EXPECT_GE(n, 15);
    EXPECT_LT(n, 1000);
    EXPECT_EQ(first, 0x1E01);  // the oldest key stays, later ones are dropped
    pc::key_push(0);           // a zero code is no key
    EXPECT_TRUE(pc::key_queue_empty());
}

}  // namespace
