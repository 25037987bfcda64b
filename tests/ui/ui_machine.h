// A small in-process machine for the command loop: a virtual clock with a
// timeline of input events, a fixture game opened as navik opens it, and a
// reader that turns drawn 8 x 8 text back into characters.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "data/cache.h"
#include "data/startup.h"
#include "map/grow.h"
#include "map/layout.h"
#include "map/model.h"
#include "platform/backend.h"
#include "platform/dosfile.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/video.h"
#include "support/game_fixture.h"
#include "support/glyph_reader.h"
#include "ui/mouse.h"

namespace uitest {

// Thrown by the machine when the timeline is used up and the program only
// waits; it unwinds the run back to the test.
struct OutOfInput {};
// Thrown when the program polls on and on while no time passes: a loop
// that never waits.
struct Spinning {};

class Machine final : public pc::Backend {
public:
    // Runs fn when the virtual clock reaches ms.
    void at(uint64_t ms, std::function<void()> fn) {
        auto it = events_.begin();
        while (it != events_.end() && it->at <= ms) ++it;
        events_.insert(it, Event{ms, std::move(fn)});
        if (ms > last_) last_ = ms;
    }
    void key(uint64_t ms, uint16_t code) { at(ms, [code] { pc::key_push(code); }); }
    void type(uint64_t ms, const std::string& text) {
        at(ms, [text] {
            for (char c : text) pc::key_push(c == '\r' ? pc::key::Enter : pc::key_code_for_char(c));
        });
    }
    void mouse(uint64_t ms, int x, int y, int buttons) {
        at(ms, [=] { pc::mouse_hw_set(x, y, buttons); });
    }
    // Press at (x, y) and release 40 ms later.
    void click(uint64_t ms, int x, int y, int buttons = 1) {
        mouse(ms, x, y, buttons);
        mouse(ms + 40, x, y, 0);
    }

    // How long the program may go on waiting after the last event.
    uint64_t idle_ms = 4000;

    void poll() override {
        if (++polls_ > 1000000) throw Spinning{};
        apply();
    }
    void sleep_ms(uint32_t ms) override {
        polls_ = 0;
        now_ += ms;
        apply();
        if (events_.empty() && now_ > last_ + idle_ms) throw OutOfInput{};
    }
    void wait_input() override {
        if (events_.empty()) throw OutOfInput{};
        if (events_.front().at > now_) now_ = events_.front().at;
        polls_ = 0;
        apply();
    }
    void wait_fd_or_input(int, int) override { wait_input(); }
    uint64_t now_ms() override { return now_; }
    void tone(unsigned) override {}

private:
    struct Event {
        uint64_t at;
        std::function<void()> fn;
    };
    void apply() {
        while (!events_.empty() && events_.front().at <= now_) {
            auto fn = std::move(events_.front().fn);
            events_.pop_front();
            fn();
        }
    }
    std::deque<Event> events_;
    uint64_t now_ = 0, last_ = 0, polls_ = 0;
};

// Pixel point of the middle of a grid cell, where a click picks it.
inline int cell_px(int X, int Y) { return 32 * X + 16 + (Y % 2 ? 16 : 0); }
inline int cell_py(int, int Y) { return 20 * Y + 10; }

// The characters drawn in colour at (x, y), cell by cell; a cell whose pixels
// of that colour form no printable glyph reads "?". Trailing blanks dropped.
inline std::string read_text(int x, int y, int n, int color) {
    const auto& v = pc::video();
    auto ink = [&](int px, int py) {
        return px >= 0 && px < pc::kScreenW && py >= 0 && py < pc::kScreenH &&
               v.pixels[py][px] == color;
    };
    return glyphs::read(ink, x, y, n);
}

// One line of the information area in its colour, or of the menu.
inline std::string screen_line(int y, int color, int x = 0) {
    return read_text(x, y, (pc::kScreenW - x) / 8, color);
}

inline int pixel(int x, int y) { return pc::video().pixels[y][x]; }

// A fixture game opened in graphics mode, with or without a mouse driver.
class Session {
public:
    Session(const fixture::Game& g, bool with_mouse) {
        pc::reset_machine();
        navik::reset_program_state();
        for (auto& col : navik::Display)
            for (auto& cell : col) cell = 9999;
        pc::set_backend(&machine);
        pc::mouse_hw_install(with_mouse ? pc::MouseInstall::Driver : pc::MouseInstall::None);

        g.write();
        std::snprintf(navik::Game, sizeof navik::Game, "%s", g.name.c_str());
        navik::Notes = pc::dos_fopen((g.name + ".not").c_str(), "rb");
        navik::Ports = pc::dos_fopen((g.name + ".prt").c_str(), "rb");
        navik::Data = pc::dos_fopen((g.name + ".sec").c_str(), "rb");
        navik::Plnts = pc::dos_fopen((g.name + ".plt").c_str(), "rb");
        navik::Known = int16_t(g.sectors.size());

        int gd = 9, gm = 1;
        pc::initgraph(&gd, &gm, "");
        pc::setlinestyle(0, 0, 3);
        navik::init_mouse(0, 9, 1);
    }
    ~Session() {
        pc::reset_machine();
        pc::set_backend(nullptr);
        navik::mouse_module_reset();
    }

    enum class End { MapReturned, OutOfInput, ProgramEnded, Spinning };
    struct Result {
        End end;
        int status;
    };

    // Runs a whole map from the start sector through the timeline.
    Result run_map(int start) {
        try {
            navik::map(start);
            return {End::MapReturned, 0};
        } catch (const OutOfInput&) {
            return {End::OutOfInput, 0};
        } catch (const Spinning&) {
            return {End::Spinning, 0};
        } catch (const pc::ProgramExit& e) {
            return {End::ProgramEnded, e.status};
        }
    }

    Machine machine;

private:
    fixture::TempDir dir_;  // created first: the game is written into it
};

// The small game most tests walk:
//   100 (port Alpha, class 2, two notes) -> 12, 15, 30
//   12 (planet) -> 100, 40      15 -> 100      30 -> 100, 777 (unknown)
//   40 -> 12
// From (4, 7) the map places 12 at (6, 7), 15 at (5, 9) and 30 at (3, 9).
inline fixture::Game small_game() {
    fixture::Game g;
    g.name = "tst";
    int alpha = g.add_port(2, 0, "Alpha");
    auto& s100 = g.sector(100, {12, 15, 30});
    s100.port = alpha;
    s100.area = "Home";
    s100.notes = {1, 2};
    g.notes[1] = "first note";
    g.notes[2] = "second note";
    g.sector(12, {100, 40}).planet = 1;
    g.sector(15, {100});
    g.sector(30, {100, 777});
    g.sector(40, {12});
    g.planet_count = 1;
    return g;
}

}  // namespace uitest
