// navik-query with the player's own files: routes and finds that avoid
// sectors, the marks listed, marks and saved maps carried by export and
// import, and a team's documents merged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/marks.h"
#include "support/child.h"
#include "support/game_fixture.h"

namespace {

using child::query;

// Binary mode keeps zero bytes and line ends as given. The unnamed stream closes at the end of the
// statement, so the file is complete before the next query starts.
void write_text(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Two ways from 1 to 4: over 2 (busted port, class 1) or over 3 (class 1),
// and a long way over 9 and 10. The player marked 3 avoid.
void write_diamond() {
    fixture::Game g;
    g.name = "dia";
    const int busted = g.add_port(1, 1), plain = g.add_port(1);
    // Each link is listed from both ends. That leaves 1 > 2 > 4 and 1 > 3 > 4 tied at two warps
    // and 1 > 9 > 10 > 4 at three, so an answer shows which sectors were avoided.
    g.sector(1, {2, 3, 9});
    g.sector(2, {1, 4}).port = busted;
    g.sector(3, {1, 4}).port = plain;
    g.sector(9, {1, 10});
    g.sector(10, {9, 4});
    g.sector(4, {2, 3, 10});
    g.write();
    g.write_gamename();
    // Zeroed, so sectors other than 3 and 10 carry no marks and the listing expected below has
    // just two rows.
    game::MarkTable t{};
    t[3].flags = game::kMarkAvoid;
    t[10].flags = game::kMarkHome | game::kMarkBase;
    std::snprintf(t[10].text, sizeof t[10].text, "%s", "our base");
    // A fatal assertion returns from the function it stands in, which must therefore return void.
    ASSERT_TRUE(game::write_marks("dia", t));
}

// Avoiding is a preference for route but a bar for near. With 2, 3 and 9 avoided every way from 1
// to 4 is blocked, yet route still answers with 1 > 2 > 4, the shortest way through a single
// avoided sector; near, with both class 1 ports avoided, ends with status 1. The count in the text
// is not the number of sectors named: avoiding 2 and the marked 3 still reads "avoiding 1 sector".
TEST(QueryOwn, RoutesAndFindsAvoidWhatTheyAreToldTo) {
    fixture::TempDir dir;
    write_diamond();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"route", "1", "4"}, 0, "1 > 2 > 4  (2 warps)\n"},
        {{"route", "1", "4", "--avoid", "2"}, 0, "1 > 3 > 4  (2 warps, avoiding 1 sector)\n"},
        {{"route", "1", "4", "--avoid", "2", "--avoid-marked"}, 0, "1 > 9 > 10 > 4  (3 warps, avoiding 1 sector)\n"},
        {{"route", "1", "4", "--avoid-busted", "--avoid-marked"}, 0, "1 > 9 > 10 > 4  (3 warps, avoiding 1 sector)\n"},
        {{"route", "1", "4", "--avoid", "2,3,9"}, 0, "1 > 2 > 4  (2 warps, only through 1 avoided sector)\n"},
        {{"route", "1", "4", "--avoid", "2", "--json"}, 0,
         "{\"from\":1,\"to\":4,\"route\":[1,3,4],\"warps\":2,\"avoided\":1,\"through\":0}\n"},
        {{"near", "1", "--class", "1"}, 0, "2  1 warp  1 > 2\n3  1 warp  1 > 3\n"},
        {{"near", "1", "--class", "1", "--avoid-busted"}, 0, "3  1 warp  1 > 3\n"},
        {{"near", "1", "--class", "1", "--avoid-busted", "--avoid-marked"}, 1,
         "No class 1 sector known to be reachable from 1\n"},
        {{"marks"}, 0, "3  avoid\n10  home, base  our base\n"},
        {{"marks", "--json"}, 0,
         "{\"marks\":[{\"sector\":3,\"marks\":[\"avoid\"],\"text\":\"\"},"
         "{\"sector\":10,\"marks\":[\"home\",\"base\"],\"text\":\"our base\"}]}\n"},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const auto& a : c.args) what += a + " ";
        const child::Result r = query(c.args);
        EXPECT_EQ(r.status, c.status) << what << r.err;
        EXPECT_EQ(r.out, c.out) << what;
        // Holds for the status 1 case too: finding nothing is an answer on standard output, not an
        // error message.
        EXPECT_EQ(r.err, "") << what;
    }
    // A letter, an empty list and a number out of range each end with status 2, apart from the 1
    // of a search that finds nothing. The first list spells out its type because the loop deduces
    // the element type from it.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"route", "1", "4", "--avoid", "2,x"},
                                                {"route", "1", "4", "--avoid", ""},
                                                {"near", "1", "--class", "1", "--avoid", "1001"}}) {
        const child::Result r = query(bad);
        EXPECT_EQ(r.status, 2) << bad[3];
        EXPECT_NE(r.err.find("--avoid takes sector numbers"), std::string::npos) << r.err;
    }
}

TEST(QueryOwn, ExportAndImportCarryTheMarksAndWithMapsTheSavedMaps) {
    fixture::TempDir dir;
    write_diamond();
    // Two saved maps, as navik writes them.
    std::string index(160, '\0');
    // The index holds 80 bytes per map, so the second description starts at byte 80.
    index.replace(0, 5, "first");
    index.replace(80, 6, "second");
    write_text("dia.Map", index);
    std::string layout(450, '\0');
    // 225 cells of two bytes fill the 450. Read low byte first, 0x0F 0x27 is 9999.
    for (int c = 0; c < 225; ++c) layout[size_t(2 * c)] = char(0x0F), layout[size_t(2 * c + 1)] = char(0x27);
    // With 15 cells, or 30 bytes, to a row, this is row 4, column 7, both from 0: byte 134, cell
    // 67. It gets the value 1.
    layout[30 * 4 + 2 * 7] = 1;
    layout[30 * 4 + 2 * 7 + 1] = 0;
    write_text("dia.m0", layout);
    write_text("dia.m1", layout);

    ASSERT_EQ(query({"export", "--out", "plain.json"}).status, 0);
    const child::Result maps = query({"export", "--maps", "--out", "maps.json"});
    ASSERT_EQ(maps.status, 0) << maps.err;
    EXPECT_EQ(child::slurp("plain.json").find("\"maps\""), std::string::npos);
    EXPECT_NE(child::slurp("plain.json").find("{\"sector\":10,\"marks\":[\"home\",\"base\"],\"text\":\"our base\"}"),
              std::string::npos);
    // The second description is looked for because it shows that the export read past the first
    // index record.
    EXPECT_NE(child::slurp("maps.json").find("\"description\":\"second\""), std::string::npos);

    const child::Result im = query({"import", "maps.json", "--game", "copy"});
    ASSERT_EQ(im.status, 0) << im.err;
    // Importing under another name leaves the dia files in place to compare with, byte for byte.
    EXPECT_EQ(fixture::read_file("copy.mrk"), fixture::read_file("dia.mrk"));
    EXPECT_EQ(fixture::read_file("copy.Map"), fixture::read_file("dia.Map"));
    EXPECT_EQ(fixture::read_file("copy.m0"), fixture::read_file("dia.m0"));
    EXPECT_EQ(fixture::read_file("copy.m1"), fixture::read_file("dia.m1"));

    // A mark the files cannot hold is refused by its place, nothing written.
    write_text("bad.json", R"({"format":1,"marks":[{"sector":3,"marks":["ambush"]}]})");
    const child::Result bad = query({"import", "bad.json", "--game", "bad"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "navik-query: bad.json: $.marks[0].marks[0]: is \"ambush\", not avoid, home, fighters or base\n");
    // Opening for reading creates nothing, so a failed open shows the import left no such file.
    EXPECT_FALSE(std::ifstream("bad.not").good());
}

// The first document knows sector 1 and the second knows 1 and 2, so the merge knows two, one of
// them gained. Their differing warps for sector 1 make the one conflict.
TEST(QueryOwn, MergeWritesTheTeamsDocumentAndSaysWhatItDid) {
    fixture::TempDir dir;
    write_text("mine.json", R"({"format":1,"game":"mine","sectors":[{"sector":1,"known":true,"warps":[2,3]}]})");
    write_text("theirs.json", R"({"format":1,"sectors":[{"sector":1,"known":true,"warps":[2]},
                                                         {"sector":2,"known":true,"warps":[1]}]})");
    const child::Result r = query({"merge", "mine.json", "theirs.json", "--out", "team.json", "--conflicts"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "team.json: 2 sectors known (+1 from theirs.json), 1 conflict\n"
              "sector 1: warps 2, 3 in mine.json; 2 in theirs.json\n");
    const child::Result im = query({"import", "team.json", "--game", "team"});
    ASSERT_EQ(im.status, 0) << im.err;
    // Neither document alone gives this route: the warp from 2 to 1 comes from theirs, the one
    // from 1 to 3 from mine.
    EXPECT_EQ(query({"route", "2", "3", "--game", "team"}).out, "2 > 1 > 3  (2 warps)\n");

    // A single document is a usage error, status 2, while a named file that does not exist gives
    // 1. Neither run may leave x.json behind.
    const child::Result one = query({"merge", "mine.json", "--out", "x.json"});
    EXPECT_EQ(one.status, 2);
    const child::Result missing = query({"merge", "mine.json", "nothere.json", "--out", "x.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "navik-query: nothere.json: no such file\n");
    EXPECT_FALSE(std::ifstream("x.json").good());
}

}  // namespace
