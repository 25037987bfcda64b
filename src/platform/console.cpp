// DOS console output and buffered line input. The cursor is shared by both
// video modes: in text mode a character fills its cell, in graphics mode it is
// painted opaque into its 8 x 14-pixel cell of the surface.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/font.h"
#include "platform/format.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"

namespace pc {
namespace {

constexpr int kCellH = 14;
constexpr uint8_t kAttr = 0x07;
constexpr uint8_t kFg = 7;  // light grey on black, as DOS writes it

int g_col = 0;
int g_row = 0;

void draw_cell(int col, int row, uint8_t ch) {
    VideoState& v = video_mut();
    if (v.mode == VideoMode::Text) {
        v.text[row][col] = TextCell{ch, kAttr};
        return;
    }
    const uint8_t* g = glyph8x14(ch);
    for (int r = 0; r < kCellH; ++r) {
        uint8_t* px = &v.pixels[row * kCellH + r][col * 8];
        for (int c = 0; c < 8; ++c) px[c] = (g[r] & (0x80 >> c)) ? kFg : 0;
    }
}

void scroll_up() {
    VideoState& v = video_mut();
    if (v.mode == VideoMode::Text) {
        std::memmove(&v.text[0][0], &v.text[1][0], sizeof(TextCell) * kTextCols * (kTextRows - 1));
        for (auto& cell : v.text[kTextRows - 1]) cell = TextCell{};
    } else {
        std::memmove(&v.pixels[0][0], &v.pixels[kCellH][0], size_t(kScreenW) * (kScreenH - kCellH));
        std::memset(&v.pixels[kScreenH - kCellH][0], 0, size_t(kScreenW) * kCellH);
    }
}

void line_feed() {
    if (++g_row >= kTextRows) {
        g_row = kTextRows - 1;
        scroll_up();
    }
}

// One character without touching the generation; callers bump it once.
void put_raw(char c) {
    switch (c) {
    case '\n':
        g_col = 0;
        line_feed();
        return;
    case '\r':
        g_col = 0;
        return;
    case '\b':
        if (g_col > 0) --g_col;
        return;
    case '\a':
        return;  // no bell on this console
    case '\t':
        do put_raw(' ');
        while (g_col % 8 != 0);
        return;
    default:
        break;
    }
    draw_cell(g_col, g_row, uint8_t(c));
    if (++g_col >= kTextCols) {
        g_col = 0;
        line_feed();
    }
}

}  // namespace

void con_putc(char c) {
    put_raw(c);
    video_touch();
}

void con_write(const char* s) {
    if (!s) return;
    for (; *s; ++s) put_raw(*s);
    video_touch();
}

void con_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    con_write(text.c_str());
}

// Values off the screen are brought to its nearest edge.
void con_gotoxy(int col, int row) {
    g_col = col < 1 ? 0 : col > kTextCols ? kTextCols - 1 : col - 1;
    g_row = row < 1 ? 0 : row > kTextRows ? kTextRows - 1 : row - 1;
}

int con_col() { return g_col; }
int con_row() { return g_row; }

// In graphics mode the whole surface is cleared, as CLS does there.
void con_clrscr() {
    VideoState& v = video_mut();
    if (v.mode == VideoMode::Text) {
        for (auto& row : v.text) {
            for (auto& cell : row) cell = TextCell{};
        }
    } else {
        std::memset(v.pixels, 0, sizeof v.pixels);
    }
    g_col = 0;
    g_row = 0;
    video_touch();
}

void con_reset() {
    g_col = 0;
    g_row = 0;
}

// DOS buffered input: printable characters are echoed and stored while there
// is room, further ones are refused; Backspace rubs out the last one; Enter
// echoes only a carriage return (the cursor goes to column 0 of the same
// row, the program prints any line feed itself). Ctrl+C (and Ctrl+Break)
// ends the program with status 1, as DOS does, after echoing "^C". Other
// keys are ignored, and Esc too unless escape is asked for.
namespace {

int read_line(char* buf, int max_len, bool escape) {
    if (!buf) return 0;
    if (max_len < 0) max_len = 0;
    int len = 0;
    for (;;) {
        const uint16_t code = bios_key_read();
        const uint8_t ch = uint8_t(code & 0xFF);
        if (ch == 13) {
            con_putc('\r');
            break;
        }
        if (ch == 27 && escape) {
            buf[0] = 0;
            return -1;
        }
        if (ch == 3) {  // Ctrl+C, whatever key made it
            con_write("^C\n");
            exit_program(1);
        }
        if (ch == 8) {
            if (len > 0) {
                --len;
                con_write("\b \b");
            }
        } else if (ch >= 32 && ch <= 126 && len < max_len) {
            buf[len++] = char(ch);
            con_putc(char(ch));
        }
    }
    buf[len] = 0;
    return len;
}

}  // namespace

int con_getline(char* buf, int max_len) { return read_line(buf, max_len, false); }

int con_getline_or_escape(char* buf, int max_len) { return read_line(buf, max_len, true); }

}  // namespace pc
