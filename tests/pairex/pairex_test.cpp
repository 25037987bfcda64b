// pairex, byte for byte, on small handmade games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <string>

#include "pairex/pairex.h"
#include "support/game_fixture.h"

namespace {

const std::string kGold = "\r\n\r\n\r\n                             GOLDEN TRADE PAIRS\r\n\r\n";
const std::string kSilver = "\r\n\r\n\r\n                             SILVER TRADE PAIRS\r\n\r\n";

std::string run_pairex(int* status = nullptr) {
    std::string out, err;
    int s = pairex::run(out, err);
    if (status) *status = s;
    EXPECT_EQ(err, "");
    return out;
}

// A port of class cls in sector n, with these warps.
void ported(fixture::Game& g, int n, int cls, std::vector<int> warps) {
    g.sector(n, std::move(warps)).port = g.add_port(cls);
}

TEST(Pairex, FourPairsFillALine) {
    fixture::TempDir dir;
    fixture::Game g;
    ported(g, 1, 1, {2});
    ported(g, 2, 2, {1});
    ported(g, 3, 2, {4});
    ported(g, 4, 5, {});
    ported(g, 5, 5, {6});
    ported(g, 6, 4, {5});
    ported(g, 7, 4, {8});
    ported(g, 8, 1, {7});
    g.write();
    g.write_gamename();
    std::string want = kGold +
                       "   1 O &    2 E   :    3 O &    4 E   :    5 E &    6 O   :    7 O &    8 E   : \r\n"
                       "\r\n" +
                       kSilver + "\r\n";
    EXPECT_EQ(run_pairex(), want);
}

TEST(Pairex, PairsAreWrittenOnceFromTheLowerSectorAndItsFirstPartner) {
    fixture::TempDir dir;
    fixture::Game g;
    ported(g, 12, 1, {345});          // the example: 12 O & 345 E
    ported(g, 345, 2, {12});          // the same pair seen from above
    ported(g, 20, 1, {30});           // one-way up: a pair
    ported(g, 30, 2, {});
    ported(g, 50, 2, {40});           // one-way down: never a pair
    ported(g, 40, 1, {});
    ported(g, 60, 1, {61, 70, 62});   // 61 has no port; 70 is the first partner
    g.sector(61, {60});
    ported(g, 62, 2, {});
    ported(g, 70, 4, {});
    ported(g, 80, 4, {75, 90});       // first partner lower: no entry of its own
    ported(g, 75, 5, {});
    ported(g, 90, 5, {});
    ported(g, 100, 3, {101, 102});    // silver: class 3 is F, its partner E
    ported(g, 101, 1, {});
    ported(g, 102, 6, {});
    ported(g, 110, 6, {111});         // silver from class 6: E and F
    ported(g, 111, 4, {});
    ported(g, 120, 0, {121});         // class 0 forms nothing
    ported(g, 121, 1, {});
    ported(g, 130, 3, {131, 132, 133, 134, 135, 136});  // the partner is the sixth warp
    for (int s = 131; s <= 135; ++s) g.sector(s, {130});
    ported(g, 136, 1, {});
    g.write();
    g.write_gamename();
    std::string want = kGold +
                       "  12 O &  345 E   :   20 O &   30 E   :   60 O &   70 E   : \r\n" + kSilver +
                       " 100 F &  101 E   :  110 E &  111 F   :  130 F &  136 E   : \r\n";
    EXPECT_EQ(run_pairex(), want);
}

TEST(Pairex, FivePairsTakeASecondLine) {
    fixture::TempDir dir;
    fixture::Game g;
    for (int i = 0; i < 5; ++i) {
        ported(g, 2 * i + 1, 1, {2 * i + 2});
        ported(g, 2 * i + 2, 3, {});
    }
    g.write();
    g.write_gamename();
    std::string want = kGold + "\r\n" + kSilver +
                       "   1 F &    2 E   :    3 F &    4 E   :    5 F &    6 E   :    7 F &    8 E   : \r\n"
                       "   9 F &   10 E   : \r\n";
    EXPECT_EQ(run_pairex(), want);
}

TEST(Pairex, PortsPastTheTableOrTheReadLimitCountAsClassZero) {
    fixture::TempDir dir;
    fixture::Game g;
    for (int k = 1; k <= 405; ++k) g.add_port(2);
    g.ports[0].cls = 1;  // port 1
    g.sector(1, {2, 3, 4, 5}).port = 1;
    g.sector(2, {}).port = 400;        // not read
    g.sector(3, {}).port = 30000;      // past every table
    g.sector(4, {}).port = -7;
    g.sector(5, {}).port = 399;        // the last one read
    // Warps that name no sector are passed over.
    g.sector(6, {-5, 0}).port = 1;
    g.write();
    g.write_gamename();
    EXPECT_EQ(run_pairex(), kGold + "   1 O &    5 E   : \r\n" + kSilver + "\r\n");
}

TEST(Pairex, PortsBehindTheFilesCountAreNotRead) {
    fixture::TempDir dir;
    fixture::Game g;
    ported(g, 1, 1, {2});
    ported(g, 2, 2, {});  // its record lies inside the file, behind the count
    g.port_count = 1;
    g.write();
    g.write_gamename();
    EXPECT_EQ(run_pairex(), kGold + "\r\n" + kSilver + "\r\n");
    g.port_count = 2;
    g.write();
    EXPECT_EQ(run_pairex(), kGold + "   1 O &    2 E   : \r\n" + kSilver + "\r\n");
}

TEST(Pairex, EverySectorWithAPortFitsTheTable) {
    fixture::TempDir dir;
    fixture::Game g;
    int p1 = g.add_port(1), p2 = g.add_port(2);
    for (int n = 1; n <= 1000; ++n) g.sector(n, {n == 999 ? 1000 : 0}).port = n >= 999 ? (n == 999 ? p1 : p2) : p1;
    g.write();
    g.write_gamename();
    EXPECT_EQ(run_pairex(), kGold + " 999 O & 1000 E   : \r\n" + kSilver + "\r\n");
}

// Partners are looked up by sector number; the lookup must find what a scan
// of the table from its first entry finds: the first entry of a number,
// nothing behind an entry that ends the table, nothing for a number that is
// no sector, and nothing left over from the table of an earlier run.
TEST(Pairex, PartnerLookupFindsWhatAScanOfTheTableFinds) {
    fixture::TempDir dir;
    fixture::Game g;
    ported(g, 1, 1, {});
    g.add_port(2);  // port 2, class 2
    g.write();
    g.write_gamename();
    run_pairex();
    ASSERT_EQ(pairex::Count, 1);
    auto add = [](int sector, int port) {
        game::sec r{};
        r.Ports[0] = int16_t(port);
        pairex::add_sector(r, sector);
    };
    add(7, 2);  // class 2, a golden partner of class 1
    add(7, 1);  // the same number again: never looked at
    auto warps = [](std::initializer_list<int> w) {
        int16_t* out = pairex::Sectors[0].Warp_to;
        std::fill(out, out + 6, int16_t(0));
        std::copy(w.begin(), w.end(), out);
    };
    warps({7});
    EXPECT_EQ(pairex::gold_trade(0), 7);
    EXPECT_EQ(pairex::silver_trade(0), 0);
    add(0, 2);  // ends the table for every scan
    add(9, 2);
    warps({9, -7, 1007, 0});
    EXPECT_EQ(pairex::gold_trade(0), 0);
    warps({-7, 1007, 9, 7});
    EXPECT_EQ(pairex::gold_trade(0), 7);

    // Another game: 1 warps to 7, which has no port now; the entry where 7
    // stood before is 3's, a class that would pair with 1.
    fixture::Game h;
    ported(h, 1, 1, {7});
    ported(h, 3, 2, {});
    h.sector(7, {1});
    h.write();
    EXPECT_EQ(run_pairex(), kGold + "\r\n" + kSilver + "\r\n");
}

TEST(Pairex, MissingFilesAreReported) {
    fixture::TempDir dir;
    fixture::Game g;
    g.name = "solo";
    g.write();
    g.write_gamename();
    std::remove("solo.sec");
    std::string out, err;
    EXPECT_EQ(pairex::run(out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "pairex: cannot open solo.sec\n");
}

// A Gamename that names no usable game lists nothing, not even the game
// whose files have an empty name.
TEST(Pairex, GamenameNamesEightCharactersAtMostAndNothingElseIsListed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty and "missing": no Gamename at all
        bool missing;
        int status;
        const char* err;
    } cases[] = {
        {"eight", {'e', 'i', 'g', 'h', 't', 'c', 'h', 'r'}, false, 0, ""},
        {"eight then more", {'e', 'i', 'g', 'h', 't', 'c', 'h', 'r', 'x', 0}, false, 0, ""},
        {"missing", {}, true, 1, "pairex: cannot open Gamename\n"},
        {"empty file", {}, false, 1, "pairex: Gamename names no game\n"},
        {"zero first", {0, 'e', 'i', 'g', 'h', 't', 0, 0}, false, 1, "pairex: Gamename names no game\n"},
        {"separator", {'a', '/', 'b', 0, 0, 0, 0, 0}, false, 1, "pairex: refused game name \"a/b\"\n"},
        {"dot", {'e', 'i', 'g', 'h', 't', '.', 'c', 'h'}, false, 1,
         "pairex: refused game name \"eight.ch\"\n"},
        {"control", {'a', '\r', '\\', 0}, false, 1, "pairex: refused game name \"a\\x0d\\x5c\"\n"},
    };
    for (const Case& c : cases) {
        fixture::TempDir dir;
        fixture::Game g, nameless;
        g.name = "eightchr";
        ported(g, 1, 1, {2});
        ported(g, 2, 2, {});
        g.write();
        nameless.name = "";
        ported(nameless, 3, 1, {4});
        ported(nameless, 4, 2, {});
        nameless.write();
        if (!c.missing) fixture::write_file("Gamename", c.bytes);
        std::string out, err;
        EXPECT_EQ(pairex::run(out, err), c.status) << c.what;
        EXPECT_EQ(err, c.err) << c.what;
        EXPECT_EQ(out, c.status ? "" : kGold + "   1 O &    2 E   : \r\n" + kSilver + "\r\n") << c.what;
    }
}

// The program itself, found by any case of the names, writes CR LF.
TEST(Pairex, TheProgramWritesTheListsToStandardOutput) {
    const char* bin = std::getenv("NAVIK_BIN");
    ASSERT_NE(bin, nullptr);
    fixture::TempDir dir;
    fixture::Game g;
    g.name = "Mixed";
    ported(g, 1, 1, {2});
    ported(g, 2, 2, {});
    g.write();
    fixture::write_file("GAMENAME", {'m', 'i', 'x', 'e', 'd', 0, 0, 0});
    std::string cmd = std::string(bin) + "/pairex > out.txt 2> err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    auto out = fixture::read_file("out.txt");
    EXPECT_EQ(std::string(out.begin(), out.end()), kGold + "   1 O &    2 E   : \r\n" + kSilver + "\r\n");
    EXPECT_TRUE(fixture::read_file("err.txt").empty());

    std::remove("mixed.prt");
    std::remove("Mixed.prt");
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fixture::read_file("err.txt").empty());
}

}  // namespace
