// The route and nearest-sector commands: the answers of the warp graph read
// from the open game files, shown on the map's own top line and information
// area.
#include "ui/extras.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/startup.h"
#include "draw/path.h"
#include "draw/screen.h"
#include "platform/console.h"
#include "platform/format.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "routes/graph.h"
#include "ui/mouse.h"

namespace navik {

namespace {

constexpr int kLineChars = 80;
constexpr int kInfoLines = 5;  // at y = 300 to 340
constexpr int kFinds = 5;

void clear_top_line() { clrv(0, 0, 400, 13); }
void clear_info_area() { clrv(0, 300, 639, 349); }

// The question at the top-left corner, where the console cursor writes.
void ask(const char* question) {
    clear_top_line();
    pc::con_gotoxy(1, 1);
    pc::con_write(question);
}

// Until a key (taken) or a click (let go) in either mode.
void wait_key_or_click() {
    for (;;) {
        if (pc::bios_key_peek() != 0) {
            pc::bios_key_read();
            return;
        }
        if (mouse_initialized && button_state() != 0) {
            while (button_state() != 0) pc::delay(1);
            return;
        }
        pc::delay(1);
    }
}

// Text on the information area's lines, broken before a " > " so that no
// line runs past the screen's edge.
void info_lines(const std::string& text) {
    sc(YELLOW);
    size_t at = 0;
    for (int line = 0; line < kInfoLines && at < text.size(); ++line) {
        size_t n = text.size() - at;
        if (n > size_t(kLineChars)) {
            n = text.rfind(" > ", at + kLineChars - 1);
            n = n == std::string::npos || n <= at ? size_t(kLineChars) : n - at;
        }
        oty(0, 300 + 10 * line, text.substr(at, n).c_str());
        at += n;
        while (at < text.size() && text[at] == ' ') ++at;
    }
}

}  // namespace

bool find_route(int Sector) {
    ask("Route to :");
    char line[5] = {};
    const int len = pc::con_getline_or_escape(line, 4);
    clear_top_line();
    if (len <= 0) return false;
    const int To = pc::leading_number(line, INT16_MIN, INT16_MAX);
    const routes::Graph g = routes::read_graph(Data, Ports);
    const std::vector<int> route = routes::shortest_route(g, Sector, To);
    clear_info_area();
    if (route.empty()) {
        sc(WHITE);
        oty(0, 1, "No known route");
        info_lines("No known route from " + std::to_string(Sector) + " to " + std::to_string(To));
    } else {
        show_steps(route.data(), int(route.size()));
        info_lines("Route : " + routes::route_text(route) + "   (" +
                   routes::warps_text(int(route.size()) - 1) + ")");
    }
    wait_key_or_click();
    clrv(0, 0, 140, 10);
    clear_info_area();
    return true;
}

bool where(int Sector) {
    ask("Where : class 0-9, U or G ?");
    const int K = pc::getch_noecho();
    clear_top_line();
    routes::Target target{routes::Want::Class};
    std::string kind;
    if (K >= '0' && K <= '9') {
        target.port_class = K - '0';
        kind = std::string("class ") + char(K);
    } else if (K == 'u' || K == 'U') {
        target.want = routes::Want::Unexplored;
        kind = "unexplored";
    } else if (K == 'g' || K == 'G') {
        target.want = routes::Want::Golden;
        kind = "golden";
    } else {
        return false;
    }
    const routes::Graph g = routes::read_graph(Data, Ports);
    const std::vector<routes::Find> finds = routes::nearest(g, Sector, target, kFinds);
    sc(WHITE);
    oty(0, 1, ("Nearest " + kind + " from " + std::to_string(Sector)).c_str());
    clear_info_area();
    sc(YELLOW);
    if (finds.empty()) oty(0, 300, "None known");
    for (size_t i = 0; i < finds.size(); ++i) {
        char buf[kLineChars + 1];
        std::snprintf(buf, sizeof buf, "%4d  %-9s  first step %d", finds[i].sector,
                      routes::warps_text(finds[i].warps).c_str(), finds[i].route[1]);
        oty(0, 300 + 10 * int(i), buf);
    }
    wait_key_or_click();
    clrv(0, 0, 300, 10);
    clear_info_area();
    return true;
}

}  // namespace navik
