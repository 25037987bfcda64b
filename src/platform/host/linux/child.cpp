// Child programs as Linux processes: found on disk, started with
// posix_spawn on pipes with the signals at their defaults, and watched through /proc while they run, so a
// child that waits for a line can be told from a busy one.
#include "platform/host/child.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/child_console.h"
#include "platform/command.h"
#include "platform/keyboard.h"

extern char** environ;

namespace pc {
namespace {

pid_t running_child = 0;
int child_stdin = -1;  // our end of the running child's stdin

bool is_program(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// dir/word, or a file in dir whose name differs from word only in case.
bool find_in(const std::string& dir, const std::string& word, std::string& out) {
    if (dir.empty()) return false;
    std::string exact = dir + "/" + word;
    if (is_program(exact)) {
        out = exact;
        return true;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    std::string best;
    while (dirent* e = ::readdir(d)) {
        if (strcasecmp(e->d_name, word.c_str()) != 0) continue;
        std::string cand = dir + "/" + e->d_name;
        if (is_program(cand) && (best.empty() || cand < best)) best = cand;
    }
    ::closedir(d);
    if (best.empty()) return false;
    out = best;
    return true;
}

std::string own_folder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    char* slash = std::strrchr(buf, '/');
    if (!slash) return {};
    *slash = 0;
    return buf;
}

bool find_program_named(const std::string& word, std::string& out) {
    if (const char* bin = std::getenv("NAVIK_BIN"); bin && *bin && find_in(bin, word, out)) return true;
    if (find_in(own_folder(), word, out)) return true;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all(path);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        // An empty entry would mean the current directory: not searched,
        // so a file in the game folder cannot pose as a program.
        if (!dir.empty() && dir[0] == '/' && find_in(dir, word, out)) return true;
        start = end + 1;
    }
    return false;
}

// Reads a small /proc file whole, as one zero-terminated text.
bool read_small(const char* path, char* buf, size_t size) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = ::read(fd, buf, size - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    return true;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Ends a child that is still running when we unwind (the script ran out
// while the child waited), and always reaps it.
struct ChildGuard {
    pid_t pid = 0;
    bool reaped = false;
    int fds[3] = {-1, -1, -1};
    struct sigaction old_pipe {};
    bool pipe_saved = false;

    ~ChildGuard() {
        for (int& fd : fds) close_fd(fd);
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGTERM);
            int status;
            for (int i = 0; i < 100; ++i) {
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    reaped = true;
                    break;
                }
                struct timespec ts = {0, 10 * 1000 * 1000};
                ::nanosleep(&ts, nullptr);
            }
            if (!reaped) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        running_child = 0;
        child_stdin = -1;
        if (pipe_saved) ::sigaction(SIGPIPE, &old_pipe, nullptr);
    }
};

void write_all(int fd, const std::string& s) {
    size_t done = 0;
    while (fd >= 0 && done < s.size()) {
        ssize_t w = ::write(fd, s.data() + done, s.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the child closed its input: the line is lost
        done += static_cast<size_t>(w);
    }
}

}  // namespace

namespace host {

int child_pid() { return static_cast<int>(running_child); }

ChildInput child_input() {
    if (running_child <= 0) return ChildInput::None;
    // A line we sent that it has not read yet: it is not waiting for us.
    int unread = 0;
    if (child_stdin >= 0 && ::ioctl(child_stdin, FIONREAD, &unread) == 0 && unread > 0)
        return ChildInput::Busy;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(running_child));
    char stat[512];
    if (!read_small(path, stat, sizeof stat)) return ChildInput::Unknown;
    const char* close = std::strrchr(stat, ')');
    if (!close || !close[1] || !close[2]) return ChildInput::Unknown;
    if (close[2] != 'S') return ChildInput::Busy;  // running, or already ended
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    const long read_nr = 0;
#else
    const long read_nr = 63;
#endif
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(running_child));
    char sc[256];
    if (read_small(path, sc, sizeof sc)) {
        char* end = nullptr;
        long nr = std::strtol(sc, &end, 10);
        if (end == sc) return ChildInput::Busy;  // "running"
        // The first argument is the descriptor: 0, our pipe.
        return nr == read_nr && std::strncmp(end, " 0x0 ", 5) == 0 ? ChildInput::Reading
                                                                  : ChildInput::Busy;
    }
#endif
    return ChildInput::Unknown;
}


bool find_program(const std::string& word, std::string& out) { return find_program_named(word, out); }

int run_child(const std::string& program, const std::vector<std::string>& words, int target,
              bool quiet, bool& spawn_failed) {
    spawn_failed = false;
    ChildGuard g;
    int in_pipe[2], out_pipe[2];
    g.fds[2] = target;
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) return 1;
    g.fds[0] = in_pipe[1];
    int child_in = in_pipe[0];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        ::close(child_in);
        return 1;
    }
    g.fds[1] = out_pipe[0];
    int child_out = out_pipe[1];

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, child_in, 0);
    posix_spawn_file_actions_adddup2(&fa, target >= 0 ? target : child_out, 1);
    posix_spawn_file_actions_adddup2(&fa, child_out, 2);
    std::vector<char*> argv;
    std::vector<std::string> args = words;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A signal ignored or blocked here (navik started from a script with
    // "&", or by a runner that ignores SIGINT; SIGPIPE, which navik ignores)
    // would stay so in the child: Ctrl+C at its line would do nothing. It
    // starts as a program started afresh does.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGALRM, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU,
                    SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    ::close(child_in);
    ::close(child_out);
    close_fd(g.fds[2]);
    if (rc != 0) {
        spawn_failed = true;
        return 1;
    }
    if (quiet) close_fd(g.fds[0]);
    g.pid = pid;
    running_child = pid;
    child_stdin = g.fds[0];

    // A child that ends before reading its input must not kill us.
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    g.pipe_saved = ::sigaction(SIGPIPE, &ign, &g.old_pipe) == 0;

    int out_fd = g.fds[1];
    ::fcntl(out_fd, F_SETFL, ::fcntl(out_fd, F_GETFL) | O_NONBLOCK);
    OutputFilter filter;
    filter.quiet = quiet;
    LineEditor editor;
    bool out_open = true;
    bool exited = false;
    bool broken = false;  // ended by Ctrl+C at its line
    int status = 0;
    // Shows everything the child has written so far.
    auto show_output = [&] {
        while (out_open) {
            char buf[4096];
            ssize_t n = ::read(out_fd, buf, sizeof buf);
            if (n > 0) {
                for (ssize_t i = 0; i < n; ++i) filter.put(buf[i]);
                continue;
            }
            if (n == 0) {
                out_open = false;
                filter.flush();
            } else if (errno == EINTR) {
                continue;
            }
            break;
        }
    };
    for (;;) {
        show_output();
        if (!exited) {
            pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid) {
                exited = true;
                g.reaped = true;
                running_child = 0;
                continue;  // one more look at its last output
            }
        }
        // Done once it has ended and said all it had to say; a grandchild
        // that keeps the pipe open does not hold us.
        if (exited) break;

        // Local line editing: the child sees a line when Enter is pressed.
        // Keys typed ahead stay in the buffer until the child asks for
        // input, so they are echoed after its prompt, as on DOS.
        // A child that asks has written all it meant to before asking: its
        // prompt shows first. A line sent ends the keys handed on until it
        // has been read, so the answer to it shows before the next keys.
        // Its output is shown at each look that finds it reading, not only
        // the first: a child still starting at one look may have written
        // its prompt and begun to read by the next.
        uint16_t code;
        while (!quiet && !key_queue_empty() && dos_child_reads_input()) {
            show_output();
            key_pop(code);
            std::string line;
            const LineEditor::Result r = editor.feed(code, line);
            if (r == LineEditor::Line) {
                write_all(g.fds[0], line + "\n");
                break;
            }
            if (r == LineEditor::Break) {
                // DOS ends a program whose line input meets Ctrl+C (or
                // Ctrl+Break); here the host's way of saying the same.
                if (!broken) ::kill(pid, SIGINT);
                broken = true;
                break;
            }
        }
        backend().wait_fd_or_input(out_open ? out_fd : -1, 50);
    }
    filter.flush();
    if (broken) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace host
}  // namespace pc
