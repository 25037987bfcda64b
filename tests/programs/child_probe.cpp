// A child program for the command interpreter tests.
//
//   child_probe exit N        writes two lines (CR LF, then LF) and exits N
//   child_probe echo          asks "name? ", reads a line, writes "got [LINE]"
//   child_probe print TEXT    writes TEXT and a line feed
//   child_probe args ...      writes its argument count and each argument
//   child_probe kill          ends itself with SIGKILL
//   child_probe stderr        writes "err" on stderr
//   child_probe signals       names the signals it started with ignored or
//                             blocked: "ignored: INT PIPE", "blocked: none"
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (!std::strcmp(mode, "exit")) {
        std::fputs("first\r\nsecond\n", stdout);
        return argc > 2 ? std::atoi(argv[2]) : 0;
    }
    if (!std::strcmp(mode, "echo")) {
        std::fputs("name? ", stdout);
        std::fflush(stdout);
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) return 9;
        line[std::strcspn(line, "\n")] = 0;
        std::printf("got [%s]\n", line);
        return 0;
    }
    if (!std::strcmp(mode, "print")) {
        for (int i = 2; i < argc; ++i) std::printf("%s%s", i > 2 ? " " : "", argv[i]);
        std::fputc('\n', stdout);
        return 0;
    }
    if (!std::strcmp(mode, "args")) {
        std::printf("%d", argc - 2);
        for (int i = 2; i < argc; ++i) std::printf(" <%s>", argv[i]);
        std::fputc('\n', stdout);
        return 0;
    }
    if (!std::strcmp(mode, "kill")) {
        std::fflush(stdout);
        ::raise(SIGKILL);
    }
    if (!std::strcmp(mode, "signals")) {
        const struct {
            int sig;
            const char* name;
        } sigs[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGQUIT, "QUIT"}, {SIGPIPE, "PIPE"}, {SIGTERM, "TERM"}};
        sigset_t mask;
        sigprocmask(SIG_BLOCK, nullptr, &mask);
        for (const char* what : {"ignored", "blocked"}) {
            std::string names;
            for (const auto& s : sigs) {
                struct sigaction sa {};
                sigaction(s.sig, nullptr, &sa);
                const bool on = what[0] == 'i' ? sa.sa_handler == SIG_IGN : sigismember(&mask, s.sig) == 1;
                if (on) names += std::string(" ") + s.name;
            }
            std::printf("%s:%s\n", what, names.empty() ? " none" : names.c_str());
        }
        return 0;
    }
    if (!std::strcmp(mode, "stderr")) {
        std::fputs("err\n", stderr);
        return 0;
    }
    return 64;
}
