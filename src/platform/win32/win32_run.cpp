// The Windows window backend. The program runs on the main thread and calls
// into the backend whenever it polls or waits; that is where the window's
// messages are turned into key codes and mouse state, and where the picture
// is presented (only when it changed, and no more often than the display
// refreshes). Nothing is thrown through the window procedure: what ends the
// program is noted there and done once the message has been handled.
#include "platform/win32/win32_run.h"

#include <windows.h>
#include <windowsx.h>
#include <io.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/notice.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/video.h"
#include "platform/view.h"
#include "platform/window.h"
#include "platform/win32/audio.h"
#include "platform/win32/frame.h"
#include "platform/win32/keymap.h"

namespace pc::win32 {
namespace {

// Waits this short are the program's polling loops (a thousand 1 ms waits a
// second while a map sits idle). Their time is owed and slept in one piece
// once kOwedLimitMs are due, so an idle map wakes a few times a second;
// input ends that sleep at once, and the time not slept stays owed, so the
// loop still lasts as long as it asked. The same pacing as the desktop window.
constexpr uint32_t kPollWaitMs = 2;
constexpr uint32_t kOwedLimitMs = 200;
// A picture that keeps changing while the program draws without waiting is
// still shown after this long.
constexpr int64_t kDrawingShowAfterUs = 16000;
// How long the title tells of a host notice.
constexpr int64_t kNoticeShownUs = 4000000;
// Asking for the window's messages costs a call to the system (under Wine a
// round trip to its server), so it is done after a wait or our own calls to
// the window, and otherwise every few milliseconds.
constexpr int64_t kPeekIntervalUs = 20000;

const wchar_t kClassName[] = L"navik_window";

// Microseconds on the performance counter.
int64_t now_us() {
    static const int64_t freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return int64_t(c.QuadPart / freq) * 1000000 + int64_t(c.QuadPart % freq) * 1000000 / freq;
}

// Whole milliseconds from now until t, rounded up so a wait never ends early.
DWORD ms_until(int64_t now, int64_t t) {
    if (t <= now) return 0;
    const int64_t ms = (t - now + 999) / 1000;
    return ms > 1000000 ? 1000000 : DWORD(ms);
}

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

int buttons_of(WPARAM w) {
    int b = 0;
    if (w & MK_LBUTTON) b |= 1;
    if (w & MK_RBUTTON) b |= 2;
    if (w & MK_MBUTTON) b |= 4;
    return b;
}

bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The modifiers as the key map takes them. AltGr comes as the left Ctrl
// and the right Alt together; that Ctrl is not the player's.
unsigned key_mods() {
    unsigned m = 0;
    const bool altgr = down(VK_RMENU);
    if (down(VK_SHIFT)) m |= kShift;
    if (altgr ? down(VK_RCONTROL) : down(VK_CONTROL)) m |= kCtrl;
    if (down(VK_LMENU)) m |= kLeftAlt;
    if (altgr) m |= kAltGr;
    if (GetKeyState(VK_NUMLOCK) & 1) m |= kNumLock;
    if (GetKeyState(VK_CAPITAL) & 1) m |= kCapsLock;
    return m;
}

class WindowBackend;
WindowBackend* g_window = nullptr;  // the one window, for its procedure

class WindowBackend final : public Backend {
public:
    WindowBackend(HWND win, const char* title, bool aspect_4_3, bool shot_4_3, bool audio)
        : win_(win), title_(title), aspect_4_3_(aspect_4_3), shot_4_3_(shot_4_3),
          frame_out_(aspect_4_3), speaker_(audio), start_us_(now_us()) {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        int hz = 60;
        if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
            hz = int(mode.dmDisplayFrequency);
        frame_us_ = 1000000 / hz;
        fed_x_ = mouse_hw_x();
        fed_y_ = mouse_hw_y();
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
        const int64_t now = now_us();
        if (!drawing_) {
            drawing_ = true;
            dirty_since_ = now;
        }
        if (now - dirty_since_ >= kDrawingShowAfterUs) present_if_due();
    }

    void sleep_ms(uint32_t ms) override {
        if (ms > kPollWaitMs) {
            sleep_until(now_us() + int64_t(ms) * 1000, false);
            return;
        }
        owed_ms_ += ms;
        drain();
        present_if_due();
        if (owed_ms_ < kOwedLimitMs) return;
        const int64_t deadline = now_us() + int64_t(owed_ms_) * 1000;
        sleep_until(deadline, true);
        // Time not slept because input came stays owed.
        const int64_t now = now_us();
        owed_ms_ = now < deadline ? uint32_t(ms_until(now, deadline)) : 0;
    }

    void wait_input() override {
        input_seen_ = false;
        drain();
        present_if_due();
        while (!input_seen_) {
            const int64_t now = now_us();
            wait_event(std::max<DWORD>(1, ms_until(now, wake_time(now + 250000))));
            present_if_due();
        }
    }

    // Children run inside the program here (the command interpreter's own
    // gamsel and pairex); a descriptor given is a pipe, looked at between
    // short waits.
    void wait_fd_or_input(int fd, int timeout_ms) override {
        const int64_t deadline = now_us() + int64_t(std::max(0, timeout_ms)) * 1000;
        input_seen_ = false;
        drain();
        present_if_due();
        while (!input_seen_) {
            const int64_t now = now_us();
            if (now >= deadline) break;
            if (fd >= 0 && readable(fd)) return;
            DWORD left = std::max<DWORD>(1, ms_until(now, wake_time(deadline)));
            wait_event(fd >= 0 ? std::min<DWORD>(left, 10) : left);
            present_if_due();
        }
    }

    uint64_t now_ms() override { return uint64_t((now_us() - start_us_) / 1000); }

    void tone(unsigned hz) override { speaker_.tone(hz); }

    // The window procedure's part: never throws.
    LRESULT message(UINT msg, WPARAM w, LPARAM l) {
        switch (msg) {
        case WM_CLOSE: closing_ = true; return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(win_, &ps);
            RECT c;
            GetClientRect(win_, &c);
            const bool sent = dc && frame_out_.repaint(dc, ps.rcPaint, c.right - c.left, c.bottom - c.top);
            EndPaint(win_, &ps);
            if (!sent) force_ = true;
            return 0;
        }
        case WM_SIZE: force_ = true; return 0;
        case WM_GETMINMAXINFO: {
            RECT r{0, 0, kScreenW / 4, kScreenH / 4};
            AdjustWindowRectEx(&r, DWORD(GetWindowLongW(win_, GWL_STYLE)), FALSE, 0);
            auto* mm = reinterpret_cast<MINMAXINFO*>(l);
            mm->ptMinTrackSize.x = r.right - r.left;
            mm->ptMinTrackSize.y = r.bottom - r.top;
            return 0;
        }
        case WM_SETCURSOR:
            // The emulated arrow is drawn into the picture; showing the
            // desktop's as well would give two pointers.
            if (LOWORD(l) == HTCLIENT) {
                SetCursor(shown_pointer_ ? nullptr : LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (key_down(w, l)) return 0;
            break;
        case WM_SYSCOMMAND:
            // A tap of Alt would hand the next keys to the window's menu;
            // they stay the program's (Alt+Space still opens the menu).
            if ((w & 0xFFF0) == SC_KEYMENU && l != ' ') return 0;
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            typing_.typed(uint16_t(w), typed_);
            push_typed();
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: {
            const int b = buttons_of(w);
            // A drag that leaves the window still ends in it.
            if (b && !buttons_) SetCapture(win_);
            if (!b && buttons_) ReleaseCapture();
            feed_mouse(GET_X_LPARAM(l), GET_Y_LPARAM(l), b);
            return 0;
        }
        case WM_CAPTURECHANGED:
            if (buttons_ && reinterpret_cast<HWND>(l) != win_) feed_mouse(last_wx_, last_wy_, 0);
            return 0;
        default: break;
        }
        return DefWindowProcW(win_, msg, w, l);
    }

private:
    // Lets time pass until the deadline, presenting at frame boundaries;
    // with wake_on_input, also ends when input arrives.
    void sleep_until(int64_t deadline, bool wake_on_input) {
        input_seen_ = false;
        drain();
        present_if_due();
        for (;;) {
            const int64_t now = now_us();
            if (now >= deadline || (wake_on_input && input_seen_)) break;
            wait_event(std::max<DWORD>(1, ms_until(now, wake_time(deadline))));
            present_if_due();
        }
    }

    // Until the deadline, or the next frame when there is something to
    // show. The title's notice ends on time as well.
    int64_t wake_time(int64_t deadline) const {
        if (noticing_) deadline = std::min(deadline, notice_until_);
        return dirty() ? std::min(deadline, next_frame_) : deadline;
    }

    // Waits up to timeout_ms for a message (or the speaker's buffers) and
    // hands over what came.
    void wait_event(DWORD timeout_ms) {
        if (drain()) return;
        HANDLE played = speaker_.played();
        // A wait that ran out brought nothing to ask for.
        if (MsgWaitForMultipleObjectsEx(played ? 1 : 0, played ? &played : nullptr, timeout_ms, QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE) != WAIT_TIMEOUT)
            peek_soon_ = true;
        drain();
    }

    // Hands the window's messages to the machine; true when there were any.
    bool drain() {
        const int64_t now = now_us();
        end_notice_when_due(now);
        speaker_.refill();
        if (!peek_soon_ && now - last_peek_us_ < kPeekIntervalUs) {
            sync_pointer();
            return false;
        }
        peek_soon_ = false;
        last_peek_us_ = now;
        MSG m;
        bool any = false;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            TranslateMessage(&m);
            DispatchMessageW(&m);
            if (closing_) exit_program(0);
        }
        if (closing_) exit_program(0);
        sync_pointer();
        return any;
    }

    static bool readable(int fd) {
        const intptr_t h = _get_osfhandle(fd);
        if (h == -1) return true;  // nothing to wait for: let the caller read
        DWORD avail = 0;
        if (!PeekNamedPipe(reinterpret_cast<HANDLE>(h), nullptr, 0, nullptr, &avail, nullptr)) return true;
        return avail > 0;
    }

    // The window's own keys never reach the program. True when the key was
    // taken; false for those the desktop handles (Alt+F4, Alt+Space).
    bool key_down(WPARAM w, LPARAM l) {
        const unsigned scan = unsigned(l >> 16) & 0xFF;
        const bool extended = (l >> 24) & 1;
        const bool repeat = (l >> 30) & 1;
        const unsigned mods = key_mods();
        if (w == VK_RETURN && (mods & kLeftAlt)) {
            if (!repeat) toggle_fullscreen();
            return true;
        }
        if ((mods & kLeftAlt) && (w == VK_F4 || w == VK_SPACE)) return false;
        if (w == VK_F12) {
            if (!repeat) notice(window_screenshot(shot_4_3_));
            return true;
        }
        typing_.key_down(scan, extended, mods, typed_);
        push_typed();
        return true;
    }

    void push_typed() {
        for (uint16_t code : typed_) key_push(code);
        if (!typed_.empty()) input_seen_ = true;
        typed_.clear();
    }

    // Full screen is the window without its frame over the whole monitor;
    // the old place comes back after.
    void toggle_fullscreen() {
        const LONG style = GetWindowLongW(win_, GWL_STYLE);
        if (!fullscreen_) {
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            placement_.length = sizeof placement_;
            if (!GetWindowPlacement(win_, &placement_) ||
                !GetMonitorInfoW(MonitorFromWindow(win_, MONITOR_DEFAULTTONEAREST), &mi))
                return;
            SetWindowLongW(win_, GWL_STYLE, style & ~LONG(WS_OVERLAPPEDWINDOW));
            SetWindowPos(win_, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                         mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        } else {
            SetWindowLongW(win_, GWL_STYLE, style | LONG(WS_OVERLAPPEDWINDOW));
            SetWindowPlacement(win_, &placement_);
            SetWindowPos(win_, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        }
        fullscreen_ = !fullscreen_;
        force_ = true;
        peek_soon_ = true;
    }

public:
    void start_fullscreen() {
        if (!fullscreen_) toggle_fullscreen();
    }

private:
    // What the host did, in the title for a while; the screen stays the
    // program's own.
    void notice(const std::string& text) {
        SetWindowTextW(win_, wide(title_ + " - " + text).c_str());
        notice_until_ = now_us() + kNoticeShownUs;
        noticing_ = true;
        peek_soon_ = true;
    }

    void end_notice_when_due(int64_t now) {
        if (!noticing_ || now < notice_until_) return;
        SetWindowTextW(win_, wide(title_).c_str());
        noticing_ = false;
        peek_soon_ = true;
    }

    Rect window_rect() const {
        RECT c;
        if (!GetClientRect(win_, &c)) return Rect{};
        return picture_rect(c.right - c.left, c.bottom - c.top, aspect_4_3_);
    }

    void feed_mouse(int wx, int wy, int buttons) {
        int sx, sy;
        area_to_screen(window_rect(), wx, wy, &sx, &sy);
        last_wx_ = wx;
        last_wy_ = wy;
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

    void follow_desktop_pointer() {
        POINT p;
        RECT c;
        if (!GetCursorPos(&p) || !ScreenToClient(win_, &p) || !GetClientRect(win_, &c)) return;
        if (p.x < c.left || p.y < c.top || p.x >= c.right || p.y >= c.bottom) return;
        int b = 0;
        if (down(VK_LBUTTON)) b |= 1;
        if (down(VK_RBUTTON)) b |= 2;
        if (down(VK_MBUTTON)) b |= 4;
        feed_mouse(p.x, p.y, b);
    }

    bool dirty() const {
        return force_ || video().generation != shown_generation_ || mouse_pointer_visible() != shown_pointer_;
    }

    void present_if_due() {
        if (!dirty()) return;
        const int64_t now = now_us();
        if (now < next_frame_) return;
        present();
        next_frame_ = now + frame_us_;
        drawing_ = false;
    }

    void present() {
        const bool pointer = mouse_pointer_visible();
        shown_generation_ = video().generation;
        const bool whole = force_;
        force_ = false;
        if (pointer != shown_pointer_ || !cursor_set_) {
            shown_pointer_ = pointer;
            cursor_set_ = true;
            POINT p;
            RECT c;
            if (GetCursorPos(&p) && ScreenToClient(win_, &p) && GetClientRect(win_, &c) && PtInRect(&c, p))
                SetCursor(pointer ? nullptr : LoadCursor(nullptr, IDC_ARROW));
        }
        // A frame that could not be drawn has used up its rows: the next one is whole.
        if (!frame_out_.show(win_, video_take_changed_rows(), whole)) force_ = true;
        peek_soon_ = true;
    }

    HWND win_;
    std::string title_;
    bool aspect_4_3_;
    bool shot_4_3_;
    Frame frame_out_;
    Speaker speaker_;
    int64_t start_us_;
    int64_t frame_us_ = 16666;
    int64_t next_frame_ = 0;
    uint64_t shown_generation_ = ~uint64_t{0};
    bool shown_pointer_ = false;
    bool cursor_set_ = false;
    bool force_ = true;
    bool input_seen_ = false;
    bool closing_ = false;           // the window was closed: the program ends
    bool peek_soon_ = true;          // messages may be waiting: ask at the next drain
    int64_t last_peek_us_ = 0;
    bool fullscreen_ = false;
    WINDOWPLACEMENT placement_{};    // the window's place before full screen
    bool noticing_ = false;          // the title tells of a notice
    int64_t notice_until_ = 0;       // until then
    bool drawing_ = false;           // the picture changed since it was last shown
    int64_t dirty_since_ = 0;        // when that was first seen
    uint32_t owed_ms_ = 0;           // short waits not slept yet
    int buttons_ = 0;
    int last_wx_ = 0, last_wy_ = 0;  // the last window position fed
    int fed_x_ = 0, fed_y_ = 0;
    Typing typing_;
    std::vector<uint16_t> typed_;    // codes on their way to the BIOS buffer
};

LRESULT CALLBACK window_proc(HWND win, UINT msg, WPARAM w, LPARAM l) {
    if (g_window) return g_window->message(msg, w, l);
    if (msg == WM_CLOSE) return 0;  // before the backend: nothing to end yet
    return DefWindowProcW(win, msg, w, l);
}

// The window, the timer period and the quiet backend given back in order
// however run_in_window is left.
struct Session {
    HWND win = nullptr;
    bool period = false;
    ~Session() {
        set_backend(nullptr);
        g_window = nullptr;
        if (win) DestroyWindow(win);
        if (period) timeEndPeriod(1);
    }
};

std::string last_error() {
    wchar_t* text = nullptr;
    const DWORD e = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, e, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = "error " + std::to_string(e);
    if (text) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        std::string s(size_t(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
        s.resize(s.find_last_not_of(std::string("\r\n.", 4)) + 1);
        if (!s.empty()) out = s;
        LocalFree(text);
    }
    return out;
}

}  // namespace

int run_in_window(const char* title, int (*entry)()) {
    const Settings& s = window_settings_load();
    // Real pixels on a scaled desktop, so the nearest-pixel rule holds.
    SetProcessDPIAware();

    Session session;
    // Waits end on time: the system's clock otherwise ticks every 15.6 ms.
    session.period = timeBeginPeriod(1) == TIMERR_NOERROR;

    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return window_cannot_open(title, last_error().c_str());

    // The scale asked for, or the largest below it that fits the desktop.
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT work{};
    const bool known = SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left;
    RECT r{};
    for (int scale = s.scale;; --scale) {
        int w, h;
        window_size(scale, s.aspect_4_3, &w, &h);
        r = RECT{0, 0, w, h};
        AdjustWindowRectEx(&r, style, FALSE, 0);
        if (scale <= 1 || !known || (r.right - r.left <= work.right - work.left && r.bottom - r.top <= work.bottom - work.top))
            break;
    }
    const int ww = r.right - r.left, wh = r.bottom - r.top;
    const int x = known ? work.left + std::max(0L, (work.right - work.left - ww) / 2) : CW_USEDEFAULT;
    const int y = known ? work.top + std::max(0L, (work.bottom - work.top - wh) / 2) : CW_USEDEFAULT;
    session.win = CreateWindowExW(0, kClassName, wide(title).c_str(), style, x, y, ww, wh, nullptr, nullptr, inst, nullptr);
    if (!session.win) return window_cannot_open(title, last_error().c_str());

    WindowBackend window(session.win, title, s.aspect_4_3, s.shot_4_3, s.audio);
    g_window = &window;
    set_backend(&window);
    ShowWindow(session.win, SW_SHOW);
    if (s.fullscreen) window.start_fullscreen();
    SetForegroundWindow(session.win);
    window.poll();
    return run_program(entry);
}

}  // namespace pc::win32
