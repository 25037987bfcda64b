// Platform settings, read from the environment once at start (see README).
#pragma once
#include <string>

namespace pc {

// The printer file when no setting names one, in the current folder.
constexpr const char* kDefaultPrinter = "PRINTER.TXT";

struct Settings {
    std::string printer = kDefaultPrinter;  // NAVIK_PRINTER: the printer file
    int mouse = 2;           // NAVIK_MOUSE: 0 none, 1 vector at an iret byte, 2 driver
    bool aspect_4_3 = true;  // NAVIK_ASPECT: "4:3" (default) or "1:1"
    bool shot_4_3 = true;    // NAVIK_SHOT_ASPECT: F12's screenshots, "4:3" (640 x 480) or
                             // "1:1"; by default the window's shape
    int scale = 2;           // NAVIK_SCALE: initial window scale, 1 to 4
    bool fullscreen = false; // NAVIK_FULLSCREEN=1
    bool audio = true;       // NAVIK_AUDIO=0 turns the speaker off
    bool extras = true;      // NAVIK_EXTRAS=0 turns off the commands the original lacks
    bool quick_start = false; // NAVIK_QUICK_START=1: no pause for the credits and the start lines
};

const Settings& settings();
Settings& settings_mut();
void settings_load_from_env();

}  // namespace pc
