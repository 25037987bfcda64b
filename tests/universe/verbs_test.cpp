// navik-query's picture, export and import as programs: the files they
// write, and the games import refuses to write, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"
#include "universe/game_files.h"

namespace {

using child::query;

// The ASSERT ends this helper only, not the test that called it: after a failed run the test goes
// on in a folder without its game.
void demogen(const std::string& name, const std::string& seed) {
    const child::Result r = child::run({child::bin_dir() + "/demogen", "--name", name, "--seed", seed});
    ASSERT_EQ(r.status, 0) << r.err;
}

// The folder's files, without the child's own output files.
std::set<std::string> files_here() {
    // A set, because directory_iterator gives names in no fixed order and the tests compare the
    // whole folder at once. A subfolder counts by its own name and is not entered.
    std::set<std::string> s;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename() != "child.out" && e.path().filename() != "child.err")
            s.insert(e.path().filename().string());
    return s;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// child program starts to read it.
void write_text(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(QueryData, ExportThenImportWritesTheSameFiles) {
    fixture::TempDir dir;
    demogen("demo", "11");
    const child::Result ex = query({"export", "--out", "demo.json"});
    ASSERT_EQ(ex.status, 0) << ex.err;
    // With --out the document goes to the file, and standard output has to stay empty.
    EXPECT_EQ(ex.out, "");
    const child::Result im = query({"import", "demo.json", "--game", "copy"});
    ASSERT_EQ(im.status, 0) << im.err;
    // The extensions come from the program's own list, so one added there is compared here too.
    for (const char* ext : universe::kGameExts)
        EXPECT_EQ(fixture::read_file(std::string("copy") + ext), fixture::read_file(std::string("demo") + ext)) << ext;
    // Standard output and standard input do as the files do.
    const child::Result out = query({"export", "--game", "copy"});
    ASSERT_EQ(out.status, 0) << out.err;
    // The document carries the game's name, the one thing in which the two exports may differ. The
    // 6 is the length of demo with its two quotes, and just the first such place is changed.
    EXPECT_EQ(out.out, child::slurp("demo.json").replace(child::slurp("demo.json").find("\"demo\""), 6, "\"copy\""));
}

// A damaged game: a random sector file, a planet file whose record 0 holds
// data, a path cut short. Export and import give back every byte.
TEST(QueryData, ADamagedGameRoundTripsThroughExportAndImport) {
    fixture::TempDir dir;
    demogen("demo", "12");
    // 1001 records of 65 bytes, 65065 in all: a sector's number is its record's index, so sectors
    // 1 to 1000 leave a record 0 in front.
    std::vector<uint8_t> sec(1001 * 65);
    uint32_t x = 7;
    // A generator with a fixed start, so each run of the test sees the same bytes. Unsigned
    // arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such a
    // generator repeat soon. The first step gives 7 * 1664525 + 1013904223 = 1025555898, whose top
    // byte is 61.
    for (uint8_t& c : sec) c = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
    fixture::write_file("demo.sec", sec);
    std::vector<uint8_t> plt = fixture::read_file("demo.plt");
    // Record 0 is the 1722 bytes after a head of 2, that is bytes 2 to 1723. The file must hold at
    // least 1724 bytes, or the fill would run past the vector's end.
    std::fill(plt.begin() + 2, plt.begin() + 2 + 1722, 'r');
    fixture::write_file("demo.plt", plt);
    // resize_file would lengthen a shorter file with zeros, so this is a cut only while the path
    // demogen writes is longer than 77 bytes.
    std::filesystem::resize_file("demo.pth", 77);
    const child::Result ex = query({"export", "--out", "demo.json"});
    ASSERT_EQ(ex.status, 0) << ex.err;
    const child::Result im = query({"import", "demo.json", "--game", "copy"});
    ASSERT_EQ(im.status, 0) << im.err;
    for (const char* ext : universe::kGameExts)
        EXPECT_EQ(fixture::read_file(std::string("copy") + ext), fixture::read_file(std::string("demo") + ext)) << ext;
}

TEST(QueryData, ImportWritesOverAGameOnlyWhenToldAndThenWholly) {
    fixture::TempDir dir;
    demogen("demo", "5");
    const std::vector<uint8_t> sec = fixture::read_file("demo.sec");
    write_text("small.json", R"({"format":1,"sectors":[{"sector":7,"warps":[8]}]})");
    // The game on disk is demo: a name in another case has to be found as the same game, and the
    // message gives it as it was typed.
    const child::Result refused = query({"import", "small.json", "--game", "DEMO"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "navik-query: game DEMO is there (DEMO.not); --replace writes over it\n");
    // The refusal must come before the first write, so the old sector file is still there byte for
    // byte.
    EXPECT_EQ(fixture::read_file("demo.sec"), sec);

    const child::Result replaced = query({"import", "small.json", "--game", "demo", "--replace"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    // The game is what the document says: no path and no ship pages left
    // over from the old one.
    EXPECT_EQ(files_here(), (std::set<std::string>{"Gamename", "small.json", "demo.not", "demo.prt", "demo.sec", "demo.plt"}));
    const std::vector<uint8_t> now = fixture::read_file("demo.sec");
    // An ASSERT, since the next line indexes into the vector and a short file must stop the test
    // first.
    ASSERT_EQ(now.size(), 1001u * 65);
    // Sector 7's record starts at byte 7 * 65 = 455 and its first warp is at offset 37 within it,
    // so byte 492 holds the 8 from the document.
    EXPECT_EQ(now[7 * 65 + 37], 8);
}

TEST(QueryData, ImportRefusesABadDocumentInOneLineAndWritesNothing) {
    // Each err is the whole of standard error. Places in the document count from 0, so the second
    // sector entry is sectors[1]. The class 18446744073709551615 is 2 to the 64th less 1, which
    // would pass as -1 if it were squeezed into a signed number before the range check. In the
    // last case a parser that lets the later key win would quietly drop the first sectors list.
    struct Case {
        std::string doc;
        std::string err;
    } cases[] = {
        {R"({"format":1,"sectors":[{"sector":1,"warps":[2]},{"sector":1001}]})",
         "navik-query: in.json: $.sectors[1].sector: 1001 is outside 1 to 1000, the sectors there are\n"},
        {R"({"format":1,"sectors":[{"sector":3,"warps":[1,2,4,5,6,7,8]}]})",
         "navik-query: in.json: $.sectors[0].warps: 7 entries, the record holds 6\n"},
        {R"({"format":1,"loose_notes":[{"note":1,"text":")" + std::string(200, 'x') + R"("}]})",
         "navik-query: in.json: $.loose_notes[0].text: 200 characters, the field holds 159\n"},
        {"not json", "navik-query: in.json: $: not JSON: parse error at line 1, column 2: syntax error while parsing value - invalid literal; last read: 'no'\n"},
        {R"({"format":1e400})", "navik-query: in.json: $.format: number out of range\n"},
        {"{\"format\":" + std::string(100000, '7') + "}", "navik-query: in.json: $.format: number out of range\n"},
        {R"({"format":1,"ports":[{"port":1,"class":18446744073709551615}]})",
         "navik-query: in.json: $.ports[0].class: 18446744073709551615 is outside -32768 to 32767, a 16-bit number\n"},
        {R"({"format":1,"sectors":[{"sector":1,"warps":[2]}],"sectors":[]})", "navik-query: in.json: $.sectors: given twice\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that files left by one cannot make the next one fail or
        // be refused for another reason.
        fixture::TempDir dir;
        write_text("in.json", c.doc);
        const child::Result r = query({"import", "in.json", "--game", "new"});
        EXPECT_EQ(r.status, 1) << c.doc;
        EXPECT_EQ(r.err, c.err);
        // The document alone is left: no part of the game new and no temporary file.
        EXPECT_EQ(files_here(), std::set<std::string>{"in.json"}) << c.doc;
    }
}

TEST(QueryData, BadCommandLinesAreRefusedWithTheirUsage) {
    fixture::TempDir dir;
    demogen("demo", "2");
    // The x.json named here is not created, so these cases also show that the command line is
    // judged before the document is opened. For --scale, 0 and 9 lie just outside the range 1 to
    // 8.
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    } cases[] = {
        {{"import", "x.json"}, "navik-query: import: needs --game NAME, the game to write"},
        {{"import", "--game", "g"}, "navik-query: import: names one document (FILE.json, or - for standard input)"},
        {{"import", "x.json", "--game", "../up"}, "navik-query: import: --game: not a game name (1 to 7 letters, digits or DOS name marks)"},
        {{"export", "extra"}, "navik-query: export: takes no other words: extra"},
        {{"picture", "--out", "p.gif"}, "navik-query: picture: --out: a FILE.svg or a FILE.png"},
        {{"picture", "--around", "1001"}, "navik-query: picture: --around: not a sector number 1 to 1000"},
        {{"picture", "--depth", "2"}, "navik-query: picture: --depth needs --around S"},
        {{"picture", "--scale", "2"}, "navik-query: picture: --scale needs --out FILE.png"},
        {{"picture", "--out", "p.svg", "--scale", "2"}, "navik-query: picture: --scale needs --out FILE.png"},
        {{"picture", "--out", "p.png", "--scale", "0"}, "navik-query: picture: --scale: not a number of pixels a point 1 to 8"},
        {{"picture", "--out", "p.png", "--scale", "9"}, "navik-query: picture: --scale: not a number of pixels a point 1 to 8"},
        {{"picture", "--out", "p.png", "--scale", "x"}, "navik-query: picture: --scale: not a number of pixels a point 1 to 8"},
    };
    const std::set<std::string> before = files_here();
    for (const Case& c : cases) {
        const child::Result r = query(c.args);
        // Status 2 is for a command line that is wrong in itself; a document or game that is
        // refused gives 1, as in the tests around this one.
        EXPECT_EQ(r.status, 2) << c.first_line;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
        // The first argument is the verb, and the usage shown has to be that verb's own.
        EXPECT_NE(r.err.find("usage: navik-query " + c.args[0]), std::string::npos) << r.err;
    }
    EXPECT_EQ(files_here(), before);
}

TEST(QueryData, AFileThatCannotBeReadIsNamedInOneLine) {
    fixture::TempDir dir;
    demogen("demo", "4");
    std::filesystem::remove("demo.plt");
    // Export and picture name different files for the same absent game, nope.not and nope.sec, so
    // the text depends on which file a verb misses first.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"export", "--game", "nope"}, "navik-query: nope.not: no such file\n"},
        {{"export", "--game", "demo"}, "navik-query: demo.plt: no such file\n"},
        {{"picture", "--game", "nope"}, "navik-query: nope.sec: no such file\n"},
        {{"import", "missing.json", "--game", "x"}, "navik-query: missing.json: no such file\n"},
        {{"import", ".", "--game", "x"}, "navik-query: .: it is a folder\n"},
        // A sparse file past the largest document, refused before it is read.
        {{"import", "huge.json", "--game", "x"},
         "navik-query: huge.json: $: more than 536870912 bytes, the most a game's document can be\n"},
        {{"export", "--game", "linked"}, "navik-query: linked.sec: it is a link\n"},
        {{"export", "--out", "no/such/folder.json", "--game", "whole"},
         "navik-query: no/such/folder.json: cannot write it: no such file\n"},
    };
    // A whole game, and one whose sector file is a link to the whole one's.
    demogen("whole", "4");
    // Three files are real copies, so the link made next is the one thing wrong with this game.
    // Its target is relative and is looked up from the link's own folder, where whole.sec lies.
    for (const char* ext : {".not", ".prt", ".plt"}) std::filesystem::copy_file(std::string("whole") + ext, std::string("linked") + ext);
    std::filesystem::create_symlink("whole.sec", "linked.sec");
    write_text("huge.json", "{");
    // 512 * 1048576 = 536870912 is the limit in the message, and this is one byte more. Had the
    // document been parsed, the lone brace would give a JSON error instead.
    std::filesystem::resize_file("huge.json", (size_t(512) << 20) + 1);
    for (const Case& c : cases) {
        const child::Result r = query(c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        // An export without --out prints its document here, so a failed one must not have printed
        // a part of it.
        EXPECT_EQ(r.out, "") << c.err;
    }
}

// A sparse notes file of 20 GB: export reads the 5 MB a notes file can use
// and says the rest is left out (before, it took the whole size in memory).
TEST(QueryData, ExportOfAFileLongerThanItsFormatCanUseSaysWhatItKept) {
    fixture::TempDir dir;
    demogen("demo", "8");
    // The added length reads as zeros and takes next to no disk space where the file system keeps
    // sparse files.
    std::filesystem::resize_file("demo.not", 20'000'000'000ULL);
    const child::Result r = query({"export", "--out", "demo.json"});
    // Leaving out the rest is a notice on standard error, not a failure.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "navik-query: demo.not: 20000000000 bytes; only the first 5243042, all that its format can use, are kept\n");
    // The document is that of the file cut there.
    std::filesystem::resize_file("demo.not", 5243042);
    const child::Result cut = query({"export", "--out", "cut.json"});
    // A file of exactly 5243042 bytes is at the limit, not past it, so nothing is said.
    EXPECT_EQ(cut.err, "");
    EXPECT_EQ(child::slurp("demo.json"), child::slurp("cut.json"));
}

// export and picture never write over a file of a game, a saved map, or
// Gamename, named in any case and in any folder; other names they write.
TEST(QueryData, AnOutThatIsAGameFileIsRefusedAndLeftAlone) {
    fixture::TempDir dir;
    demogen("demo", "6");
    std::filesystem::create_directory("sub");
    // A saved map in lower case, so that demo.M3 below differs from a file that is there by case
    // alone.
    write_text("demo.m3", "map");
    struct Case {
        // The order is fixed as verb, --out, path, because the loop takes the path from args[2]. A
        // name such as sub/FAR.cfg belongs to no game that is there, so the form of the name has
        // to be enough for a refusal.
        std::vector<std::string> args;
        bool refused;
    } cases[] = {
        {{"export", "--out", "DEMO.sec"}, true},
        {{"export", "--out", "demo.NOT"}, true},
        {{"export", "--out", "demo.pth"}, true},
        {{"export", "--out", "demo.Map"}, true},  // its saved maps' index, not there yet
        {{"export", "--out", "demo.M3"}, true},
        {{"export", "--out", "demo.gjn"}, true},
        {{"export", "--out", "demo.MRK"}, true},
        {{"export", "--out", "gamename"}, true},
        {{"export", "--out", "sub/FAR.cfg"}, true},
        {{"picture", "--out", "./demo.sec"}, true},
        {{"export", "--out", "demo.secx"}, false},
        {{"export", "--out", "sub/demo.json"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const std::string out = c.args[2];
        // Where case counts in file names, DEMO.sec is absent although demo.sec is there. For such
        // a name the check is that no file appears; for one that exists, that its bytes stay the
        // same.
        const bool was = std::filesystem::exists(out);
        const std::vector<uint8_t> before = was ? fixture::read_file(out) : std::vector<uint8_t>{};
        const child::Result r = query(c.args);
        if (!c.refused) {
            EXPECT_EQ(r.status, 0) << r.err;
            // An opening brace is enough to show that the JSON document went to this name.
            EXPECT_EQ(child::slurp(out).substr(0, 1), "{");
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                  "navik-query: " + c.args[0] + ": --out: " + out + " is the name of a game's file; name another file");
        EXPECT_EQ(std::filesystem::exists(out), was);
        if (was) {
            EXPECT_EQ(fixture::read_file(out), before);
        }
    }
}

TEST(QueryData, PictureWritesTheFormatItsFileNameSays) {
    fixture::TempDir dir;
    demogen("demo", "3");
    struct Case {
        std::vector<std::string> args;
        // The file to look at and the bytes it must begin with. ALL.PNG shows that the extension
        // counts in either case.
        std::string file, start;
    } cases[] = {
        {{"picture", "--out", "all.svg"}, "all.svg", "<?xml"},
        {{"picture", "--out", "ALL.PNG"}, "ALL.PNG", "\x89PNG"},
        {{"picture", "--around", "1", "--depth", "2", "--out", "near.png"}, "near.png", "\x89PNG"},
    };
    for (const Case& c : cases) {
        const child::Result r = query(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(child::slurp(c.file).substr(0, c.start.size()), c.start) << c.file;
    }
    // With no --out the picture goes to standard output, as SVG.
    const child::Result out = query({"picture", "--around", "1", "--depth", "1"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_NE(out.out.find("<g id=\"s1\" class=\"node sector known\">"), std::string::npos);
}

}  // namespace

namespace {

// The README's JSON session, run as written in the demo folder: each "$ "
// line a command, the lines after it what it prints on either stream.
TEST(QueryData, ReadmeSessionPrintsWhatItShows) {
    const std::vector<uint8_t> text = fixture::read_file(std::string(NAVIK_SOURCE_DIR) + "/README.md");
    std::istringstream in(std::string(text.begin(), text.end()));
    std::string line;
    // Skips to the line that introduces the session. If the README no longer has exactly this
    // line, the stream runs out and the count of commands below fails the test.
    while (std::getline(in, line) && line != "In the demo folder:") {
    }
    std::string session, want;
    int commands = 0;
    // The session ends at the first line that is neither blank nor indented by four spaces. Blank
    // lines are dropped and do not count as expected output.
    while (std::getline(in, line) && (line.empty() || line.rfind("    ", 0) == 0)) {
        if (line.empty()) continue;
        if (line.rfind("    $ ", 0) == 0) {
            // Drops the four spaces and the prompt, 6 characters, and joins the error stream to
            // the output so that both arrive in the order the README shows.
            session += line.substr(6) + " 2>&1\n";
            ++commands;
        } else {
            want += line.substr(4) + "\n";
        }
    }
    // Without this, a session that was not found would compare empty text with empty text and
    // pass.
    ASSERT_GE(commands, 4) << "no JSON session in the README";

    fixture::TempDir dir;
    std::filesystem::create_directories("build/release");
    // Gives the programs the build path that the session's commands use. A relative bin_dir would
    // be looked up from build/release, not from the folder the test runs in.
    std::filesystem::create_symlink(child::bin_dir(), "build/release/bin");
    std::filesystem::create_directory("demo");
    std::filesystem::current_path("demo");
    // The expected output is that of this name and seed; another seed here would need a new
    // session in the README.
    demogen("demo", "1");
    // One shell runs all the commands, so what an earlier one writes or sets is there for the
    // later ones. Its exit status is not compared, only what was printed.
    const child::Result r = child::run({"/bin/sh", "-c", session});
    EXPECT_EQ(r.out, want);
    EXPECT_FALSE(std::filesystem::exists("new.not"));
}

}  // namespace
