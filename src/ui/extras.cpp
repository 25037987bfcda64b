// The route, nearest-sector, jump and mark commands: the answers of the warp
// graph read from the open game files, shown on the map's own top line and
// information area, and put away again leaving the screen as it was.
#include "ui/extras.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/marks.h"
#include "data/own_marks.h"
#include "data/startup.h"
#include "draw/path.h"
#include "draw/screen.h"
#include "map/model.h"
#include "maps/dialogue.h"
#include "platform/console.h"
#include "platform/format.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "routes/graph.h"
#include "ui/mouse.h"

namespace navik {

namespace {

constexpr int kLineChars = 80;
constexpr int kInfoLines = 5;  // at y = 300 to 340
constexpr int kFinds = 5;
// Between the steps of a followed route, so that the map is seen growing.
constexpr int kStepMs = 150;

// The route still to be selected, a step at a time.
std::vector<int> Steps;
size_t Step_At = 0;

// The screen as it was when the command began, put back when it ends.
pc::Image Before;

void clear_top_line() { clrv(0, 0, 400, 13); }
void clear_info_area() { clrv(0, 300, 639, 349); }

// The question at the top-left corner, where the console cursor writes.
void ask(const char* question) {
    clear_top_line();
    pc::con_gotoxy(1, 1);
    pc::con_write(question);
}

// A number typed after a question; false for Esc or an empty answer.
bool ask_number(const char* question, int& n) {
    ask(question);
    char line[5] = {};
    const int len = pc::con_getline_or_escape(line, 4);
    clear_top_line();
    if (len <= 0) {
        pc::putimage(Before);
        return false;
    }
    n = pc::leading_number(line, INT16_MIN, INT16_MAX);
    return true;
}

// Until a key or a click, either of which is left for the command loop:
// the key's code, or 0 with the button pressed.
uint16_t wait_answer(int& button) {
    button = 0;
    for (;;) {
        if (const uint16_t k = pc::bios_key_peek(); k != 0) return k;
        if (mouse_initialized) {
            if (const int b = button_state(); b != 0) {
                button = b;
                return 0;
            }
        }
        pc::delay(1);
    }
}

bool is_enter(uint16_t k) { return (k & 0xFF) == '\r'; }

// The answer put away: the screen as it was before the command.
Outcome dismissed(int button) {
    pc::putimage(Before);
    return {Outcome::Dismissed, 0, button};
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

routes::Graph game_graph() { return routes::read_graph(Data, Ports); }

// The sectors marked avoid, which routes go around.
routes::Avoid avoided_sectors() {
    routes::Avoid a{};
    const game::MarkTable& t = marks();
    for (int s = 1; s <= game::kMaxSector; ++s) a[size_t(s)] = (t[size_t(s)].flags & game::kMarkAvoid) != 0;
    return a;
}

// Selects To as a click would when it stands on the map as a known sector;
// otherwise walks the route there, a selection a step, so the map grows
// along it. Known steps only: an unexplored end is shown, not selected.
Outcome follow(int Sector, int To, const std::vector<int>& route) {
    Steps.clear();
    Step_At = 0;
    if (find_list(To) != kNotListed) return {Outcome::Select, To, 0};
    const routes::Graph g = game_graph();
    for (size_t i = 1; i < route.size() && g.known[size_t(route[i])]; ++i) Steps.push_back(route[i]);
    const int first = next_step();
    return first != 0 ? Outcome{Outcome::Select, first, 0} : Outcome{Outcome::Select, Sector, 0};
}

}  // namespace

void extras_module_reset() {
    Steps.clear();
    Step_At = 0;
    Before.clear();
}

int next_step() {
    if (Step_At >= Steps.size()) return 0;
    const int S = Steps[Step_At++];
    // A step the map had no room for ends the walk where it is.
    if (find_list(S) == kNotListed) {
        Steps.clear();
        Step_At = 0;
        return 0;
    }
    if (Step_At > 1) pc::delay(kStepMs);
    return S;
}

Outcome find_route(int Sector) {
    pc::getimage(Before);
    int To = 0;
    if (!ask_number("Route to :", To)) return {};
    const routes::RouteAround r = routes::route_around(game_graph(), Sector, To, avoided_sectors());
    clear_info_area();
    if (r.route.empty()) {
        sc(WHITE);
        oty(0, 1, "No known route");
        info_lines("No known route from " + std::to_string(Sector) + " to " + std::to_string(To));
    } else {
        show_steps(r.route.data(), int(r.route.size()));
        // The points' trail goes: the map is shown as it was, the last step
        // still named.
        pc::putimage(Before);
        if (r.route.size() >= 2) {
            char label[24];
            std::snprintf(label, sizeof label, "%d To %d", r.route[r.route.size() - 2], r.route.back());
            sc(WHITE);
            oty(0, 1, label);
        }
        clear_info_area();
        info_lines("Route : " + routes::route_text(r.route) + "   (" + routes::route_note(r) + ")");
    }
    int button;
    const uint16_t k = wait_answer(button);
    if (!r.route.empty() && is_enter(k)) {
        pc::bios_key_read();
        pc::putimage(Before);
        return follow(Sector, To, r.route);
    }
    return dismissed(button);
}

Outcome where(int Sector) {
    pc::getimage(Before);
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
        pc::putimage(Before);
        return {};
    }
    const std::vector<routes::Find> finds =
        routes::nearest(game_graph(), Sector, target, kFinds, avoided_sectors());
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
    int button;
    const uint16_t k = wait_answer(button);
    const int entry = (k & 0xFF) - '1';
    if (k != 0 && entry >= 0 && entry < int(finds.size())) {
        pc::bios_key_read();
        pc::putimage(Before);
        return follow(Sector, finds[size_t(entry)].sector, finds[size_t(entry)].route);
    }
    return dismissed(button);
}

Outcome jump(int Sector) {
    pc::getimage(Before);
    int To = 0;
    if (!ask_number("Jump to sector :", To)) return {};
    if (To == Sector) return {Outcome::Select, Sector, 0};
    if (game::valid_sector(To) && find_list(To) != kNotListed) return {Outcome::Select, To, 0};
    const routes::RouteAround r = routes::route_around(game_graph(), Sector, To, avoided_sectors());
    if (r.route.size() >= 2 && r.through == 0) return follow(Sector, To, r.route);
    if (r.route.size() >= 2) {
        // Only through sectors marked avoid: the route is said, and Enter
        // goes that way all the same.
        sc(WHITE);
        oty(0, 1, "Only through marked sectors: Enter goes");
        clear_info_area();
        info_lines("Route : " + routes::route_text(r.route) + "   (" + routes::route_note(r) + ")");
        int button;
        if (is_enter(wait_answer(button))) {
            pc::bios_key_read();
            pc::putimage(Before);
            return follow(Sector, To, r.route);
        }
        return dismissed(button);
    }
    sc(WHITE);
    oty(0, 1, ("No known route to " + std::to_string(To)).c_str());
    int button;
    wait_answer(button);
    return dismissed(button);
}

Outcome mark(int Sector) {
    if (!game::valid_sector(Sector)) return {};
    pc::getimage(Before);
    game::Mark m = marks()[size_t(Sector)];
    struct Key {
        char key;
        uint16_t flag;
    };
    static constexpr Key kKeys[] = {
        {'a', game::kMarkAvoid}, {'h', game::kMarkHome}, {'f', game::kMarkFighters}, {'b', game::kMarkBase}};
    for (;;) {
        clear_info_area();
        sc(YELLOW);
        const std::string words = game::mark_words(m.flags);
        oty(0, 300, ("Marks of " + std::to_string(Sector) + " : " + (words.empty() ? "none" : words)).c_str());
        oty(0, 310, (std::string("Text : ") + m.text).c_str());
        oty(0, 320, "A avoid, H home, F fighters, B base: on or off   T text   C clear all");
        oty(0, 330, "Enter keeps the marks, Esc leaves them as they were");
        sc(WHITE);
        clear_top_line();
        oty(0, 1, ("Mark " + std::to_string(Sector) + " : A H F B T C ?").c_str());
        const int K = pc::getch_noecho();
        const int lower = K >= 'A' && K <= 'Z' ? K - 'A' + 'a' : K;
        if (K == '\r') break;
        if (K == 27) {
            pc::putimage(Before);
            return {};
        }
        for (const Key& k : kKeys)
            if (lower == k.key) m.flags ^= k.flag;
        if (lower == 'c') m = game::Mark{};
        if (lower == 't') {
            ask("Text :");
            char line[game::kMarkTextMax + 1] = {};
            if (pc::con_getline_or_escape(line, game::kMarkTextMax) >= 0)
                std::memcpy(m.text, line, sizeof m.text);
        }
    }
    clear_top_line();
    if (!store_mark(Sector, m)) {
        const int err = errno;
        pc::putimage(Before);
        say_failure("Marks not saved", err);
        return {};
    }
    return {Outcome::Redraw, Sector, 0};
}

}  // namespace navik
