// Platform settings from the environment, read once at start.
#include "platform/settings.h"

#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

// Holds the struct's defaults until a load assigns over it in place, so references from settings()
// stay good and show the new values.
Settings current;

// A variable set to nothing counts as unset, so its default stands.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

const Settings& settings() { return current; }
Settings& settings_mut() { return current; }

void settings_load_from_env() {
    // Starts from the defaults, not from current: a second load drops changes made through
    // settings_mut().
    Settings s;
    if (const char* v = env("NAVIK_PRINTER")) s.printer = v;
    if (const char* v = env("NAVIK_MOUSE")) {
        // One digit exactly: "1" gives 1, while "3" or "10" leaves 2.
        if (v[0] >= '0' && v[0] <= '2' && v[1] == 0) s.mouse = v[0] - '0';
    }
    if (const char* v = env("NAVIK_ASPECT")) {
        if (std::strcmp(v, "1:1") == 0) s.aspect_4_3 = false;
        else if (std::strcmp(v, "4:3") == 0) s.aspect_4_3 = true;
    }
    // Screenshots take the window's shape unless told otherwise.
    s.shot_4_3 = s.aspect_4_3;
    if (const char* v = env("NAVIK_SHOT_ASPECT")) {
        if (std::strcmp(v, "1:1") == 0) s.shot_4_3 = false;
        else if (std::strcmp(v, "4:3") == 0) s.shot_4_3 = true;
    }
    if (const char* v = env("NAVIK_SCALE")) {
        if (v[0] >= '1' && v[0] <= '4' && v[1] == 0) s.scale = v[0] - '0';
    }
    if (const char* v = env("NAVIK_FULLSCREEN")) s.fullscreen = std::strcmp(v, "1") == 0;
    // Only "0" turns this off; "no" leaves it on, whereas fullscreen needs exactly "1".
    if (const char* v = env("NAVIK_AUDIO")) s.audio = std::strcmp(v, "0") != 0;
    if (const char* v = env("NAVIK_EXTRAS")) s.extras = std::strcmp(v, "0") != 0;
    if (const char* v = env("NAVIK_QUICK_START")) s.quick_start = std::strcmp(v, "1") == 0;
    current = s;
}

}  // namespace pc
