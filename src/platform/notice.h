// Host notices: a word on what the host did outside the emulated screen
// ("map saved to demo.m2", "report appended to PRINTER.TXT"). The DOS
// program never sees them; the window shows the latest in its title for a
// few seconds, the scripted machine drops them unless a test listens.
#pragma once
#include <functional>
#include <string>

namespace pc {

void host_notice(const std::string& text);

// Where notices go; an empty sink drops them (the start).
void set_notice_sink(std::function<void(const std::string&)> sink);

}  // namespace pc
