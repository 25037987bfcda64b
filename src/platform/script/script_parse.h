// The script of the scripted machine read into events on one timeline:
// one event a line, "+MS" before an action waiting first (docs/scripted-runs.md).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc::script {

enum class Kind { Key, Mouse, Down, Up, Shot, Call };

struct Event {
    uint64_t at = 0;
    Kind kind = Kind::Key;
    uint16_t code = 0;       // Key
    int x = 0, y = 0;        // Mouse
    int buttons = -1;        // Mouse: the buttons held from then on, -1 as they are
    int button = 0;          // Down, Up: the button bit
    std::string file;        // Shot
    std::function<void()> call;  // Call
    int line = 0;
};

// Appends the events of text to events; false with "line N: why" in error
// at the first line it cannot read.
bool parse_script(const std::string& text, std::vector<Event>& events, std::string& error);

}  // namespace pc::script
