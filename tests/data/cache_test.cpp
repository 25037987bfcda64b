// The sector cache over an open sector file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "data/cache.h"
#include "data/startup.h"
#include "platform/dosfile.h"
#include "support/game_fixture.h"

namespace {

// Fills the global table Sectors through find_sector and checks the index it answers, or 9999 when
// a sector gets no entry. Each test describes a game, has open() write it and point the global
// Data at its .sec file, then asks for sectors by number and looks at the entries and Count. Data
// and the table outlive a test, so both open() and TearDown() reset them.
class Cache : public ::testing::Test {
protected:
    void open(const fixture::Game& g) {
        g.write();
        navik::reset_program_state();
        navik::Data = pc::dos_fopen((g.name + ".sec").c_str(), "rb");
        ASSERT_NE(navik::Data, nullptr);
    }
    // Also runs after a failed ASSERT in open(), when Data may still be null.
    void TearDown() override {
        if (navik::Data) pc::dos_fclose(navik::Data);
        navik::Data = nullptr;
        navik::reset_program_state();
    }
    fixture::TempDir dir_;
};

TEST_F(Cache, AHitReadsNothingAndUnexploredSectorsAreNeverStored) {
    fixture::Game g;
    g.sector(10, {11, 12}).area = "Ten";
    g.sector(11, {10}).port = 3;
    g.sectors[12].port = 4;  // filled but unexplored: no warps
    open(g);

    // Entries are numbered in order of first request, not by sector: 11 gets 0, 10 gets 1.
    EXPECT_EQ(navik::find_sector(11), 0);
    EXPECT_EQ(navik::find_sector(10), 1);
    EXPECT_EQ(navik::Sectors[1].Sector_no, 10);
    EXPECT_STREQ(navik::Sectors[1].Area, "Ten");
    EXPECT_EQ(navik::Sectors[1].Warp_to[1], 12);
    EXPECT_EQ(navik::Sectors[0].Ports[0], 3);

    // Without the file, cached sectors are still found.
    pc::DosFile* f = navik::Data;
    navik::Data = nullptr;
    EXPECT_EQ(navik::find_sector(10), 1);
    EXPECT_EQ(navik::find_sector(11), 0);
    navik::Data = f;

    // Sector 12 is asked twice, so an entry left by the first miss would show.
    for (int n : {12, 12, 13, 0, -1, 1001, 9999, 1000}) {
        EXPECT_EQ(navik::find_sector(n), 9999) << n;
        EXPECT_EQ(navik::Count, 2) << n;
    }

    navik::empty_cache();
    EXPECT_EQ(navik::Count, 0);
    EXPECT_EQ(navik::Sectors[1].Sector_no, 0);
    EXPECT_STREQ(navik::Sectors[1].Area, "");
    EXPECT_EQ(navik::Sectors[1].Warp_to[0], 0);
    EXPECT_EQ(navik::find_sector(10), 0);
}

TEST_F(Cache, AFullCacheStillFindsItsOwnSectors) {
    fixture::Game g;
    // Ten sectors more than the 300 entries, so 301 is explored and only the full table refuses
    // it.
    for (int n = 1; n <= 310; ++n) g.sector(n, {n + 1});
    open(g);
    for (int n = 1; n <= 300; ++n) ASSERT_EQ(navik::find_sector(n), n - 1);
    EXPECT_EQ(navik::Count, 300);
    EXPECT_EQ(navik::find_sector(301), 9999);
    EXPECT_EQ(navik::find_sector(150), 149);
    EXPECT_EQ(navik::find_sector(300), 299);
    EXPECT_EQ(navik::Count, 300);
}

TEST_F(Cache, NumbersThatIndexNothingNeverEnterAnEntry) {
    fixture::Game g;
    // Only 6 and 7 are kept, and they close up into slots 0 and 1.
    g.sector(5, {-3, 2000, 6, 32767, 7});
    g.sectors[5].notes = {-1, 4, 0, 9};
    g.sectors[5].port = -2;
    g.sectors[5].planet = -8;
    g.sector(8, {-1});  // known by its first warp, but no usable target
    open(g);

    int i = navik::find_sector(5);
    ASSERT_EQ(i, 0);
    const navik::sec_entry& e = navik::Sectors[i];
    EXPECT_EQ(e.Warp_to[0], 6);
    EXPECT_EQ(e.Warp_to[1], 7);
    EXPECT_EQ(e.Warp_to[2], 0);
    EXPECT_EQ(e.Notes[0], 4);
    EXPECT_EQ(e.Notes[1], 0);  // the list ends at its first 0
    EXPECT_EQ(e.Ports[0], 0);
    EXPECT_EQ(e.Planets[0], 0);
    EXPECT_EQ(navik::find_sector(8), 1);
    EXPECT_EQ(navik::Sectors[1].Warp_to[0], 0);
}

// Sector 63's record (bytes 4095 to 4159) straddles the file's first 4 KiB:
// rewritten in place after a pass has read sector 62, it enters the cache as
// the old record or the new one, never as the old first byte and the new rest.
TEST_F(Cache, ARecordRewrittenDuringAPassEntersAsOneVersion) {
    fixture::Game g;
    g.sector(62, {63});
    g.sector(63, {62}).area = "Old";
    open(g);
    const pc::dos_read_pass pass;
    ASSERT_EQ(navik::find_sector(62), 0);

    game::sec r{};
    std::snprintf(r.Area, sizeof r.Area, "%s", "New");
    r.Warp_to[0] = 64;
    r.Warp_to[1] = 65;
    uint8_t bytes[game::kSecBytes];
    game::encode_sec(r, bytes);
    ASSERT_LT(game::sector_offset(63), 4096);
    ASSERT_GT(game::sector_offset(64), 4096);
    FILE* f = std::fopen("tst.sec", "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, game::sector_offset(63), SEEK_SET);
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);

    const int i = navik::find_sector(63);
    ASSERT_EQ(i, 1);
    const navik::sec_entry& e = navik::Sectors[i];
    const bool old_one = std::strcmp(e.Area, "Old") == 0 && e.Warp_to[0] == 62 && e.Warp_to[1] == 0;
    const bool new_one = std::strcmp(e.Area, "New") == 0 && e.Warp_to[0] == 64 && e.Warp_to[1] == 65;
    EXPECT_TRUE(old_one || new_one) << "area \"" << e.Area << "\", warps " << e.Warp_to[0] << ' ' << e.Warp_to[1];
}

}  // namespace
