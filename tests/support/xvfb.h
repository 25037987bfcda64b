// A private X server for tests that open a real window, the xdotool calls
// that drive it, window captures as palette indices, and a reader of the
// text drawn in them.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/font.h"
#include "platform/render.h"
#include "platform/video.h"
#include "support/glyph_reader.h"
#include "support/window_capture.h"

extern char** environ;

namespace xvfb {

inline bool on_path(const char* prog) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string file = p.substr(start, end - start) + "/" + prog;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// What is missing for window tests, or empty when all is there.
inline std::string missing_tools() {
    std::string out;
    for (const char* t : {"Xvfb", "xdotool"})
        if (!on_path(t)) out += std::string(out.empty() ? "" : ", ") + t;
    return out;
}

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Starts a process with argv and extra environment entries ("NAME=value").
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd = "") {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        bool replaced = false;
        for (const auto& n : env)
            replaced = replaced || kv.compare(0, n.find('=') + 1, n, 0, n.find('=') + 1) == 0;
        if (!replaced) envs.push_back(kv);
    }
    for (const auto& n : env) envs.push_back(n);
    std::vector<char*> av, ev;
    for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        execvpe(av[0], av.data(), ev.data());
        _exit(127);
    }
    return pid;
}

// Waits up to ms for the child; its exit status, or -1 when it still runs.
inline int wait_exit(pid_t pid, int ms) {
    for (int t = 0; t <= ms; t += 20) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        sleep_ms(20);
    }
    return -1;
}

inline void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (wait_exit(pid, 3000) < 0) {
        kill(pid, SIGKILL);
        wait_exit(pid, 3000);
    }
}

// An X server on a display of its own for the lifetime of the object.
class Server {
public:
    Server() {
        // Servers started at the same moment by tests run side by side can
        // race for a display; a server that cannot be reached is started again.
        for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
            if (attempt > 0) sleep_ms(200 * attempt);
            start();
        }
    }
    ~Server() { stop(pid_); }
    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

    // Runs a program on this display and returns its standard output; its
    // exit status (128 + the signal when a signal ended it) goes to status.
    std::string run(const std::vector<std::string>& argv, int* status = nullptr) const {
        int fds[2];
        if (pipe(fds) != 0) return "";
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            setenv("DISPLAY", display_.c_str(), 1);
            std::vector<char*> av;
            for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
            av.push_back(nullptr);
            execvp(av[0], av.data());
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
        close(fds[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return out;
    }

    // The id of the first window with exactly this title, or empty.
    std::string find_window(const std::string& title, int timeout_ms) const {
        for (int t = 0; t < timeout_ms; t += 200) {
            std::string out = run({"xdotool", "search", "--name", "^" + title + "$"});
            if (!out.empty()) return out.substr(0, out.find('\n'));
            sleep_ms(200);
        }
        return "";
    }

    // The window's picture as palette indices (-1 where no palette colour
    // matches), width x height; empty when the capture failed.
    std::vector<int> capture(const std::string& window, int width, int height) const {
        const std::vector<uint8_t> raw = capture_rgb(window, width, height);
        std::vector<int> out;
        if (raw.empty()) return out;
        out.resize(size_t(width) * height);
        for (size_t i = 0; i < out.size(); ++i) {
            int idx = -1;
            for (int c = 0; c < 16; ++c) {
                const pc::Rgb& p = pc::kEgaPalette[c];
                if (raw[3 * i] == p.r && raw[3 * i + 1] == p.g && raw[3 * i + 2] == p.b) {
                    idx = c;
                    break;
                }
            }
            out[i] = idx;
        }
        return out;
    }

    // The window's top-left width x height pixels as RGB triples; empty when
    // the capture failed.
    std::vector<uint8_t> capture_rgb(const std::string& window, int width, int height) const {
        return xcapture::window_rgb(display_, window_id(window), width, height);
    }

    // Writes the window's picture as a PNG file, for a person to look at.
    bool save_png(const std::string& window, int width, int height, const std::string& path) const {
        return xcapture::write_png(path, capture_rgb(window, width, height), width, height);
    }

    // The window's size; false when it cannot be asked.
    bool window_size(const std::string& window, int& width, int& height) const {
        return xcapture::window_size(display_, window_id(window), width, height);
    }

    // Closes the window as a window manager does for the user.
    bool close_window(const std::string& window) const {
        return xcapture::close_window(display_, window_id(window));
    }

private:
    // The server picks a free display itself and writes its number to us;
    // it counts as started once its socket takes a connection.
    void start() {
        int fds[2];
        if (pipe(fds) != 0) return;
        // -noreset: a keyboard layout set by a client that has ended stays.
        const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset"},
                                {});
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (int t = 0; t < 100 && (number.empty() || number.back() != '\n'); ++t) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        close(fds[0]);
        if (number.empty() || number.back() != '\n') {
            stop(pid);
            return;
        }
        number.pop_back();
        if (!answers(number)) {
            stop(pid);
            return;
        }
        pid_ = pid;
        display_ = ":" + number;
    }

    static bool answers(const std::string& number) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
        const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }

    // Window ids as xdotool prints them, in decimal.
    static unsigned long window_id(const std::string& window) {
        return std::strtoul(window.c_str(), nullptr, 10);
    }

    std::string display_;
    pid_t pid_ = -1;
};

// Text drawn in colour at (x, y) of a captured picture, in the 8 x 8 font
// (glyph_h 8) or the 8 x 14 console font (glyph_h 14); "?" where no glyph
// fits; trailing blanks dropped. Only the top rows of each glyph are
// compared when rows is given (a warp line may cross the bottom row of a label).
inline std::string read_text(const std::vector<int>& pic, int width, int height, int x, int y,
                             int n, int color, int glyph_h = 8, int rows = 0) {
    auto ink = [&](int px, int py) {
        return px >= 0 && px < width && py >= 0 && py < height && pic[size_t(py) * width + px] == color;
    };
    return glyphs::read(ink, x, y, n, glyph_h, rows);
}

// Whether the text screen (25 rows of the 8 x 14 console font, light grey)
// shows what anywhere.
inline bool text_screen_has(const std::vector<int>& pic, int width, int height, const std::string& what) {
    for (int row = 0; row < 25; ++row)
        if (read_text(pic, width, height, 0, row * 14, 80, 7, 14).find(what) != std::string::npos) return true;
    return false;
}

}  // namespace xvfb
