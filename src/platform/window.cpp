/*
 * Shared steps of the window backends: settings and mouse driver before the window opens, the
 * failure message if it does not, screenshots while it runs, and the pointer's rows at each frame.
 */
#include "platform/window.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/mousedrv.h"
#include "platform/render.h"

namespace pc {
namespace {

// A name is taken when anything stands there, or when it cannot be told.
bool name_taken(const char* name) {
    std::error_code ec;
    // On an error exists gives false and sets ec rather than throwing, so ec is tested too and the
    // doubtful name is skipped.
    return std::filesystem::exists(name, ec) || ec;
}

}  // namespace

const Settings& window_settings_load() {
    settings_load_from_env();
    const Settings& s = settings();
    mouse_hw_install(mouse_install_for(s.mouse));
    return s;
}

int window_cannot_open(const char* title, const char* why) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", title, why);
    return 1;
}

std::string window_screenshot(bool shape_4_3) {
    const std::string name = next_screenshot_name(name_taken);
    if (name.empty()) return "no screenshot: navik000.png to navik999.png are taken";
    if (screenshot_as_shown(name.c_str(), shape_4_3)) return "screenshot " + name;
    return "no screenshot: cannot write " + name;
}

void PointerRows::add_to(RowSpan& changed) {
    const bool pointer = mouse_pointer_visible();
    // Uses the last call's y_, so it must run before y_ is overwritten; a pointer just hidden adds
    // only these rows, which erases it.
    if (shown_) changed.add(y_, y_ + kPointerH - 1);
    if (pointer) changed.add(mouse_hw_y(), mouse_hw_y() + kPointerH - 1);
    shown_ = pointer;
    y_ = mouse_hw_y();
}

}  // namespace pc
