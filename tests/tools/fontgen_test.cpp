// The font generator on small hand-made fonts: glyphs land at their code
// page 437 position by way of the Unicode table, gaps take '?', and fonts it
// cannot use are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

// Resolved before any test changes the current folder.
const std::string kFontgen =
    std::filesystem::absolute(std::string(std::getenv("NAVIK_BIN") ? std::getenv("NAVIK_BIN") : "bin") +
                              "/fontgen")
        .string();

void write_gz(const std::string& path, const std::vector<uint8_t>& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
    gzclose(f);
}

// Glyph g of a font is the byte 0x10 + g in every row, so the output shows
// which glyph went where.
struct Entry {
    int glyph;
    std::vector<uint32_t> codes;  // Unicode values; 0xFFFE starts a sequence
};

std::vector<uint8_t> psf1(int height, int count_glyphs, const std::vector<Entry>& map) {
    std::vector<uint8_t> d = {0x36, 0x04, 0x02, uint8_t(height)};
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < height; ++r) d.push_back(g < count_glyphs ? uint8_t(0x10 + g) : 0);
    for (int g = 0; g < 256; ++g) {
        for (const Entry& e : map)
            if (e.glyph == g)
                for (uint32_t u : e.codes) d.push_back(uint8_t(u)), d.push_back(uint8_t(u >> 8));
        d.push_back(0xFF);
        d.push_back(0xFF);
    }
    return d;
}

void put_utf8(std::vector<uint8_t>& d, uint32_t u) {
    if (u < 0x80) {
        d.push_back(uint8_t(u));
    } else if (u < 0x800) {
        d.push_back(uint8_t(0xC0 | u >> 6));
        d.push_back(uint8_t(0x80 | (u & 0x3F)));
    } else {
        d.push_back(uint8_t(0xE0 | u >> 12));
        d.push_back(uint8_t(0x80 | (u >> 6 & 0x3F)));
        d.push_back(uint8_t(0x80 | (u & 0x3F)));
    }
}

std::vector<uint8_t> psf2(int height, int count, const std::vector<Entry>& map) {
    std::vector<uint8_t> d;
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(uint8_t(v >> (8 * i)));
    };
    d = {0x72, 0xB5, 0x4A, 0x86};
    le32(0);                     // version
    le32(32);                    // header size
    le32(1);                     // has a Unicode table
    le32(uint32_t(count));
    le32(uint32_t(height));      // bytes per glyph
    le32(uint32_t(height));
    le32(8);
    for (int g = 0; g < count; ++g)
        for (int r = 0; r < height; ++r) d.push_back(uint8_t(0x10 + g));
    for (int g = 0; g < count; ++g) {
        for (const Entry& e : map)
            if (e.glyph == g)
                for (uint32_t u : e.codes) {
                    if (u == 0xFFFE)
                        d.push_back(0xFE);
                    else
                        put_utf8(d, u);
                }
        d.push_back(0xFF);
    }
    return d;
}

// Runs fontgen; returns its exit status and, on success, the output text.
int run(const std::string& f8, const std::string& f14, std::string& out) {
    const std::string cmd = kFontgen + " " + f8 + " " + f14 + " out.cpp 2>err.txt";
    const int rc = std::system(cmd.c_str());
    std::ifstream in("out.cpp");
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The first row byte of code point ch in the table, or -1.
int first_row(const std::string& out, const std::string& table, int ch) {
    const size_t start = out.find(table + "[256]");
    if (start == std::string::npos) return -1;
    char tag[16];
    std::snprintf(tag, sizeof tag, "// %02X\n", ch);
    const size_t at = out.find(tag, start);
    if (at == std::string::npos) return -1;
    const size_t line = out.rfind('{', at);
    return int(std::strtol(out.c_str() + line + 1, nullptr, 16));
}

const std::vector<Entry> kMap = {
    {1, {'A'}},
    {2, {0x00C7, 0xFFFE, 'C', 0x0327}},  // C cedilla; the sequence is not a code point
    {3, {'?'}},
    {4, {0x2591, 0x263A}},                // two code points share a glyph
    {5, {' '}},
};

TEST(FontgenTest, GlyphsGoToTheirCodePagePositions) {
    fixture::TempDir dir;
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2 ? "PSF2" : "PSF1");
        write_gz("f8.gz", v2 ? psf2(8, 6, kMap) : psf1(8, 6, kMap));
        write_gz("f14.gz", v2 ? psf2(14, 6, kMap) : psf1(14, 6, kMap));
        std::string out;
        ASSERT_EQ(run("f8.gz", "f14.gz", out), 0);
        for (const char* table : {"kFont8", "kFont14"}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(first_row(out, table, 0x41), 0x11);  // 'A'
            EXPECT_EQ(first_row(out, table, 0x80), 0x12);  // C cedilla
            EXPECT_EQ(first_row(out, table, 0x43), 0x13);  // 'C' only in a sequence: '?'
            EXPECT_EQ(first_row(out, table, 0xB0), 0x14);  // light shade
            EXPECT_EQ(first_row(out, table, 0x01), 0x14);  // smiling face
            EXPECT_EQ(first_row(out, table, 0xB2), 0xEB);  // dark shade: light one inverted
            EXPECT_EQ(first_row(out, table, 0xDB), 0x13);  // missing full block: '?'
            EXPECT_EQ(first_row(out, table, 0x00), 0x00);  // code 0 is blank
            EXPECT_EQ(first_row(out, table, 0x20), 0x15);
        }
        EXPECT_NE(out.find("glyph8x14(uint8_t ch)"), std::string::npos);
    }
}

TEST(FontgenTest, RefusesFontsItCannotUse) {
    fixture::TempDir dir;
    write_gz("ok8.gz", psf1(8, 6, kMap));
    write_gz("ok14.gz", psf1(14, 6, kMap));
    std::vector<uint8_t> no_table = psf1(14, 6, kMap);
    no_table[2] = 0x00;
    std::vector<uint8_t> truncated = psf1(14, 6, kMap);
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> wide = psf2(14, 6, kMap);
    wide[28] = 9;  // 9 pixels wide
    write_gz("no_table.gz", no_table);
    write_gz("truncated.gz", truncated);
    write_gz("wide.gz", wide);
    write_gz("garbage.gz", {1, 2, 3, 4, 5});
    struct Case { const char* f8; const char* f14; };
    for (const Case& c : {Case{"ok14.gz", "ok14.gz"}, Case{"ok8.gz", "no_table.gz"},
                          Case{"ok8.gz", "truncated.gz"}, Case{"ok8.gz", "wide.gz"},
                          Case{"garbage.gz", "ok14.gz"}, Case{"ok8.gz", "missing.gz"}}) {
        SCOPED_TRACE(std::string(c.f8) + " " + c.f14);
        std::remove("out.cpp");
        std::string out;
        EXPECT_NE(run(c.f8, c.f14, out), 0);
        EXPECT_TRUE(out.empty());  // nothing half-written is left behind
    }
}

}  // namespace
