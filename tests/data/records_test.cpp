// The byte layouts of the game files and their bounded readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/dosfile.h"
#include "support/game_fixture.h"

namespace {

// Checks the game files' records from the bytes up: offsets first, then decoders and encoders on
// buffers in memory, then the readers on files the fixture writes to a temporary directory. The
// reader tests put old values in the output before asking for a record that is not wholly there,
// and expect false and an emptied output, so nothing stale can pass for data. The last tests cover
// the Gamename file, the rule for game names and the pairing of port classes, which the readers do
// not depend on.
TEST(Records, OffsetsOfRecords) {
    // Ports start at 2 + 19n, planets at 2 + 1722n, sectors at 65n and text records at 80n. Notes
    // start at 2 + 160(n + 1), so note 1 lies at 322 and note 30000 at 2 + 160 * 30001 = 4800162.
    struct Case {
        long got, want;
    } cases[] = {
        {game::port_offset(1), 21},   {game::port_offset(2), 40},
        {game::note_offset(1), 322},  {game::note_offset(2), 482},
        {game::sector_offset(1), 65}, {game::sector_offset(1000), 65000},
        {game::note_offset(30000), 4800162},  // needs more than 16 bits
        {game::planet_offset(1), 1724},       {game::planet_offset(2), 3446},
        {game::planet_offset(32767), 56424776},  // needs more than 16 bits
        {game::text_record_offset(2), 160},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Area takes bytes 0 to 16 and 16-bit numbers fill the rest. Element j of an array lies 2j bytes
// after its first: Warp_to[5] at 37 + 10 = 47, Notes[7] at 49 + 14 = 63, the last two of the 65
// bytes.
TEST(Records, SectorFieldsLieAtTheirOffsetsLowByteFirst) {
    uint8_t b[game::kSecBytes] = {};
    std::memcpy(b, "Amber Drift", 11);
    // The two bytes differ, so a swapped byte order would show.
    game::put_i16(b + 17, 0x1234);      // Ports[0]
    game::put_i16(b + 27, 7);           // Planets[0]
    game::put_i16(b + 37, 1000);        // Warp_to[0]
    game::put_i16(b + 47, -2);          // Warp_to[5]
    game::put_i16(b + 49, 300);         // Notes[0]
    game::put_i16(b + 63, 301);         // Notes[7]
    EXPECT_EQ(b[17], 0x34);
    EXPECT_EQ(b[18], 0x12);

    game::sec s;
    game::decode_sec(b, s);
    EXPECT_STREQ(s.Area, "Amber Drift");
    EXPECT_EQ(s.Ports[0], 0x1234);
    EXPECT_EQ(s.Planets[0], 7);
    EXPECT_EQ(s.Warp_to[0], 1000);
    EXPECT_EQ(s.Warp_to[5], -2);
    EXPECT_EQ(s.Notes[0], 300);
    EXPECT_EQ(s.Notes[7], 301);

    // back starts unset and is compared whole, so the encoder has to write every byte, also the
    // zeros of fields not set above.
    uint8_t back[game::kSecBytes];
    game::encode_sec(s, back);
    EXPECT_EQ(0, std::memcmp(b, back, sizeof b));
}

TEST(Records, TextFieldsWithoutAZeroEndAtTheirLastByte) {
    uint8_t b[game::kPortBytes];
    std::memset(b, 'x', sizeof b);
    // Written after the fill: the numbers replace bytes 0 to 3, and the 15 name bytes from 4 on
    // stay 'x'. The decoder gives up the last of them for the closing zero, which leaves 14
    // letters.
    game::put_i16(b, 5);
    game::put_i16(b + 2, -1);
    game::port p;
    game::decode_port(b, p);
    EXPECT_EQ(p.Class, 5);
    EXPECT_EQ(p.Bust, -1);
    EXPECT_EQ(std::strlen(p.Name), 14u);

    uint8_t s[game::kSecBytes];
    std::memset(s, 'y', sizeof s);
    game::sec r;
    game::decode_sec(s, r);
    EXPECT_EQ(std::strlen(r.Area), 16u);
}

// Every encoder writes a text field as held: a field filled to its end goes
// out whole, with no zero (as damaged files hold them); a shorter text is
// followed by zeros up to the field's end, whatever the bytes were before.
// A note keeps its last byte zero.
TEST(Records, EncodersWriteTextFieldsAsHeldAndZeroTheRest) {
    struct Case {
        const char* what;
        size_t record, at, field, kept;  // record size, field offset and size, bytes a full text keeps
        std::function<void(const std::string&, uint8_t*)> encode;
    };
    // Copies no closing zero when the text fills the field, so the struct can hold the
    // unterminated form; a shorter text keeps the zeros set first.
    auto fill = [](char* field, size_t n, const std::string& t) {
        std::memset(field, 0, n);
        std::memcpy(field, t.data(), std::min(t.size(), n));
    };
    const Case cases[] = {
        {"sector area", game::kSecBytes, 0, 17, 17,
         [&](const std::string& t, uint8_t* b) {
             game::sec r{};
             fill(r.Area, sizeof r.Area, t);
             game::encode_sec(r, b);
         }},
        {"port name", game::kPortBytes, 4, 15, 15,
         [&](const std::string& t, uint8_t* b) {
             game::port r{};
             fill(r.Name, sizeof r.Name, t);
             game::encode_port(r, b);
         }},
        {"planet name", game::kPlanetBytes, 2, 40, 40,
         [&](const std::string& t, uint8_t* b) {
             game::planet r{};
             fill(r.Name, sizeof r.Name, t);
             game::encode_planet(r, b);
         }},
        {"planet's last line", game::kPlanetBytes, 42 + 80 * 20, 80, 80,
         [&](const std::string& t, uint8_t* b) {
             // The last line starts at 42 + 80 * 20 = 1642 and ends at 1722, the end of the
             // record, so a full text here must not run over.
             game::planet r{};
             fill(r.Line[20], sizeof r.Line[20], t);
             game::encode_planet(r, b);
         }},
        {"note", game::kNoteBytes, 0, 160, 159, [](const std::string& t, uint8_t* b) { game::encode_note(t, b); }},
        {"text record", game::kTextRecordBytes, 0, 80, 80,
         [](const std::string& t, uint8_t* b) { game::encode_text_record(t, b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0xEE is neither a letter used here nor zero, so a byte the encoder skips is noticed.
        std::vector<uint8_t> b(c.record, 0xEE);
        // Five letters too many. For the struct records fill cuts the text; encode_note and
        // encode_text_record get all of it and must cut it themselves, as the buffer is just one
        // record long.
        c.encode(std::string(c.field + 5, 'w'), b.data());
        for (size_t i = 0; i < c.field; ++i) ASSERT_EQ(b[c.at + i], i < c.kept ? 'w' : 0) << i;

        std::fill(b.begin(), b.end(), 0xEE);
        c.encode("ab", b.data());
        EXPECT_EQ(b[c.at], 'a');
        EXPECT_EQ(b[c.at + 1], 'b');
        for (size_t i = 2; i < c.field; ++i) ASSERT_EQ(b[c.at + i], 0) << i;
    }
}

// The first port read alone (as a redraw reads its golden pairs) is what
// the whole record's reading gives, for a record there, one past the end of
// the file and numbers that name none.
TEST(Records, TheFirstPortReadAloneIsTheRecordsFirstPort) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(1, {2}).port = 5;
    g.sector(2, {1}).port = 300;
    g.sector(3, {1});
    g.sector(999, {1}).port = 9;
    g.sector_records = 1000;  // sector 1000 lies past the end
    g.write();
    pc::DosFile* sec = pc::dos_fopen("tst.sec", "rb");
    ASSERT_TRUE(sec);
    for (int n : {1, 2, 3, 999, 1000, 0, -1, 1001, 32767}) {
        game::sec s;
        const bool whole = game::read_sec(sec, n, s);
        int16_t first = 77;
        EXPECT_EQ(game::read_sec_first_port(sec, n, first), whole) << n;
        EXPECT_EQ(first, s.Ports[0]) << n;
    }
    int16_t first = 0;
    EXPECT_TRUE(game::read_sec_first_port(sec, 2, first));
    EXPECT_EQ(first, 300);  // both bytes of the field
    pc::dos_fclose(sec);
}

TEST(Records, ReadersFindTheirRecordsAndReadMissingOnesAsZero) {
    fixture::TempDir dir;
    fixture::Game g;
    g.sector(1, {2}).area = "First";
    g.sector(999, {1, 3});
    g.sector_records = 1000;  // sector 1000 lies past the end
    g.add_port(4, 0, "One");
    g.add_port(7, 1, "Two");
    g.notes[1] = "note one";
    g.notes[2] = "note two";
    g.write();
    // A port record past the file's count, as a damaged file might hold.
    auto prt = fixture::read_file("tst.prt");
    prt.resize(prt.size() + game::kPortBytes, 0);
    // The low byte of the new record's Class; the high byte is already 0 from the resize, so Class
    // reads 3.
    prt[prt.size() - game::kPortBytes] = 3;
    fixture::write_file("tst.prt", prt);

    pc::DosFile* sec = pc::dos_fopen("TST.SEC", "rb");
    pc::DosFile* prf = pc::dos_fopen("tst.prt", "rb");
    pc::DosFile* notf = pc::dos_fopen("tst.not", "rb");
    ASSERT_TRUE(sec && prf && notf);

    game::sec s;
    // The later record is read before the earlier one, here and for ports and notes, so a reader
    // that just read on from its last position would fail.
    EXPECT_TRUE(game::read_sec(sec, 999, s));
    EXPECT_EQ(s.Warp_to[1], 3);
    EXPECT_TRUE(game::read_sec(sec, 1, s));
    EXPECT_STREQ(s.Area, "First");
    for (int n : {1000, 1001, -1, 32767}) {
        s.Warp_to[0] = 77;
        EXPECT_FALSE(game::read_sec(sec, n, s)) << n;
        EXPECT_EQ(s.Warp_to[0], 0) << n;
    }

    game::port p;
    EXPECT_TRUE(game::read_port(prf, 2, p));
    EXPECT_EQ(p.Class, 7);
    EXPECT_EQ(p.Bust, 1);
    EXPECT_STREQ(p.Name, "Two");
    EXPECT_TRUE(game::read_port(prf, 1, p));
    EXPECT_STREQ(p.Name, "One");
    // Past the count but inside the file: the record is read.
    EXPECT_TRUE(game::read_port(prf, 3, p));
    EXPECT_EQ(p.Class, 3);
    // With the added record the file ends at 2 + 19 * 4 = 78, just where port 4 would start.
    for (int k : {4, -1, 40000}) {
        p.Class = 9;
        EXPECT_FALSE(game::read_port(prf, k, p)) << k;
        EXPECT_EQ(p.Class, 0) << k;
        EXPECT_STREQ(p.Name, "") << k;
    }

    char text[game::kNoteBytes];
    EXPECT_TRUE(game::read_note(notf, 2, text));
    EXPECT_STREQ(text, "note two");
    EXPECT_TRUE(game::read_note(notf, 1, text));
    EXPECT_STREQ(text, "note one");
    // Note 0 is refused although its place by the offset rule, 2 + 160 = 162, lies inside the
    // file.
    for (int n : {3, 0, -4, 20000}) {
        std::strcpy(text, "stale");
        EXPECT_FALSE(game::read_note(notf, n, text)) << n;
        EXPECT_STREQ(text, "") << n;
    }
    pc::dos_fclose(sec);
    pc::dos_fclose(prf);
    pc::dos_fclose(notf);
}

TEST(Records, PlanetAndTextRecordsNotWhollyInTheFileReadEmpty) {
    fixture::TempDir dir;
    fixture::Game g;
    // The count claims 9 planets but only records 0 and 1 are written, so planets 3 and 9 can be
    // refused only by the file's size.
    g.planet_count = 9;
    g.planets = {{5, "Zero", {"zero line"}}, {12, "One", {"first", "", "third"}}};
    g.write();
    // Half of planet 2's record: a damaged or cut file.
    auto plt = fixture::read_file("tst.plt");
    // Planet 2 starts inside the file but has only 861 of its 1722 bytes; the 'x' bytes would show
    // in P if a partial read were kept.
    plt.resize(plt.size() + game::kPlanetBytes / 2, 'x');
    fixture::write_file("tst.plt", plt);
    fixture::Game::write_text_file("tst.cfg", {"line one", std::string(80, 'y')}, "piece");

    pc::DosFile* f = pc::dos_fopen("tst.plt", "rb");
    ASSERT_NE(f, nullptr);
    game::planet P;
    EXPECT_TRUE(game::read_planet(f, 1, P));
    EXPECT_EQ(P.Sector, 12);
    EXPECT_STREQ(P.Name, "One");
    EXPECT_STREQ(P.Line[2], "third");
    EXPECT_STREQ(P.Line[20], "");
    // Nothing of the record read before stays in P.
    for (int Pl : {2, 3, 9, -1, -32768, 32767}) {
        SCOPED_TRACE(Pl);
        EXPECT_FALSE(game::read_planet(f, int16_t(Pl), P));
        EXPECT_EQ(P.Sector, 0);
        EXPECT_STREQ(P.Name, "");
        for (const auto& line : P.Line) EXPECT_STREQ(line, "");
        // Fills P again, so that the next number also starts from a record with text to clear.
        game::read_planet(f, 1, P);
    }
    pc::dos_fclose(f);

    f = pc::dos_fopen("tst.cfg", "rb");
    ASSERT_NE(f, nullptr);
    char line[game::kTextRecordBytes];
    EXPECT_TRUE(game::read_text_record(f, 0, line));
    EXPECT_STREQ(line, "line one");
    EXPECT_TRUE(game::read_text_record(f, 1, line));
    EXPECT_EQ(std::string(line), std::string(79, 'y'));  // no zero: ends at the field's last byte
    // Record 2 is the five-letter piece at the end, too short for 80 bytes; record 3 starts past
    // the end and -1 before the beginning.
    for (int i : {2, 3, -1}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(game::read_text_record(f, i, line));
        EXPECT_STREQ(line, "");
    }
    pc::dos_fclose(f);
}

TEST(Records, GamenameHoldsAPlainNameWithinTheCallersBound) {
    using game::Gamename;
    // The name is taken from at most 8 bytes, up to the first 0. The same eight letters are
    // therefore refused under a bound of 7 and accepted under 8, where the ninth byte, X, is not
    // looked at.
    struct Case {
        std::vector<uint8_t> bytes;
        int max_len;
        Gamename result;
        const char* want;  // the name, or Game untouched ("old") when not Named
        const char* text;  // what was read as the name
    } cases[] = {
        {{'a', 'b', 'c', 0, 'x', 0xff, 7, '/', 'q'}, 7, Gamename::Named, "abc", "abc"},  // rest ignored
        {{'s', 'e', 'v', 'e', 'n', '_', '7', 0}, 7, Gamename::Named, "seven_7", "seven_7"},
        {{'e', 'i', 'g', 'h', 't', 'c', 'h', 'r'}, 7, Gamename::Refused, "old", "eightchr"},
        {{'e', 'i', 'g', 'h', 't', 'c', 'h', 'r', 'X'}, 8, Gamename::Named, "eightchr", "eightchr"},
        {{'.', '.', 0, 0, 0, 0, 0, 0}, 8, Gamename::Refused, "old", ".."},
        {{'a', '/', 'b', 0, 0, 0, 0, 0}, 7, Gamename::Refused, "old", "a/b"},
        {{'a', '.', 'b', 0, 0, 0, 0, 0}, 8, Gamename::Refused, "old", "a.b"},
        {{0, 'a', 0, 0, 0, 0, 0, 0}, 7, Gamename::Empty, "old", ""},
        {{}, 8, Gamename::Empty, "old", ""},
        {{'a', 'b'}, 7, Gamename::Named, "ab", "ab"},  // a short file
    };
    for (const Case& c : cases) {
        fixture::TempDir dir;
        fixture::write_file("gamename", c.bytes);  // found in any case
        // Room for the longest bound used here, 8, and a zero. The array hides the namespace of
        // the same name only in plain use; before :: the compiler still finds the namespace.
        char game[9] = "old";
        // Unlike game, text is replaced in every case, even when the name is refused or empty.
        std::string text = "stale";
        EXPECT_EQ(game::read_gamename(game, c.max_len, &text), c.result) << c.text;
        EXPECT_STREQ(game, c.want);
        EXPECT_EQ(text, c.text);
    }
    fixture::TempDir empty;
    char game[8] = "old";
    EXPECT_EQ(game::read_gamename(game, game::kGameNameMax), Gamename::Missing);
    EXPECT_STREQ(game, "old");
}

// start-up and pairex read Gamename alike: only a plain file is read.
TEST(Records, GamenameThatIsNoPlainFileIsNotRead) {
    fixture::TempDir dir;
    fixture::write_file("named", {'a', 'b', 'c', 0});
    char game[8] = "old";
#ifndef _WIN32  // links need privileges on Windows
    std::filesystem::create_symlink("named", "Gamename");
    EXPECT_EQ(game::read_gamename(game, 7), game::Gamename::Missing);
    std::filesystem::remove("Gamename");
#endif
    std::filesystem::create_directory("GAMENAME");
    EXPECT_EQ(game::read_gamename(game, 7), game::Gamename::Missing);
    EXPECT_STREQ(game, "old");
    std::filesystem::remove("GAMENAME");
    std::filesystem::rename("named", "Gamename");
    EXPECT_EQ(game::read_gamename(game, 7), game::Gamename::Named);
    EXPECT_STREQ(game, "abc");
}

TEST(Records, GameNamesArePlainDosBaseNamesUpToTheBound) {
    for (const char* n : {"a", "demo", "TST", "x-1_$!#", "(w)~", "1234567"})
        EXPECT_TRUE(game::game_name_allowed(n, 7)) << n;
    EXPECT_TRUE(game::game_name_allowed("12345678", 8));
    EXPECT_FALSE(game::game_name_allowed("12345678", 7));
    EXPECT_FALSE(game::game_name_allowed("123456789", 8));
    // All are within the bound of 8, so the empty text or a forbidden character is what refuses
    // them: dot, slash, backslash, blank, control codes, a byte above 127, colon and star.
    for (const char* n : {"", "a.b", "..", "a/b", "a\\b", "a b", "a\tb", "\x01", "caf\xe9", "a:b", "a*"})
        EXPECT_FALSE(game::game_name_allowed(n, 8)) << n;
    EXPECT_FALSE(game::game_name_allowed(nullptr, 8));
}

TEST(Records, TradePairsOfClasses) {
    // Every unordered pair of classes 0 to 9: g golden, s silver, . neither.
    const char* table[10] = {
        "..........",  // 0
        "..gsg.....",  // 1
        ".g...g....",  // 2
        ".s....s...",  // 3
        ".g...gs...",  // 4
        "..g.g.....",  // 5
        "...ss.....",  // 6
        "..........", "..........", "..........",
    };
    // Runs over all 100 ordered pairs, so each pair is tried both ways round: 1,4 and 4,1 must
    // both be golden. Classes 0 and 7 to 9 pair with nothing, and no class pairs with itself.
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            char want = table[a][b];
            EXPECT_EQ(game::golden_pair(a, b), want == 'g') << a << "," << b;
            EXPECT_EQ(game::silver_pair(a, b), want == 's') << a << "," << b;
        }
}

}  // namespace
