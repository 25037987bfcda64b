// The whole-program target: random game files and a random input script, run
// through navik on the scripted machine and then through pairex.
//
// The input: a flags byte (bits 0-1 the mouse, 0 to 2, 3 counting as 2; bit
// 2 puts gamsel in reach, where the fuzzer can reach it), then sections (see
// harness.h): each game file that is there (a saved map's section starts
// with the map's digit), and the script. The script is a
// list of events of one to three bytes each, decoded below; it follows the
// credits and the name of the game, typed at whichever asks for it.
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
#include "map/geometry.h"

namespace fuzz {

namespace {

const char* const kKeys[] = {
    "Enter", "Esc",   "Backspace", "Up",  "Down", "Left", "Right", "KP2", "KP4", "KP6", "KP8", "Space",
    "t",     "n",     "l",         "p",   "s",    "r",    "x",     "i",   "g",   "a",   "m",   "y",
    "Y",     "0",     "1",         "5",   "9",    "d",    "D",     "Home", "End", "PgUp", "PgDn", "Tab",
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr size_t kMaxEvents = 160;

std::string cell(uint8_t a, uint8_t b) {
    const int X = a % 15, Y = b % 15;
    return std::to_string(navik::centre_x(X, Y)) + " " + std::to_string(navik::centre_y(X, Y));
}

std::string pixel(uint8_t a, uint8_t b) {
    return std::to_string(a * 640 / 256) + " " + std::to_string(b * 350 / 256);
}

std::string events(const Bytes& b) {
    std::string s;
    size_t i = 0, n = 0;
    auto next = [&]() -> uint8_t { return i < b.size() ? b[i++] : 0; };
    const char* buttons[] = {"left", "right", "middle"};
    while (i < b.size() && n++ < kMaxEvents) {
        const uint8_t op = next();
        switch (op % 12) {
        case 0: s += std::string("key ") + kKeys[next() % kKeyCount] + "\n"; break;
        case 1: {
            const int v = (next() | next() << 8) % 1100 - 50;
            s += "type " + std::to_string(v) + "\nkey enter\n";
            break;
        }
        case 2: s += "click left " + cell(next(), next()) + "\n"; break;
        case 3: s += "click left " + pixel(next(), next()) + "\n"; break;
        case 4: {
            const std::string from = cell(next(), next()), to = cell(next(), next());
            s += "mouse " + from + "\ndown right\n+200 mouse " + to + "\n+200 up right\n";
            break;
        }
        case 5: s += "click middle " + pixel(next(), next()) + "\n"; break;
        case 6:  // appended piece by piece: GCC 12 at -O3 warns falsely of an overlap in "+" + string
            s += '+';
            s += std::to_string(next() * 50);
            s += " wait 0\n";
            break;
        case 7: s += "mouse " + pixel(next(), next()) + "\n"; break;
        case 8: {  // a menu box
            const uint8_t y = next();
            s += "click left " + std::to_string(500 + next() % 140) + " " + std::to_string(y) + "\n";
            break;
        }
        case 9: {
            const char c = char(32 + next() % 95);
            s += c == ' ' ? std::string("key Space\n") : std::string("key ") + c + "\n";
            break;
        }
        case 10: {
            const uint8_t v = next();
            s += std::string(v & 1 ? "down " : "up ") + buttons[(v >> 1) % 3] + "\n";
            break;
        }
        default: s += "+3000 wait 0\n"; break;
        }
    }
    return s;
}

const char* const kFileExt[] = {".sec", ".prt", ".not", ".plt", ".pth", ".shp", ".trd", ".cfg"};

}  // namespace

void whole_program(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const uint8_t flags = data[0];
    Files files;
    Bytes script;
    for (size_t at = 1; at + 3 <= size;) {
        const uint8_t tag = data[at] % kSections;
        size_t n = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        n = std::min(n, size - at);
        Bytes bytes(data + at, data + at + n);
        at += n;
        if (tag <= kCfg) files[part(kFileExt[tag])] = bytes;
        else if (tag == kGamename) files["Gamename"] = bytes;
        else if (tag == kMapIndex) files[part(".Map")] = bytes;
        else if (tag == kMapFile && !bytes.empty())  // the map's digit, then the file
            files[part(".m") + std::to_string(bytes[0] % 10)] = Bytes(bytes.begin() + 1, bytes.end());
        else script = bytes;
    }
    put_files(files);
#ifdef NAVIK_FUZZ_BIN_DIR
    // In the fuzzer, gamsel lies in reach only when the input asks for it.
    if (flags & 4) setenv("NAVIK_BIN", NAVIK_FUZZ_BIN_DIR, 1);
    else unsetenv("NAVIK_BIN");
#endif
    const int mouse = std::min(flags & 3, 2);
    run_navik(std::string("+9000 type ") + kGame + "\nkey enter\n+4000 wait 0\n" + events(script), mouse);
    run_pairex();
}

}  // namespace fuzz
