// The page backend. The program runs on the page's one thread; its waits
// give the browser its turn (the build suspends the program's stack there),
// and the page's event handlers hand keys and mouse to the machine
// meanwhile through the functions exported below. The picture goes to the
// canvas only when it changed, and no more often than a frame.
#include "platform/web/page_run.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/video.h"
#include "platform/web/page_keys.h"

// The page's side (tools/web/page.js): Module.navik holds its functions.
EM_JS(void, page_present, (const uint8_t* rgba, int w, int h, int pointer, int graphics), {
    Module.navik.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, pointer != 0, graphics != 0);
});
EM_JS(void, page_tone, (unsigned hz), { Module.navik.tone(hz); });
EM_JS(double, page_now, (), { return performance.now(); });
EM_JS(void, page_files_changed, (), { Module.navik.filesChanged(); });
// The program has ended. Said here rather than left to the runtime's exit,
// which never comes once the program has waited (the runtime counts the
// wait's suspension as work still running).
EM_JS(void, page_ended, (int status), { Module.navik.ended(status); });
// Gives the browser its turn until ms have passed, or, with wake, until input
// comes first. Once navik has moved to another tab of the browser the wait
// never ends, so this tab's program writes nothing more.
EM_ASYNC_JS(void, page_wait, (int ms, int wake), {
    await new Promise(function(resolve) {
        var timer = setTimeout(function() {
            Module.navik.wake = null;
            if (!Module.navik.stopped) resolve();
        }, ms);
        if (wake) {
            Module.navik.wake = function() {
                clearTimeout(timer);
                Module.navik.wake = null;
                if (!Module.navik.stopped) resolve();
            };
        }
    });
});

namespace pc::web {
namespace {

constexpr double kFrameMs = 1000.0 / 60;
// Waits this short are the program's polling loops (a thousand 1 ms waits a
// second while a map sits idle); their time is owed and slept in one piece
// once kOwedLimitMs are due, so an idle map wakes a few times a second.
// Input ends that sleep at once, and the time not slept stays owed.
constexpr uint32_t kPollWaitMs = 2;
constexpr uint32_t kOwedLimitMs = 200;
// A program that polls without waiting still lets the browser in this often.
constexpr double kYieldMs = 50;

class PageBackend final : public Backend {
public:
    PageBackend() : start_(page_now()), last_yield_(start_) {}

    void poll() override {
        present_if_due();
        if (page_now() - last_yield_ >= kYieldMs) give_turn(0, false);
    }

    void sleep_ms(uint32_t ms) override {
        if (ms > kPollWaitMs) {
            wait_until(page_now() + ms, false);
            return;
        }
        owed_ms_ += ms;
        poll();
        if (owed_ms_ < kOwedLimitMs) return;
        const double deadline = page_now() + owed_ms_;
        wait_until(deadline, true);
        // Time not slept because input came stays owed.
        const double now = page_now();
        owed_ms_ = now < deadline ? static_cast<uint32_t>(deadline - now + 0.999) : 0;
    }

    void wait_input() override {
        input_seen_ = false;
        present_if_due();
        while (!input_seen_) give_turn(dirty() ? frame_wait() : 1000, true);
    }

    void wait_fd_or_input(int, int timeout_ms) override {
        // No host processes here: only the wait.
        input_seen_ = false;
        wait_until(page_now() + std::max(0, timeout_ms), true);
    }

    uint64_t now_ms() override { return static_cast<uint64_t>(page_now() - start_); }

    void tone(unsigned hz) override { page_tone(hz); }

    void input() { input_seen_ = true; }
    void force() { force_ = true; }
    void want_shot() { shot_wanted_ = true; }

private:
    void wait_until(double deadline, bool wake_on_input) {
        input_seen_ = false;
        present_if_due();
        for (;;) {
            const double now = page_now();
            if (now >= deadline || (wake_on_input && input_seen_)) break;
            double left = deadline - now;
            if (dirty()) left = std::min(left, static_cast<double>(frame_wait()));
            give_turn(static_cast<int>(left + 0.999), wake_on_input);
        }
    }

    int frame_wait() const {
        const double left = next_frame_ - page_now();
        return left > 0 ? static_cast<int>(left + 0.999) : 0;
    }

    void give_turn(int ms, bool wake) {
        page_wait(ms, wake ? 1 : 0);
        last_yield_ = page_now();
        take_wanted_shot();
        run_wanted_task();
        present_if_due();
    }

    // F12's screenshot, taken on the program's own turn: writing a file
    // flushes it, and a flush in the browser's kept folder suspends the
    // caller until IndexedDB has it, which a key handler cannot do while
    // the program itself is suspended (a second suspension overwrote the
    // program's saved stack, and the page died).
    void take_wanted_shot() {
        if (!shot_wanted_) return;
        shot_wanted_ = false;
        // 4:3 as the page shows the screen, never the program's folder view.
        const std::string name = next_screenshot_name(dos_exists);
        if (!name.empty() && screenshot_as_shown(name.c_str(), settings().shot_4_3)) page_files_changed();
    }

    void run_wanted_task() {
        if (!task_wanted_ || !turn_task_) return;
        task_wanted_ = false;
        turn_task_();
    }

public:
    void (*turn_task_)() = nullptr;
    bool task_wanted_ = false;

private:
    bool dirty() const {
        return force_ || video().generation != shown_generation_ ||
               mouse_pointer_visible() != shown_pointer_ || mouse_hw_x() != shown_x_ ||
               mouse_hw_y() != shown_y_;
    }

    void present_if_due() {
        if (!dirty()) return;
        const double now = page_now();
        if (now < next_frame_) return;
        present();
        next_frame_ = now + kFrameMs;
    }

    void present() {
        shown_generation_ = video().generation;
        shown_pointer_ = mouse_pointer_visible();
        shown_x_ = mouse_hw_x();
        shown_y_ = mouse_hw_y();
        force_ = false;
        render_rgb(rgb_, true);
        rgba_.resize(size_t(kScreenW) * kScreenH * 4);
        for (size_t i = 0, j = 0; i < rgb_.size(); i += 3, j += 4) {
            rgba_[j] = rgb_[i];
            rgba_[j + 1] = rgb_[i + 1];
            rgba_[j + 2] = rgb_[i + 2];
            rgba_[j + 3] = 255;
        }
        page_present(rgba_.data(), kScreenW, kScreenH, shown_pointer_ ? 1 : 0,
                     video().mode == VideoMode::Graphics ? 1 : 0);
    }

    double start_;
    double last_yield_;
    double next_frame_ = 0;
    uint64_t shown_generation_ = ~uint64_t{0};
    bool shown_pointer_ = false;
    int shown_x_ = -1, shown_y_ = -1;
    bool force_ = true;
    bool input_seen_ = false;
    bool shot_wanted_ = false;
    uint32_t owed_ms_ = 0;
    std::vector<uint8_t> rgb_, rgba_;
};

PageBackend* page = nullptr;
void (*page_task)() = nullptr;

}  // namespace

void set_turn_task(void (*task)()) {
    page_task = task;
    if (page) page->turn_task_ = task;
}

void want_turn_task() {
    if (!page) return;
    page->task_wanted_ = true;
    EM_ASM({ if (Module.navik.wake) Module.navik.wake(); });
}

int run_in_page(int (*entry)()) {
    const Settings& s = settings();
    mouse_hw_install(mouse_install_for(s.mouse));
    PageBackend backend;
    backend.turn_task_ = page_task;
    page = &backend;
    set_backend(&backend);
    const int status = run_program(entry);
    set_backend(nullptr);
    page = nullptr;
    page_ended(status);
    return status;
}

}  // namespace pc::web

// Called by the page's event handlers, between the program's turns.
extern "C" {

EMSCRIPTEN_KEEPALIVE void navik_key(const char* code, uint32_t typed, unsigned mods) {
    if (!pc::web::page) return;
    if (std::string(code) == "F12") {
        // The page's own key, never the program's: the shot is taken as the
        // program's wait ends.
        pc::web::page->want_shot();
    } else if (uint16_t c = pc::web::page_key_code(code, typed, mods)) {
        pc::key_push(c);
        pc::web::page->input();
    }
    // Make the wait end: the page resolves its promise.
    EM_ASM({ if (Module.navik.wake) Module.navik.wake(); });
}

EMSCRIPTEN_KEEPALIVE void navik_mouse(int x, int y, int buttons) {
    if (!pc::web::page) return;
    pc::mouse_hw_set(x, y, buttons & 7);
    pc::web::page->input();
    EM_ASM({ if (Module.navik.wake) Module.navik.wake(); });
}

EMSCRIPTEN_KEEPALIVE void navik_redraw() {
    if (pc::web::page) pc::web::page->force();
}

}  // extern "C"
