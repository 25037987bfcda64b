// navik-script: runs navik on the scripted headless machine.
//
//   navik-script [--dir D] [--shots DIR] [--mouse 0|1|2] [--no-mouse]
//                [--budget MS] [--idle MS] [--time EPOCH] SCRIPT
//
// SCRIPT is a file, or "-" for standard input. The program runs in folder D
// (default: the current one); shots go to DIR (default: D). How the run
// ended is written on standard error. Exit status: the program's own when
// it ended, 3 when the script was used up, 4 when the budget was spent, 2
// for a bad command line or script.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/options.h"
#include "data/startup.h"
#ifdef _WIN32
#include "builtins/builtins.h"
#include "platform/command.h"
#endif
#include "platform/host/start.h"
#include "platform/host/files.h"
#include "platform/settings.h"
#include "platform/script/script_run.h"

namespace {

constexpr cli::Usage kUsage{
    "navik-script",
    "[--dir D] [--shots DIR] [--mouse 0|1|2] [--no-mouse]\n"
    "                    [--budget MS] [--idle MS] [--time EPOCH] SCRIPT|-",
    "Runs navik on a headless machine with a virtual clock, input from SCRIPT (a\n"
    "file, or - for standard input) and PNG screenshots. Exit status: navik's own\n"
    "when it ended, 3 when the script was used up, 4 when the budget was spent,\n"
    "5 when a screenshot could not be written, 2 for a bad command line, script\n"
    "or folder."};

int usage() { return cli::bad_command_line(kUsage); }

constexpr int kShotNotWritten = 5;

bool number(const char* s, long long lo, long long hi, long long& v) {
    if (!s || !*s) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(s, &end, 10);
    return errno == 0 && *end == 0 && v >= lo && v <= hi;
}

int navik_entry() { return navik::main(); }

// Says how the run ended and gives the status for it.
int run_status(const pc::script::RunResult& r) {
    switch (r.end) {
    case pc::script::RunEnd::ProgramEnded:
        std::fprintf(stderr, "navik-script: program ended with status %d at %llu ms\n", r.status,
                     static_cast<unsigned long long>(r.virtual_ms));
        return r.status;
    case pc::script::RunEnd::ScriptUsedUp:
        std::fprintf(stderr, "navik-script: script used up at %llu ms\n",
                     static_cast<unsigned long long>(r.virtual_ms));
        return 3;
    case pc::script::RunEnd::BudgetSpent:
        std::fprintf(stderr, "navik-script: virtual-time budget spent at %llu ms\n",
                     static_cast<unsigned long long>(r.virtual_ms));
        return 4;
    case pc::script::RunEnd::ScriptError:
        std::fprintf(stderr, "navik-script: script error: %s\n", r.message.c_str());
        return 2;
    case pc::script::RunEnd::Spinning:  // the runner sets no limit on polls
        break;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    pc::host::start_process(argc, argv);
    pc::settings_load_from_env();
    pc::script::RunOptions opt;
    opt.mouse = pc::settings().mouse;
    std::string dir, shots, script;
    bool have_script = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long long v;
        if (int s = cli::standard_option(kUsage, argv[i]); s >= 0) return s;
        if (a == "--dir" && next) {
            dir = argv[++i];
        } else if (a == "--shots" && next) {
            shots = argv[++i];
        } else if (a == "--no-mouse") {
            opt.mouse = 0;
        } else if (a == "--mouse" && number(next, 0, 2, v)) {
            opt.mouse = static_cast<int>(v);
            ++i;
        } else if (a == "--budget" && number(next, 1, LLONG_MAX, v)) {
            opt.budget_ms = static_cast<uint64_t>(v);
            ++i;
        } else if (a == "--idle" && number(next, 1, LLONG_MAX, v)) {
            opt.idle_ms = static_cast<uint64_t>(v);
            ++i;
        } else if (a == "--time" && number(next, 0, LLONG_MAX, v)) {
            opt.start_time = static_cast<time_t>(v);
            ++i;
        } else if (!have_script && (a == "-" || a[0] != '-')) {
            script = a;
            have_script = true;
        } else if (a == "--dir" || a == "--shots" || a == "--mouse" || a == "--budget" ||
                   a == "--idle" || a == "--time") {
            return usage();  // without a value it takes
        } else {
            return cli::bad_argument(kUsage, argv[i]);
        }
    }
    if (!have_script) return usage();

    std::stringstream text;
    if (script == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream f(script, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "navik-script: cannot read %s\n", script.c_str());
            return 2;
        }
        text << f.rdbuf();
    }
    opt.script_text = text.str();

    // Shots named relative to where we were started, unless a folder is given.
    char start_dir[PATH_MAX];
    if (!::getcwd(start_dir, sizeof start_dir)) start_dir[0] = 0;
    if (!shots.empty()) {
        opt.shot_dir = std::filesystem::path(shots).is_absolute() ? shots : std::string(start_dir) + "/" + shots;
    }
    if (!dir.empty() && !pc::host::enter_folder(dir)) {
        std::fprintf(stderr, "navik-script: cannot enter %s\n", dir.c_str());
        return 2;
    }

#ifdef _WIN32
    // No child programs on Windows: gamsel and pairex are built in, as in navik.
    pc::set_builtin_programs(builtins::kPrograms, builtins::kProgramCount);
#endif
    pc::script::RunResult r = pc::script::run_scripted(navik_entry, opt);
    const int status = run_status(r);
    // A picture asked for and not there is the run's failure, however it ended.
    if (const size_t n = pc::script::last_run_failed_shots().size()) {
        std::fprintf(stderr, "navik-script: %zu screenshot%s not written\n", n, n == 1 ? "" : "s");
        return kShotNotWritten;
    }
    return status;
}
