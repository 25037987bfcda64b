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

namespace {

// Unicode value of every code page 437 code point. 0 is left blank; 1..31
// and 127 are the usual graphic symbols the PC shows for them.
const uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
        int g = c == 0 ? -2 : find(kCp437[c]);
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
