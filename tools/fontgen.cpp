// Build-time tool: reads two gzip-compressed console fonts (PSF version 1 or
// 2, each with a Unicode table), an 8 x 8 and an 8 x 14 one, and writes a C++
// file with both fonts rearranged into code page 437 order, so the programs
// carry their fonts and read nothing at run time.
//
//   fontgen <8x8.psf.gz> <8x14.psf.gz> <out.cpp>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {


struct Font {
    int height = 0;
    int count = 0;
    std::vector<uint8_t> glyphs;           // count * height bytes, one per row
    std::map<uint32_t, int> by_unicode;    // code point -> glyph number
};

bool read_gzip(const char* path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    uint8_t buf[8192];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = n == 0;
    gzclose(f);
    return ok;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// A glyph may be listed for several code points, and a code point for several
// glyphs; the first mention wins so the result does not depend on map order.
void map_code(Font& font, uint32_t cp, int glyph) {
    font.by_unicode.emplace(cp, glyph);
}

bool parse_psf1(const std::vector<uint8_t>& d, Font& font, std::string& err) {
    if (d.size() < 4) { err = "short header"; return false; }
    uint8_t mode = d[2];
    font.height = d[3];
    font.count = (mode & 0x01) ? 512 : 256;
    if (!(mode & 0x02)) { err = "no Unicode table"; return false; }
    size_t glyph_bytes = size_t(font.count) * size_t(font.height);
    if (d.size() < 4 + glyph_bytes) { err = "truncated glyphs"; return false; }
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + glyph_bytes);
    // Per glyph: 16-bit code points, 0xFFFE starts a combining sequence
    // (skipped), 0xFFFF ends the glyph's entry.
    size_t at = 4 + glyph_bytes;
    for (int g = 0; g < font.count; ++g) {
        bool in_seq = false;
        for (;;) {
            if (at + 2 > d.size()) { err = "truncated Unicode table"; return false; }
            uint16_t u = uint16_t(d[at] | d[at + 1] << 8);
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) { in_seq = true; continue; }
            if (!in_seq) map_code(font, u, g);
        }
    }
    return true;
}

bool parse_psf2(const std::vector<uint8_t>& d, Font& font, std::string& err) {
    if (d.size() < 32) { err = "short header"; return false; }
    uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    uint32_t charsize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    if (width != 8 || charsize != height || height == 0 || height > 64 || count == 0 ||
        count > 65536) {
        err = "unsupported glyph size";
        return false;
    }
    if (!(flags & 1)) { err = "no Unicode table"; return false; }
    font.height = int(height);
    font.count = int(count);
    size_t glyph_bytes = size_t(count) * charsize;
    if (header > d.size() || d.size() - header < glyph_bytes) { err = "truncated glyphs"; return false; }
    font.glyphs.assign(d.begin() + header, d.begin() + header + glyph_bytes);
    // Per glyph: UTF-8 code points, 0xFE starts a sequence, 0xFF ends the entry.
    size_t at = header + glyph_bytes;
    for (uint32_t g = 0; g < count; ++g) {
        bool in_seq = false;
        for (;;) {
            if (at >= d.size()) { err = "truncated Unicode table"; return false; }
            uint8_t b = d[at];
            if (b == 0xFF) { ++at; break; }
            if (b == 0xFE) { ++at; in_seq = true; continue; }
            int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
            if (extra < 0 || at + 1 + size_t(extra) > d.size()) { err = "bad UTF-8"; return false; }
            uint32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
            for (int i = 1; i <= extra; ++i) cp = cp << 6 | (d[at + size_t(i)] & 0x3F);
            at += 1 + size_t(extra);
            if (!in_seq) map_code(font, cp, int(g));
        }
    }
    return true;
}

bool load_font(const char* path, int want_height, Font& font) {
    std::vector<uint8_t> d;
    if (!read_gzip(path, d)) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", path);
        return false;
    }
    std::string err;
    bool ok;
    if (d.size() >= 2 && d[0] == 0x36 && d[1] == 0x04) {
        ok = parse_psf1(d, font, err);
    } else if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        ok = parse_psf2(d, font, err);
    } else {
        ok = false;
        err = "not a PSF font";
    }
    if (ok && font.height != want_height) {
        ok = false;
        err = "glyphs are " + std::to_string(font.height) + " rows high, not " +
              std::to_string(want_height);
    }
    if (!ok) std::fprintf(stderr, "fontgen: %s: %s\n", path, err.c_str());
    return ok;
}

// The block elements are plain geometry, so a font that lacks them still gets
// them: half blocks, and the dark shade as the light shade inverted.
template <class Find>
bool synthesize(const Font& font, int c, uint8_t* rows, Find find) {
    const int h = font.height;
    for (int r = 0; r < h; ++r) {
        switch (c) {
        case 0xDC: rows[r] = r >= h / 2 ? 0xFF : 0x00; break;
        case 0xDD: rows[r] = 0xF0; break;
        case 0xDE: rows[r] = 0x0F; break;
        case 0xDF: rows[r] = r < h / 2 ? 0xFF : 0x00; break;
        case 0xB2: {
            int light = find(0x2591);
            if (light < 0) return false;
            rows[r] = uint8_t(~font.glyphs[size_t(light) * size_t(h) + size_t(r)]);
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Emits the font as a 256-glyph table in code page 437 order. A code point
// the font lacks gets the font's '?' so a gap is visible, not silently blank.
void emit(FILE* out, const Font& font, const char* table, const char* name, const char* path) {
    auto find = [&](uint32_t cp) -> int {
        auto it = font.by_unicode.find(cp);
        return it == font.by_unicode.end() ? -1 : it->second;
    };
    int question = find('?');
    int missing = 0;
    std::string missing_list;
    std::fprintf(out, "const uint8_t %s[256][%d] = {\n", table, font.height);
    for (int c = 0; c < 256; ++c) {
        int g = c == 0 ? -2 : find(pc::kCp437[c]);
        uint8_t made[64];
        if (g == -1 && synthesize(font, c, made, find)) {
            std::fprintf(out, "    {");
            for (int r = 0; r < font.height; ++r) std::fprintf(out, "%s0x%02X", r ? ", " : "", made[r]);
            std::fprintf(out, "},  // %02X\n", c);
            continue;
        }
        if (g == -1) {
            ++missing;
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", c);
            missing_list += hex;
            g = question;
        }
        std::fprintf(out, "    {");
        for (int r = 0; r < font.height; ++r) {
            unsigned v = g >= 0 ? font.glyphs[size_t(g) * size_t(font.height) + size_t(r)] : 0;
            std::fprintf(out, "%s0x%02X", r ? ", " : "", v);
        }
        std::fprintf(out, "},  // %02X\n", c);
    }
    std::fprintf(out, "};\n\n");
    std::fprintf(out, "}  // namespace\n\nconst uint8_t* %s(uint8_t ch) { return %s[ch]; }\n\n",
                 name, table);
    std::fprintf(out, "namespace {\n\n");
    if (missing) {
        std::fprintf(stderr, "fontgen: %s lacks %d code page 437 characters (%s ); they show as '?'\n",
                     path, missing, missing_list.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen <8x8.psf.gz> <8x14.psf.gz> <out.cpp>\n");
        return 2;
    }
    Font f8, f14;
    if (!load_font(argv[1], 8, f8) || !load_font(argv[2], 14, f14)) return 1;
    std::string tmp = std::string(argv[3]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", tmp.c_str());
        return 1;
    }
    std::fprintf(out,
                 "// Generated by fontgen from the system's console fonts; do not edit.\n"
                 "#include \"platform/font.h\"\n\nnamespace pc {\nnamespace {\n\n");
    emit(out, f8, "kFont8", "glyph8x8", argv[1]);
    emit(out, f14, "kFont14", "glyph8x14", argv[2]);
    std::fprintf(out, "}  // namespace\n}  // namespace pc\n");
    bool ok = std::fclose(out) == 0;
    if (!ok || std::rename(tmp.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
