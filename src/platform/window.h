// What the desktop window backends do alike whatever the host: their start,
// F12's screenshot and the title's word of it, and the rows the drawn
// pointer makes a frame send again.
#pragma once
#include <string>

#include "platform/settings.h"
#include "platform/video.h"

namespace pc {

// The settings from the environment, with the mouse driver they ask for installed.
const Settings& window_settings_load();

// Says on standard error why the window did not open; the exit status.
int window_cannot_open(const char* title, const char* why);

// F12: the picture as shown, under the first free name in the current
// folder; what the title says of it.
std::string window_screenshot(bool shape_4_3);

// The pointer is drawn into the picture, so the rows it covered at the last
// frame and those it covers now are sent again.
class PointerRows {
public:
    void add_to(RowSpan& changed);

private:
    bool shown_ = false;
    int y_ = 0;
};

}  // namespace pc
