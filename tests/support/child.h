// Runs one of the built programs as a child with a changed environment,
// collecting its status, standard output and standard error.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace child {

struct Result {
    int status = -1;  // the exit status; -1 when it had to be stopped
    std::string out, err;
};

// The folder of the built programs.
inline std::string bin_dir() {
    const char* b = std::getenv("NAVIK_BIN");
    return b ? b : "";
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The LSAN_OPTIONS entry for a program that opens a window: the desktop's
// message-bus library keeps a buffer until the process ends, which in
// sanitizer builds is not our leak. The suppression file goes into dir.
inline std::string lsan_ignoring_desktop_bus(const std::string& dir) {
    std::ofstream(dir + "/lsan.supp") << "leak:libdbus-1.so\n";
    std::string e = "LSAN_OPTIONS=print_suppressions=0:suppressions=" + dir + "/lsan.supp";
    if (const char* old = std::getenv("LSAN_OPTIONS")) e += std::string(":") + old;
    return e;
}

// Runs argv (argv[0] a path) in the current folder with stdin from
// /dev/null. env entries "NAME=value" set a variable, "NAME" alone removes
// it. A child still running after limit_ms is killed (status -1): a
// safety net against a hang, not a measurement.
inline Result run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  int limit_ms = 30000) {
    Result r;
    const std::string out_file = "child.out", err_file = "child.err";
    pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execv(a[0], a.data());
        _exit(127);
    }
    int st = 0;
    bool ended = false;
    for (int waited = 0; waited <= limit_ms; waited += 10) {
        if (waitpid(pid, &st, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
    } else {
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    r.out = slurp(out_file);
    r.err = slurp(err_file);
    unlink(out_file.c_str());
    unlink(err_file.c_str());
    return r;
}

// The built navik-query with args, run as run() runs a program.
inline Result query(std::vector<std::string> args) {
    args.insert(args.begin(), bin_dir() + "/navik-query");
    return run(args);
}

}  // namespace child
