// The window backend. The program runs on the main thread and calls into
// the backend whenever it polls or waits; that is where desktop events are
// turned into key codes and mouse state, and where the picture is presented
// (only when it changed, and no more often than the display refreshes).
#include "platform/sdl/sdl_run.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host/wait.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/notice.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/frame.h"
#include "platform/sdl/keymap.h"
#include "platform/video.h"
#include "platform/view.h"
#include "platform/window.h"

namespace pc::sdl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPumpInterval = std::chrono::milliseconds(20);
// Waits this short are the program's polling loops (a thousand 1 ms waits a
// second while a map sits idle). Their time is owed and slept in one piece
// once kOwedLimitMs are due, so an idle map wakes a few times a second;
// input ends that sleep at once, so a click or a key is seen without delay,
// and the time not slept stays owed, so the loop still lasts as long as it asked.
constexpr uint32_t kPollWaitMs = 2;
constexpr uint32_t kOwedLimitMs = 200;
// A picture that keeps changing while the program draws without waiting is
// still shown after this long.
constexpr auto kDrawingShowAfter = std::chrono::milliseconds(16);

// Whole milliseconds from now until t, rounded up so a wait never ends early.
int ms_until(Clock::time_point now, Clock::time_point t) {
    if (t <= now) return 0;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
    auto ms = (us + 999) / 1000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

int sdl_buttons_to_bios(Uint32 state) {
    int b = 0;
    if (state & SDL_BUTTON_LMASK) b |= 1;
    if (state & SDL_BUTTON_RMASK) b |= 2;
    if (state & SDL_BUTTON_MMASK) b |= 4;
    return b;
}

int bios_button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// How long the title tells of a host notice.
constexpr auto kNoticeShown = std::chrono::seconds(4);

class WindowBackend final : public Backend {
public:
    WindowBackend(SDL_Window* win, const char* title, bool aspect_4_3, bool shot_4_3, bool audio)
        : win_(win), title_(title), aspect_4_3_(aspect_4_3), shot_4_3_(shot_4_3),
          frame_out_(win, aspect_4_3), speaker_(audio), start_(Clock::now()) {
        SDL_DisplayMode mode;
        int hz = 60;
        if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(win)), &mode) == 0 &&
            mode.refresh_rate > 0)
            hz = mode.refresh_rate;
        frame_ = std::chrono::microseconds(1000000 / hz);
        fed_x_ = mouse_hw_x();
        fed_y_ = mouse_hw_y();
        display_fd_ = desktop_fd(win);
        follow_desktop_pointer();
        set_notice_sink([this](const std::string& text) { notice(text); });
    }
    ~WindowBackend() override { set_notice_sink({}); }
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // A poll comes from a mouse read or a key test, often in the middle of
    // drawing: the picture waits for the program's next wait, unless it has
    // been changing for a while without one.
    void poll() override {
        drain();
        if (!dirty()) return;
        const auto now = Clock::now();
        if (!drawing_) {
            drawing_ = true;
            dirty_since_ = now;
        }
        if (now - dirty_since_ >= kDrawingShowAfter) present_if_due();
    }

    void sleep_ms(uint32_t ms) override {
        if (ms > kPollWaitMs) {
            sleep_until(Clock::now() + std::chrono::milliseconds(ms), false);
            return;
        }
        owed_ms_ += ms;
        drain();
        present_if_due();
        if (owed_ms_ < kOwedLimitMs) return;
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::milliseconds(owed_ms_);
        sleep_until(deadline, true);
        // Time not slept because input came stays owed.
        const auto now = Clock::now();
        owed_ms_ = now < deadline ? uint32_t(ms_until(now, deadline)) : 0;
    }

    void wait_input() override {
        input_seen_ = false;
        drain();
        present_if_due();
        while (!input_seen_) {
            // Nothing to show and nothing typed: sleep until the desktop
            // sends something, waking now and then all the same.
            auto now = Clock::now();
            wait_event(std::max(1, ms_until(now, wake_time(now + std::chrono::milliseconds(250)))));
            present_if_due();
        }
    }

    void wait_fd_or_input(int fd, int timeout_ms) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
        input_seen_ = false;
        drain();
        present_if_due();
        while (!input_seen_) {
            auto now = Clock::now();
            if (now >= deadline) break;
            int left = std::max(1, ms_until(now, wake_time(deadline)));
            if (fd < 0) {
                wait_event(left);
            } else {
                // On X11 the child's output and the desktop are waited for
                // together; elsewhere they take turns in short slices.
                bool both = display_fd_ >= 0 && !drain();
                int r = host::wait_readable(fd, both ? display_fd_ : -1, both ? left : std::min(left, 10));
                if (r > 0 && (r & 1)) return;
                if (r != 0) pump_soon_ = true;  // the desktop, or a signal
                drain();
            }
            present_if_due();
        }
    }

    uint64_t now_ms() override {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    }

    void tone(unsigned hz) override { speaker_.tone(hz); }

private:
    // Lets time pass until the deadline, presenting at frame boundaries;
    // with wake_on_input, also ends when input arrives.
    void sleep_until(Clock::time_point deadline, bool wake_on_input) {
        input_seen_ = false;
        drain();
        present_if_due();
        for (;;) {
            auto now = Clock::now();
            if (now >= deadline || (wake_on_input && input_seen_)) break;
            wait_event(std::max(1, ms_until(now, wake_time(deadline))));
            present_if_due();
        }
    }

    // Until the deadline, or the next frame when there is something to show.
    // The title's notice ends on time as well.
    Clock::time_point wake_time(Clock::time_point deadline) const {
        if (noticing_) deadline = std::min(deadline, notice_until_);
        return dirty() ? std::min(deadline, next_frame_) : deadline;
    }

    // What the host did, in the title for a while; the screen stays the
    // program's own.
    void notice(const std::string& text) {
        SDL_SetWindowTitle(win_, (title_ + " - " + text).c_str());
        notice_until_ = Clock::now() + kNoticeShown;
        noticing_ = true;
        pump_soon_ = true;
    }

    void end_notice_when_due(Clock::time_point now) {
        if (!noticing_ || now < notice_until_) return;
        SDL_SetWindowTitle(win_, title_.c_str());
        noticing_ = false;
        pump_soon_ = true;
    }

    // Waits up to timeout_ms for a desktop event and hands over what came.
    void wait_event(int timeout_ms) {
        if (display_fd_ < 0) {
            SDL_Event ev;
            int got = SDL_WaitEventTimeout(&ev, timeout_ms);
            last_pump_ = Clock::now();  // the wait read the desktop's events
            if (got) handle(ev);
            drain();
            return;
        }
        // On X11 a wait on the connection is one system call, where SDL's
        // own wait asks the connection a dozen times; an idle program waits
        // a thousand times a second. A pump first empties what the client
        // library may already hold, which would not wake the poll.
        if (drain()) return;
        if (host::wait_readable(display_fd_, -1, timeout_ms) != 0) pump_soon_ = true;  // data, or a signal
        drain();
    }

    // Hands the queued events to the machine; true when there were any.
    // Reading new ones from the desktop costs system calls, so it is done
    // when the connection had data, after our own calls to the desktop,
    // and otherwise every few milliseconds.
    bool drain() {
        auto now = Clock::now();
        end_notice_when_due(now);
        if (pump_soon_ || now - last_pump_ >= kPumpInterval) {
            SDL_PumpEvents();
            last_pump_ = now;
            pump_soon_ = false;
        }
        SDL_Event ev;
        bool any = false;
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            any = true;
            handle(ev);
        }
        sync_pointer();
        return any;
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_QUIT: exit_program(0);
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED: force_ = true; break;
            case SDL_WINDOWEVENT_ENTER: follow_desktop_pointer(); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN: key_down(ev.key); break;
        case SDL_TEXTINPUT:
            typing_.text(ev.text.text, typed_);
            push_typed();
            break;
        case SDL_MOUSEMOTION: feed_mouse(ev.motion.x, ev.motion.y, sdl_buttons_to_bios(ev.motion.state)); break;
        case SDL_MOUSEBUTTONDOWN:
            feed_mouse(ev.button.x, ev.button.y, buttons_ | bios_button_bit(ev.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            feed_mouse(ev.button.x, ev.button.y, buttons_ & ~bios_button_bit(ev.button.button));
            break;
        default: break;
        }
    }

    void key_down(const SDL_KeyboardEvent& k) {
        const SDL_Scancode sc = k.keysym.scancode;
        const uint16_t mod = k.keysym.mod;
        // The window's own keys never reach the program.
        if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) {
            if (!k.repeat) toggle_fullscreen();
            return;
        }
        if (sc == SDL_SCANCODE_F12) {
            if (!k.repeat) notice(window_screenshot(shot_4_3_));
            return;
        }
        typing_.key_down(sc, mod, typed_);
        push_typed();
    }

    void push_typed() {
        for (uint16_t code : typed_) key_push(code);
        if (!typed_.empty()) input_seen_ = true;
        typed_.clear();
    }

    void toggle_fullscreen() {
        bool full = SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(win_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        pump_soon_ = true;
        force_ = true;
    }

    Rect window_rect() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(win_, &w, &h);
        return picture_rect(w, h, aspect_4_3_);
    }

    void feed_mouse(int wx, int wy, int buttons) {
        int sx, sy;
        area_to_screen(window_rect(), wx, wy, &sx, &sy);
        buttons_ = buttons;
        mouse_hw_set(sx, sy, buttons);
        fed_x_ = mouse_hw_x();
        fed_y_ = mouse_hw_y();
        input_seen_ = true;
    }

    // The pointer in the window is the desktop's. When the driver moved it
    // itself (a reset or service 4) while the desktop pointer is over the
    // window, it goes back under the desktop pointer; otherwise it stays
    // where the program put it until the desktop pointer comes in.
    void sync_pointer() {
        if (mouse_hw_x() == fed_x_ && mouse_hw_y() == fed_y_) return;
        fed_x_ = mouse_hw_x();
        fed_y_ = mouse_hw_y();
        follow_desktop_pointer();
    }

    // Takes the desktop pointer's place when it is over the window. Before
    // the desktop has said the pointer is in (just after the window opened
    // under it) its place on the screen tells.
    void follow_desktop_pointer() {
        int x, y;
        if (SDL_GetMouseFocus() == win_) {
            const Uint32 state = SDL_GetMouseState(&x, &y);
            feed_mouse(x, y, sdl_buttons_to_bios(state));
            return;
        }
        int wx, wy, w, h;
        const Uint32 state = SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(win_, &wx, &wy);
        SDL_GetWindowSize(win_, &w, &h);
        if (x < wx || y < wy || x >= wx + w || y >= wy + h) return;
        feed_mouse(x - wx, y - wy, sdl_buttons_to_bios(state));
    }

    bool dirty() const {
        return force_ || video().generation != shown_generation_ ||
               mouse_pointer_visible() != shown_pointer_;
    }

    void present_if_due() {
        if (!dirty()) return;
        auto now = Clock::now();
        if (now < next_frame_) return;
        present();
        next_frame_ = now + frame_;
        drawing_ = false;
    }

    void present() {
        const bool pointer = mouse_pointer_visible();
        shown_generation_ = video().generation;
        const bool whole = force_;
        force_ = false;
        if (pointer != shown_pointer_ || !cursor_set_) {
            // The emulated arrow is drawn into the picture; showing the
            // desktop's as well would give two pointers.
            SDL_ShowCursor(pointer ? SDL_DISABLE : SDL_ENABLE);
            cursor_set_ = true;
        }
        shown_pointer_ = pointer;
        // A frame that could not be drawn has used up its rows: the next one is whole.
        if (!frame_out_.show(video_take_changed_rows(), whole)) force_ = true;
        pump_soon_ = true;
    }

    SDL_Window* win_;
    std::string title_;
    bool aspect_4_3_;
    bool shot_4_3_;
    Frame frame_out_;
    Speaker speaker_;
    Clock::time_point start_;
    Clock::duration frame_{};
    Clock::time_point next_frame_{};
    Clock::time_point last_pump_{};
    bool pump_soon_ = true;
    int display_fd_ = -1;  // the X11 connection, when that is the desktop
    uint64_t shown_generation_ = ~uint64_t{0};
    bool shown_pointer_ = false;
    bool cursor_set_ = false;
    bool force_ = true;
    bool input_seen_ = false;
    bool noticing_ = false;             // the title tells of a notice
    Clock::time_point notice_until_{};  // until then
    bool drawing_ = false;            // the picture changed since it was last shown
    Clock::time_point dirty_since_{};  // when that was first seen
    uint32_t owed_ms_ = 0;  // short waits not slept yet
    int buttons_ = 0;
    int fed_x_ = 0, fed_y_ = 0;
    Typing typing_;
    std::vector<uint16_t> typed_;  // codes on their way to the BIOS buffer
};

// Everything SDL hands out, given back in order however the program ends.
struct Session {
    SDL_Window* win = nullptr;
    ~Session() {
        if (win) SDL_DestroyWindow(win);
        SDL_Quit();
    }
};

// Puts the quiet backend back however run_in_window is left.
struct BackendGuard {
    explicit BackendGuard(Backend* b) { set_backend(b); }
    ~BackendGuard() { set_backend(nullptr); }
};

bool shows_windows(const char* driver) {
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Only the desktops that show a window are tried, and only those the
// environment names, so a session without one fails at once and with a
// plain reason instead of falling back to a driver that draws nowhere.
// SDL_VIDEODRIVER set by the user still chooses. Gives the reason it
// cannot be tried, or empty; where names the displays tried.
std::string choose_video_driver(std::string& where) {
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) return {};
    auto set = [](const char* v) { return v && *v; };
    std::string drivers;
    if (const char* x = std::getenv("DISPLAY"); set(x)) {
        drivers = "x11";
        where = std::string("DISPLAY=") + x;
    }
    // A Wayland socket is found through XDG_RUNTIME_DIR unless named by its path.
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (set(wl) && (wl[0] == '/' || set(std::getenv("XDG_RUNTIME_DIR")))) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
        where += std::string(where.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wl;
    }
    if (drivers.empty()) {
        if (set(wl)) return "no display (WAYLAND_DISPLAY is set, XDG_RUNTIME_DIR is not)";
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return {};
}

}  // namespace

int run_in_window(const char* title, int (*entry)()) {
    const Settings& s = window_settings_load();

    // A 640 x 350 picture shown at most once a frame needs no GPU: it is
    // drawn into the window's own pixels, which keeps the process small and
    // starts no threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An idle map may stay on screen for hours; let the screen saver run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    std::string where;
    std::string why = choose_video_driver(where);
    if (why.empty() && SDL_Init(SDL_INIT_VIDEO) != 0)
        why = (where.empty() ? "" : where + ": ") + SDL_GetError();
    Session session;
    if (why.empty() && !shows_windows(SDL_GetCurrentVideoDriver()))
        why = std::string("the video driver \"") + SDL_GetCurrentVideoDriver() + "\" shows no window";
    if (!why.empty()) return window_cannot_open(title, why.c_str());
    // The scale asked for, or the largest below it that fits the desktop.
    int w, h, scale = s.scale;
    SDL_Rect usable;
    bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    for (;; --scale) {
        window_size(scale, s.aspect_4_3, &w, &h);
        if (scale <= 1 || !known || (w <= usable.w && h <= usable.h)) break;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    session.win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!session.win || !SDL_GetWindowSurface(session.win)) return window_cannot_open(title, SDL_GetError());
    SDL_SetWindowMinimumSize(session.win, kScreenW / 4, kScreenH / 4);
    // Characters come from the desktop's text input, so they follow its layout.
    SDL_StartTextInput();

    WindowBackend window(session.win, title, s.aspect_4_3, s.shot_4_3, s.audio);
    BackendGuard guard(&window);
    window.poll();
    return run_program(entry);
}

}  // namespace pc::sdl
