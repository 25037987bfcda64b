// The marks file read back field by field: every value bounded before it
// names a sector, and what the writer writes read back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/marks.h"
#include "data/records.h"
#include "support/temp_dir.h"

namespace {

// Builds raw mark records by hand and checks how they decode, then sends a table through the
// writer and reader and compares. A record here is a 16-bit sector number, 16-bit flags at byte 2
// and text from byte 4. Text is cut at 40 bytes and the rest stays zero, so a 40-character text
// leaves no terminator within those bytes.
std::vector<uint8_t> record(int sector, int flags, const std::string& text) {
    std::vector<uint8_t> r(game::kMarkBytes, 0);
    game::put_i16(r.data(), int16_t(sector));
    game::put_i16(r.data() + 2, int16_t(flags));
    std::memcpy(r.data() + 4, text.data(), std::min(text.size(), size_t(40)));
    return r;
}

TEST(Marks, RecordsAreBoundedBeforeTheyNameASector) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> records;
        int extra_bytes;  // a part record after them
        // For a number out of range this is the nearest valid sector, 1000 for 1001 and 1 for -5,
        // so a reader that clamped instead of dropping the record would fail.
        int sector;       // looked at afterwards
        uint16_t flags;
        const char* text;
    } cases[] = {
        {"a plain record", {record(12, 1, "fig")}, 0, 12, 1, "fig"},
        {"sector 0", {record(0, 1, "x")}, 0, 0, 0, ""},
        {"sector 1001", {record(1001, 1, "x")}, 0, 1000, 0, ""},
        {"a negative sector", {record(-5, 1, "x")}, 0, 1, 0, ""},
        {"the first of two records for one sector", {record(7, 2, "a"), record(7, 4, "b")}, 0, 7, 2, "a"},
        {"unknown flags dropped", {record(9, 0x7FF1, "")}, 0, 9, 1, ""},
        {"forty characters without a zero", {record(3, 0, std::string(40, 'z'))}, 0, 3, 0,
         "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
        {"a part record ignored", {record(5, 8, "")}, 20, 5, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (const auto& r : c.records) bytes.insert(bytes.end(), r.begin(), r.end());
        // The first 20 bytes already hold the sector, flags and text of a mark for sector 6, so
        // only the short length can rule it out.
        if (c.extra_bytes) {
            const auto part = record(6, 1, "part");
            bytes.insert(bytes.end(), part.begin(), part.begin() + c.extra_bytes);
        }
        game::MarkTable t;
        game::decode_marks(bytes.data(), bytes.size(), t);
        EXPECT_EQ(t[size_t(c.sector)].flags, c.flags);
        EXPECT_STREQ(t[size_t(c.sector)].text, c.text);
        EXPECT_TRUE(t[0].empty());
        // No whole record names sector 6, so a mark here could come only from the part record.
        EXPECT_TRUE(t[6].empty());
    }
}

TEST(Marks, WrittenWholeAndReadBackInSectorOrder) {
    scratch::TempDir dir;
    game::MarkTable t{};
    // Flags without text are enough for a record. The higher sector is set first, yet must be
    // written second.
    t[900].flags = game::kMarkBase;
    t[2].flags = game::kMarkAvoid | game::kMarkHome;
    std::snprintf(t[2].text, sizeof t[2].text, "%s", "home port");
    ASSERT_TRUE(game::write_marks("tst", t));
    const std::vector<uint8_t> b = game::encode_marks(t);
    // Only the two marked sectors take up space; empty entries are not written.
    ASSERT_EQ(b.size(), size_t(2 * game::kMarkBytes));
    EXPECT_EQ(game::get_i16(b.data()), 2);
    EXPECT_EQ(game::get_i16(b.data() + game::kMarkBytes), 900);
    game::MarkTable back;
    ASSERT_TRUE(game::read_marks("tst", back));
    // Going through every sector also shows that unmarked ones come back empty.
    for (int s = 1; s <= game::kMaxSector; ++s) {
        EXPECT_EQ(back[size_t(s)].flags, t[size_t(s)].flags) << s;
        EXPECT_STREQ(back[size_t(s)].text, t[size_t(s)].text) << s;
    }
    EXPECT_EQ(game::mark_words(back[2].flags), "avoid, home");
    // A refused name reads nothing and writes nothing.
    EXPECT_FALSE(game::write_marks("../x", t));
    EXPECT_FALSE(game::read_marks("a/b", back));
}

}  // namespace
