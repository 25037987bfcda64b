// The game as JSON: the export says what the records say, an import of it
// makes the same files again, and a document that does not fit the files'
// formats is refused at the place where it does not.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "data/records.h"
#include "platform/cp437.h"
#include "demogen/universe.h"
#include "support/game_fixture.h"
#include "universe/game_files.h"
#include "universe/game_json.h"

namespace {

using nlohmann::json;
using universe::Bytes;
using universe::GameFiles;

// A demo game written into the current folder and read back as files.
GameFiles demo_files(uint64_t seed, bool small, bool full, demogen::Universe* u = nullptr) {
    demogen::Options o;
    o.name = "demo";
    o.seed = seed;
    o.small = small;
    o.full = full;
    demogen::Universe made = demogen::generate(o);
    // A gtest ASSERT_ macro returns without a value, so it cannot stand in a function that returns
    // GameFiles. With EXPECT_ a failed write or read marks the calling test as failed, and the
    // function still returns whatever g holds.
    EXPECT_TRUE(demogen::write_game(made, o.name));
    // Only a caller that compares records with the files needs the generated universe; the round
    // trip test passes no pointer and works on the files alone.
    if (u) *u = made;
    GameFiles g;
    std::string why;
    EXPECT_TRUE(universe::read_game_files("demo", g, why)) << why;
    return g;
}

// The document's texts: the files' bytes as code page 437 characters.
std::vector<std::string> utf8(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    // Converts line by line, so the result has as many entries in the same order and can be
    // compared directly with a JSON list of strings.
    for (const std::string& l : lines) out.push_back(pc::cp437_to_utf8(l));
    return out;
}

// Uses EXPECT_ throughout, so one run reports each file that differs. The name field is not
// compared. The last five members are optional, and for those a file that is absent does not equal
// one that is present but empty.
void expect_same_files(const GameFiles& a, const GameFiles& b, const std::string& what) {
    EXPECT_EQ(a.sec, b.sec) << what << ": .sec";
    EXPECT_EQ(a.prt, b.prt) << what << ": .prt";
    EXPECT_EQ(a.notes, b.notes) << what << ": .not";
    EXPECT_EQ(a.plt, b.plt) << what << ": .plt";
    EXPECT_EQ(a.pth, b.pth) << what << ": .pth";
    EXPECT_EQ(a.shp, b.shp) << what << ": .shp";
    EXPECT_EQ(a.trd, b.trd) << what << ": .trd";
    EXPECT_EQ(a.cfg, b.cfg) << what << ": .cfg";
}

TEST(GameJson, ExportOfTheDemoGameSaysWhatItsRecordsSay) {
    // Must come before demo_files, which writes the game into the current folder. The variable is
    // never read again; it is held so that the folder lasts until the test ends.
    fixture::TempDir dir;
    demogen::Universe u;
    const GameFiles g = demo_files(3, false, false, &u);
    const json doc = json::parse(universe::export_json(g));
    EXPECT_EQ(doc["format"], universe::kFormat);
    EXPECT_EQ(doc["game"], "demo");

    // Collects the sector numbers the document lists, so that the loop over 1 to 1000 further down
    // can also find a sector that is missing or one that should not be there.
    std::set<int> listed;
    for (const json& s : doc["sectors"]) {
        const int n = s["sector"];
        listed.insert(n);
        // The generator's lists are indexed by the game's own numbers, so sector n is u.sectors[n]
        // and entry 0 is no sector.
        const demogen::SectorData& d = u.sectors[size_t(n)];
        EXPECT_EQ(s["known"], d.known) << n;
        EXPECT_EQ(s["port"], d.port) << n;
        // A sector that is not known can still be listed because it has a port. Just its number,
        // its known flag and its port are compared.
        if (!d.known) continue;
        EXPECT_EQ(s["warps"].get<std::vector<int>>(), d.warps) << n;
        // The cut to 16 comes before the conversion, because the field's limit counts code page
        // 437 bytes. One such byte can become two or three bytes of UTF-8, so cutting afterwards
        // could split a character or drop some.
        EXPECT_EQ(s["area"], pc::cp437_to_utf8(d.area.substr(0, 16))) << n;
        EXPECT_EQ(s["planet"], d.planet) << n;
        // ASSERT_ rather than EXPECT_, because the loop below indexes both lists by the same i.
        ASSERT_EQ(s["notes"].size(), d.notes.size()) << n;
        for (size_t i = 0; i < d.notes.size(); ++i) {
            EXPECT_EQ(s["notes"][i]["note"], d.notes[i]) << n;
            // The sector's list holds note numbers and the texts lie in u.notes under those
            // numbers. A text is compared up to 159 characters, the most a note's field holds.
            EXPECT_EQ(s["notes"][i]["text"], pc::cp437_to_utf8(u.notes[size_t(d.notes[i])].substr(0, 159))) << n;
        }
        // A generated sector holds nothing beyond what the named fields can express, so the export
        // has no leftover bytes to record for it.
        EXPECT_FALSE(s.contains("unread")) << n;
    }
    // Every sector with something in its record, and no other.
    for (int n = 1; n <= 1000; ++n) {
        const demogen::SectorData& d = u.sectors[size_t(n)];
        // The condition groups as (known or port) ? 1 : 0. A known sector and an unknown one with
        // a port are each listed, and a sector with neither must be absent.
        EXPECT_EQ(listed.count(n), d.known || d.port != 0 ? 1u : 0u) << n;
    }

    // Entry 0 of u.ports is no port, so the document has one entry fewer and port k stands at
    // index k - 1. Planets are laid out the same way below.
    ASSERT_EQ(doc["ports"].size(), u.ports.size() - 1);
    for (size_t k = 1; k < u.ports.size(); ++k) {
        const json& p = doc["ports"][k - 1];
        EXPECT_EQ(p["port"], k);
        EXPECT_EQ(p["class"], u.ports[k].cls) << k;
        EXPECT_EQ(p["bust"], u.ports[k].bust) << k;
        EXPECT_EQ(p["name"], pc::cp437_to_utf8(u.ports[k].name.substr(0, 14))) << k;
    }
    ASSERT_EQ(doc["planets"].size(), u.planets.size() - 1);
    for (size_t n = 1; n < u.planets.size(); ++n) {
        const json& p = doc["planets"][n - 1];
        EXPECT_EQ(p["sector"], u.planets[n].sector) << n;
        EXPECT_EQ(p["name"], pc::cp437_to_utf8(u.planets[n].name.substr(0, 39))) << n;
        // Compares the whole list, so the number of lines and their order must match too.
        EXPECT_EQ(p["lines"].get<std::vector<std::string>>(), utf8(u.planets[n].lines)) << n;
    }
    EXPECT_EQ(doc["path"].get<std::vector<int>>(), u.path);
    EXPECT_EQ(doc["ship"].get<std::vector<std::string>>(), utf8(u.ship));
    EXPECT_EQ(doc["standings"].get<std::vector<std::string>>(), utf8(u.standings));
    EXPECT_EQ(doc["version"].get<std::vector<std::string>>(), utf8(u.version));
    // version_tail is what follows the last whole line of the version page. It is exported apart
    // from the lines, under "trailing".
    EXPECT_EQ(doc["trailing"]["version"], pc::cp437_to_utf8(u.version_tail));
}

TEST(GameJson, ImportOfTheExportGivesBackIdenticalFilesForRandomDemoGames) {
    fixture::TempDir dir;
    struct Kind {
        bool small, full;
    };
    // Three kinds of game times four seeds make twelve games. They share one folder and one name,
    // so each game is written over the one before and read back before the next is made.
    for (const Kind k : {Kind{false, false}, Kind{true, false}, Kind{false, true}}) {
        for (uint64_t seed : {1u, 17u, 4242u, 90001u}) {
            const std::string what = "seed " + std::to_string(seed) + (k.small ? " small" : k.full ? " full" : "");
            const GameFiles g = demo_files(seed, k.small, k.full);
            GameFiles back;
            universe::Refusal why;
            // Stops at the first document refused, since back would then hold nothing worth
            // comparing. The message names the seed and the kind, which is enough to make the same
            // game again.
            ASSERT_TRUE(universe::import_json(universe::export_json(g), "demo", back, why)) << what << ": " << why.line();
            expect_same_files(g, back, what);
        }
    }
}

// Bytes that no demo game holds: fields navik does not read, entries after
// a list's end, code page 437 letters, a planet's last line, a trailing
// piece after the last whole record of each page.
TEST(GameJson, RecordsBeyondWhatNavikReadsComeBackByteForByte) {
    GameFiles g;
    g.name = "odd";
    // 1001 records of 65 bytes, numbered 0 to 1000, so sector n starts at byte 65 * n with no
    // correction. Record 0 belongs to no sector.
    g.sec.assign(1001 * 65, 0);
    game::sec r{};
    // The text has 15 characters, one short of the 16 the field holds. Three are outside ASCII,
    // and the space after \x82 and \xDB also ends those hex escapes.
    std::snprintf(r.Area, sizeof r.Area, "%s", "Caf\x82 \xB0\xDB 16chars");
    // Slot 0 is the sector's port. Slot 3 lies past it, and its negative value must survive the
    // round trip too.
    r.Ports[0] = 2;
    r.Ports[3] = -7;
    r.Planets[4] = 9;
    // Slot 1 stays 0 and ends the warp list at one entry, so the 1000 in slot 2 is not a warp of
    // this sector. The document has to carry it as unread.warps, which is checked at the end of
    // the test.
    r.Warp_to[0] = 5;
    r.Warp_to[2] = 1000;  // after the list's end
    // The same with notes: the list is just note 3, and the 2 in the last slot comes after its
    // end. Note 2 therefore counts as loose below although its number is in the record.
    r.Notes[0] = 3;
    r.Notes[7] = 2;
    game::encode_sec(r, &g.sec[65 * 1000]);
    game::sec unknown{};
    unknown.Planets[1] = 4;  // an unexplored sector that holds something
    game::encode_sec(unknown, &g.sec[65 * 1]);
    // Sized to the offset where port 3 would start, so the file ends with port 2. Port 1 stays all
    // zeros.
    g.prt.assign(size_t(game::port_offset(3)), 0);
    game::put_i16(g.prt.data(), 2);
    // The name is written as two literals because a hex escape takes every hex digit that follows
    // it: in one literal, \x7F would swallow the c of "ctl".
    game::port p{-3, 1, "\x01\x7F" "ctl"};
    game::encode_port(p, &g.prt[size_t(game::port_offset(2))]);
    g.notes.assign(size_t(game::note_offset(5)), 0);
    // Copies five letters without a terminator; the zeros from assign end the text. Sector 1000
    // names note 3, while no sector names note 4.
    std::memcpy(&g.notes[size_t(game::note_offset(3))], "third", 5);
    std::memcpy(&g.notes[size_t(game::note_offset(4))], "loose", 5);
    // Two bytes of count, then records 0 and 1 of 1722 bytes each. The count of 2 includes record
    // 0, so the file holds one planet.
    g.plt.assign(2 + 2 * 1722, 0);
    game::put_i16(g.plt.data(), 2);
    game::planet pl{};
    pl.Sector = 1000;
    std::snprintf(pl.Line[20], sizeof pl.Line[20], "%s", "the last line");
    game::encode_planet(pl, &g.plt[size_t(game::planet_offset(1))]);
    // 200 bytes are 100 numbers of 16 bits. The second is 0 and ends the path after sector 1000,
    // so the 5 in the last slot, at byte 198, lies beyond the end.
    g.pth = Bytes(200, 0);
    game::put_i16(&(*g.pth)[0], 1000);
    game::put_i16(&(*g.pth)[198], 5);  // after the path's end
    // One whole 80-byte line, empty, and then a piece of three bytes with a zero in its middle.
    // Treating that piece as text ending at the zero would lose the 'y'.
    g.shp = Bytes(80, 0);
    g.shp->insert(g.shp->end(), {'x', 0, 'y'});
    // Present but with no bytes. It must come back as an empty file, not as one that does not
    // exist.
    g.trd = Bytes{};
    // Two lines of 80 bytes. The zeros set at 79 and 159 leave each with 79 letters, the longest
    // text a line can hold.
    g.cfg = Bytes(160, 'v');
    (*g.cfg)[79] = 0;
    (*g.cfg)[159] = 0;

    GameFiles back;
    universe::Refusal why;
    const std::string text = universe::export_json(g);
    ASSERT_TRUE(universe::import_json(text, "odd", back, why)) << why.line() << "\n" << text;
    expect_same_files(g, back, "odd");
    const json doc = json::parse(text);
    // The unexplored sector 1 is listed first because its record holds something, so index 1 is
    // sector 1000. Code page 437 has é at 0x82, ░ at 0xB0 and █ at 0xDB.
    EXPECT_EQ(doc["sectors"][1]["area"], "Café ░█ 16chars");
    EXPECT_EQ(doc["sectors"][1]["unread"]["warps"], json::array({1000})) << doc["sectors"][1];
    // Notes 1 and 2 are listed although their texts are empty. Note 3 is missing here because
    // sector 1000 already carries it with its text.
    EXPECT_EQ(doc["loose_notes"], json::parse(R"([{"note":1,"text":""},{"note":2,"text":""},{"note":4,"text":"loose"}])"));
}

// A small sound game to damage: two sectors, a port, a planet, a note.
GameFiles small_game() {
    // pth, shp, trd and cfg are left unset, so those files are absent until a damage function puts
    // one in.
    GameFiles g;
    g.name = "g";
    g.sec.assign(1001 * 65, 0);
    game::sec r{};
    r.Warp_to[0] = 2;
    r.Ports[0] = 1;
    r.Notes[0] = 1;
    game::encode_sec(r, &g.sec[65 * 1]);
    // Clears the record before it is used again; otherwise sector 2 would also get sector 1's port
    // and note.
    r = game::sec{};
    r.Warp_to[0] = 1;
    r.Planets[0] = 1;
    game::encode_sec(r, &g.sec[65 * 2]);
    g.prt.assign(size_t(game::port_offset(2)), 0);
    game::put_i16(g.prt.data(), 1);
    game::encode_port(game::port{3, 0, "Dock"}, &g.prt[size_t(game::port_offset(1))]);
    g.notes.assign(size_t(game::note_offset(2)), 0);
    game::encode_note("a note", &g.notes[size_t(game::note_offset(1))]);
    g.plt.assign(2 + 2 * 1722, 0);
    game::put_i16(g.plt.data(), 2);
    game::planet pl{};
    pl.Sector = 2;
    game::encode_planet(pl, &g.plt[size_t(game::planet_offset(1))]);
    return g;
}

// A linear congruential generator modulo 2^32, so a given seed makes the same bytes on each run
// and platform, and a failure can be repeated. It takes the top byte because the low bits of such
// a generator repeat after short periods.
Bytes random_bytes(size_t n, uint32_t seed) {
    Bytes b(n);
    for (uint8_t& c : b) {
        seed = seed * 1664525u + 1013904223u;
        c = uint8_t(seed >> 24);
    }
    return b;
}

// Whatever the files hold, damaged or not, the export keeps every byte that
// its fields cannot make again (under "unread"), and its import gives the
// very same files back.
TEST(GameJson, ExportThenImportGivesBackEveryByteOfAnyGame) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing. Each one changes
        // the game in place.
        void (*damage)(GameFiles& g);
    } cases[] = {
        {"sound", [](GameFiles&) {}},
        {"two sectors name one note", [](GameFiles& g) {
             // Decoding, changing one slot and encoding again leaves the rest of the record as it
             // was. Sectors 1 and 2 then both name note 1, which the ordinary fields can express,
             // so this case needs no unread bytes.
             game::sec r;
             game::decode_sec(&g.sec[65 * 2], r);
             r.Notes[0] = 1;
             game::encode_sec(r, &g.sec[65 * 2]);
         }},
        {"the planet file's record 0 holds data", [](GameFiles& g) { std::memset(&g.plt[2], 'x', 1722); }},
        {"the sector file's record 0 holds data", [](GameFiles& g) { std::memset(&g.sec[0], 0x81, 65); }},
        {"the port file's record 0 holds data", [](GameFiles& g) { g.prt[5] = 9; }},
        {"the notes file's first bytes", [](GameFiles& g) { g.notes[0] = 1, g.notes[170] = 2; }},
        {"bytes after an area's end", [](GameFiles& g) { g.sec[65 + 10] = 'q'; }},
        {"warps past 1000 and below 1", [](GameFiles& g) {
             // Within a 65-byte record the area starts at 0, ports at 17, planets at 27, warps at
             // 37 and notes at 49. Here 65 + 37 is the first warp of sector 1 and 130 + 39 the
             // second warp of sector 2.
             game::put_i16(&g.sec[65 + 37], 2000);
             game::put_i16(&g.sec[130 + 39], -4);
         }},
        {"a negative port, planet and note", [](GameFiles& g) {
             game::put_i16(&g.sec[65 + 17], -1);
             game::put_i16(&g.sec[130 + 27], -300);
             game::put_i16(&g.sec[65 + 49], -2);
         }},
        {"a planet in sector 5000, a path through -1", [](GameFiles& g) {
             // A planet's record begins with its sector. Planet 1 follows the two count bytes and
             // record 0, so that number lies at 2 + 1722.
             game::put_i16(&g.plt[2 + 1722], 5000);
             g.pth = Bytes(200, 0);
             game::put_i16(&(*g.pth)[0], 1);
             game::put_i16(&(*g.pth)[2], -1);
             game::put_i16(&(*g.pth)[4], 2);
         }},
        {"files cut short and a short path", [](GameFiles& g) {
             // Leaves records 0 to 2 whole and seven bytes of record 3. The planet file now ends
             // inside record 0, and the path is 50 bytes short of its usual 200.
             g.sec.resize(65 * 3 + 7);
             g.plt.resize(1000);
             g.notes.resize(3);
             g.pth = Bytes(150, 0);
         }},
        {"files longer than their records", [](GameFiles& g) {
             g.prt.resize(g.prt.size() + 11, 1);
             g.notes.resize(g.notes.size() + 100, 2);
             g.shp = Bytes(85, 's');
         }},
        {"counts past the records and below 0", [](GameFiles& g) {
             // The counts now disagree with the file sizes: 500 ports are claimed where one record
             // exists, and the planet count is negative. Both must come back as they were.
             game::put_i16(g.prt.data(), 500);
             game::put_i16(g.plt.data(), -3);
         }},
        {"empty files", [](GameFiles& g) {
             g.sec.clear(), g.prt.clear(), g.notes.clear(), g.plt.clear();
             g.pth = g.shp = g.trd = g.cfg = Bytes{};
         }},
        {"a random sector file", [](GameFiles& g) { g.sec = random_bytes(1001 * 65, 1); }},
        {"random files of every kind", [](GameFiles& g) {
             // The sizes mostly do not divide into whole records: 40000 bytes are 615 sectors and
             // 25 bytes more, 81 is one line and a byte, and 5 is less than a line.
             g.sec = random_bytes(40000, 2), g.prt = random_bytes(3000, 3), g.notes = random_bytes(9000, 4);
             g.plt = random_bytes(7000, 5), g.pth = random_bytes(200, 6), g.shp = random_bytes(900, 7);
             g.trd = random_bytes(81, 8), g.cfg = random_bytes(5, 9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so that one damage never adds to another.
        GameFiles g = small_game();
        c.damage(g);
        const std::string text = universe::export_json(g);
        GameFiles back;
        universe::Refusal why;
        ASSERT_TRUE(universe::import_json(text, "g", back, why)) << why.line();
        expect_same_files(g, back, c.what);
        // The sound game needs no unread bytes; a damaged one keeps them there.
        const json doc = json::parse(text);
        // The top-level "unread" must appear exactly when the ordinary fields cannot express the
        // bytes. This also catches an export that would pass the round trip by putting everything
        // there.
        EXPECT_EQ(doc.contains("unread"), std::string(c.what) != "sound" && std::string(c.what) != "two sectors name one note");
    }
}

// The unread runs are bounded as every other field.
TEST(GameJson, UnreadBytesThatDoNotFitTheirFileAreRefused) {
    struct Case {
        std::string doc;
        std::string line;
    } cases[] = {
        {R"({"format":1,"unread":{"sec":{"size":65066}}})",
         "$.unread.sec.size: 65066 is outside 0 to 65065, the sizes such a file can use"},
        {R"({"format":1,"path":[],"unread":{"pth":{"bytes":[[199,"0102"]]}}})",
         "$.unread.pth.bytes[0]: reaches past the file's end at 200"},
        {R"({"format":1,"unread":{"sec":{"bytes":[[0,"0g"]]}}})", "$.unread.sec.bytes[0][1]: is not bytes in hexadecimal"},
        {R"({"format":1,"unread":{"sec":{"bytes":[[0,"012"]]}}})", "$.unread.sec.bytes[0][1]: is not bytes in hexadecimal"},
        {R"({"format":1,"unread":{"sec":{"bytes":[[0]]}}})", "$.unread.sec.bytes[0]: is not an offset and its bytes"},
        {R"({"format":1,"unread":{"map":{}}})", "$.unread.map: no such field here"},
    };
    // The limits come from the file sizes. 1001 records of 65 bytes make 65065, so 65066 is one
    // too many; two bytes at offset 199 would end at 201, past the path's 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        GameFiles out;
        universe::Refusal why;
        EXPECT_FALSE(universe::import_json(c.doc, "g", out, why));
        EXPECT_EQ(why.line(), c.line);
    }
}

std::string many_lines(int n) {
    std::string s;
    // The comma goes before each entry but the first, so many_lines(2) gives "line","line" and the
    // result fits between brackets as it is.
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "\"line\"";
    return s;
}

// "k0":0,"k1":0,... and 0,0,...: objects and lists of n entries.
std::string keys(int n) {
    std::string s;
    // None of these names is a field of the format, yet 65 of them are refused for their number.
    // The bound on fields is thus reported ahead of the unknown names.
    for (int i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return s;
}

std::string zeros(int n) {
    std::string s;
    // Each entry is a valid path value, so a list of 32768 zeros can be refused for its length
    // alone, one past the limit of 32767.
    for (int i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s;
}

TEST(GameJson, RefusesADocumentThatDoesNotFitTheFilesNamingWhereAndWhy) {
    struct Case {
        std::string doc;
        std::string line;
    } cases[] = {
        {R"({"format":1,"sectors":[{"sector":1001,"warps":[2]}]})",
         "$.sectors[0].sector: 1001 is outside 1 to 1000, the sectors there are"},
        {R"({"format":1,"sectors":[{"sector":0}]})", "$.sectors[0].sector: 0 is outside 1 to 1000, the sectors there are"},
        {R"({"format":1,"sectors":[{"sector":5,"warps":[1,2,3,4,6,7,8]}]})",
         "$.sectors[0].warps: 7 entries, the record holds 6"},
        {R"({"format":1,"sectors":[{"sector":5,"warps":[1,1001]}]})",
         "$.sectors[0].warps[1]: 1001 is outside 1 to 1000, the sectors there are"},
        {R"({"format":1,"sectors":[{"sector":5,"area":"seventeen letters"}]})",
         "$.sectors[0].area: 17 characters, the field holds 16"},
        {R"({"format":1,"sectors":[{"sector":5,"area":"snow ☃"}]})",
         "$.sectors[0].area: holds U+2603, which code page 437 lacks"},
        {R"({"format":1,"sectors":[{"sector":5,"area":"a\u0000b"}]})",
         "$.sectors[0].area: holds U+0000, which would end the text"},
        {R"({"format":1,"sectors":[{"sector":5,"warps":[6]},{"sector":5}]})",
         "$.sectors[1].sector: sector 5 again, first at $.sectors[0]"},
        {R"({"format":1,"sectors":[{"sector":5,"known":true}]})",
         "$.sectors[0].known: true, but the sector has no warp (a known sector is one with a warp)"},
        {R"({"format":1,"sectors":[{"sector":5,"warps":[1,2,3,4,6],"unread":{"warps":[7]}}]})",
         "$.sectors[0].unread.warps: 1 entries, room left in the record after the list and its end: 0"},
        {R"({"format":1,"sectors":[{"sector":5,"warp":[6]}]})", "$.sectors[0].warp: no such field here"},
        {R"({"format":1,"sectors":[{"sector":5,"notes":[{"note":2,"text":"a"}]},{"sector":6,"notes":[{"note":2,"text":"b"}]}]})",
         "$.sectors[1].notes[0].text: note 2 has another text at $.sectors[0].notes[0].text"},
        {"{\"format\":1,\"loose_notes\":[{\"note\":1,\"text\":\"" + std::string(160, 'n') + "\"}]}",
         "$.loose_notes[0].text: 160 characters, the field holds 159"},
        {R"({"format":1,"ports":[{"port":1,"name":"fifteen letters"}]})", "$.ports[0].name: 15 characters, the field holds 14"},
        {R"({"format":1,"ports":[{"port":1,"class":40000}]})",
         "$.ports[0].class: 40000 is outside -32768 to 32767, a 16-bit number"},
        {R"({"format":1,"ports":[{"port":2},{"port":2}]})", "$.ports[1].port: port 2 again, first at $.ports[0]"},
        {R"({"format":1,"planets":[{"planet":1,"name":")" + std::string(40, 'p') + R"("}]})",
         "$.planets[0].name: 40 characters, the field holds 39"},
        {R"({"format":1,"planets":[{"planet":1,"lines":[)" + many_lines(22) + "]}]}",
         "$.planets[0].lines: 22 entries, the record holds 21"},
        {R"({"format":1,"planets":[{"planet":1,"sector":1001}]})",
         "$.planets[0].sector: 1001 is outside 0 to 1000, the sectors there are (0: none)"},
        {R"({"format":1,"path":[1,2,-1]})", "$.path[2]: -1 is outside 0 to 1000, the sectors there are (0: the end)"},
        {R"({"format":1,"ship":["ok", 7]})", "$.ship[1]: is a number, not a text"},
        {"{\"format\":1,\"version\":[\"" + std::string(80, 'v') + "\"]}", "$.version[0]: 80 characters, the field holds 79"},
        {"{\"format\":1,\"trailing\":{\"version\":\"" + std::string(80, 't') + "\"}}",
         "$.trailing.version: 80 characters, the field holds 79"},
        {R"({"format":2})", "$.format: is 2, this program reads format 1"},
        {R"({"sectors":[]})", "$.format: missing"},
        {R"([1,2])", "$: is a list, not an object"},
        {R"({"format":1,"sectors":{}})", "$.sectors: is an object, not a list"},
        {R"({"format":1,"colour":"red"})", "$.colour: no such field here"},
        {R"({"format":1,)", "$: not JSON: parse error at line 1, column 13: syntax error while parsing object key - unexpected end of input; expected string literal"},
        // Numbers past what 64 bits or a double hold, and fractions.
        {R"({"format":1e400})", "$.format: number out of range"},
        {R"({"format":1,"path":[1,-1e400]})", "$.path[1]: number out of range"},
        {"{\"format\":1,\"ports\":[{\"port\":1,\"class\":" + std::string(100000, '9') + "}]}",
         "$.ports[0].class: number out of range"},
        {R"({"format":1,"ports":[{"port":1,"class":18446744073709551615}]})",
         "$.ports[0].class: 18446744073709551615 is outside -32768 to 32767, a 16-bit number"},
        {R"({"format":1,"ports":[{"port":1,"bust":9223372036854775808}]})",
         "$.ports[0].bust: 9223372036854775808 is outside -32768 to 32767, a 16-bit number"},
        {R"({"format":1,"ports":[{"port":1,"bust":-9223372036854775809}]})", "$.ports[0].bust: number out of range"},
        {R"({"format":1,"ports":[{"port":1,"class":1.5}]})", "$.ports[0].class: is 1.5, not a whole number"},
        // A key given twice, at the top and further in.
        {R"({"format":1,"sectors":[{"sector":5,"warps":[6]}],"sectors":[]})", "$.sectors: given twice"},
        {R"({"format":1,"sectors":[{"sector":5,"warps":[6],"warps":[7]}]})", "$.sectors[0].warps: given twice"},
        // The document's bounds.
        {"{" + keys(65) + "}", "$: more than 64 fields"},
        {R"({"format":1,"ship":)" + std::string(16, '[') + std::string(16, ']') + "}",
         "$.ship[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested more than 16 deep"},
        {R"({"format":1,"path":[)" + zeros(32768) + "]}", "$.path: more than 32767 entries"},
    };
    for (const Case& c : cases) {
        // Traces the expected line and not the document, since one document holds a number of
        // 100000 digits. The messages below cut the document to 200 characters for the same
        // reason.
        SCOPED_TRACE(c.line);
        GameFiles out;
        universe::Refusal why;
        EXPECT_FALSE(universe::import_json(c.doc, "g", out, why)) << c.doc.substr(0, 200);
        // The whole line is compared, place and wording, so a change to a message in the importer
        // must be made in this table too.
        EXPECT_EQ(why.line(), c.line) << c.doc.substr(0, 200);
        // A refusal must leave the caller's files untouched. Some documents hold sound sectors
        // before the bad one, and nothing of those may show in out.
        EXPECT_TRUE(out.sec.empty() && out.prt.empty() && out.notes.empty() && out.plt.empty());
    }
}

}  // namespace
