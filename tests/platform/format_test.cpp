// Reading the number typed at the start of a line.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/format.h"

namespace {

// Runs leading_number over a table of texts and bounds and compares each result with the expected
// value. Blanks and a sign may come before the digits, reading stops at the first character that
// is not a digit, and text with no number at its start, null included, gives 0.
TEST(LeadingNumber, BlanksSignDigitsAndBounds) {
    struct Case {
        const char* text;
        // Both bounds are inclusive: with 1 to 1000, 1000 stays as it is, 1001 becomes 1000 and -3
        // becomes 1.
        int lo, hi;
        int value;
    };
    const Case cases[] = {
        {"12", INT16_MIN, INT16_MAX, 12},
        {"  7", INT16_MIN, INT16_MAX, 7},
        {"\t42", INT16_MIN, INT16_MAX, 42},
        {"+15", INT16_MIN, INT16_MAX, 15},
        {"-15", INT16_MIN, INT16_MAX, -15},
        {"15abc", INT16_MIN, INT16_MAX, 15},
        {"0012", INT16_MIN, INT16_MAX, 12},
        {"", INT16_MIN, INT16_MAX, 0},
        {"abc", INT16_MIN, INT16_MAX, 0},
        {"- 5", INT16_MIN, INT16_MAX, 0},
        {"-", INT16_MIN, INT16_MAX, 0},
        {nullptr, INT16_MIN, INT16_MAX, 0},
        // Outside the bounds: the nearer one, however many digits follow.
        {"99999999", INT16_MIN, INT16_MAX, 32767},
        {"-99999999", INT16_MIN, INT16_MAX, -32768},
        {"32768", INT16_MIN, INT16_MAX, 32767},
        {"-32768", INT16_MIN, INT16_MAX, -32768},
        {"1001", 1, 1000, 1000},
        {"-3", 1, 1000, 1},
        {"1000", 1, 1000, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::leading_number(c.text, c.lo, c.hi), c.value)
            << '"' << (c.text ? c.text : "(null)") << "\" in " << c.lo << " to " << c.hi;
}

}  // namespace
