// Runs a program of the emulated PC on the scripted headless machine.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pc::script {

struct RunOptions {
    std::string script_text;       // the input script (see README)
    std::string shot_dir = ".";    // where "shot" files are written
    uint64_t budget_ms = 3600000;  // virtual-time budget
    int mouse = 2;                 // 0 none, 1 vector at an iret byte, 2 driver
    time_t start_time = 1797940800;  // the clock at the start: 2026-12-22 12:00:00 UTC
    uint64_t idle_ms = 60000;      // polling or sleeping this long after the last event ends the run
};

enum class RunEnd { ProgramEnded, ScriptUsedUp, BudgetSpent, ScriptError };

struct RunResult {
    RunEnd end = RunEnd::ProgramEnded;
    int status = 0;                // the program's exit status when it ended
    std::string message;           // what went wrong, for ScriptError
    uint64_t virtual_ms = 0;       // the virtual clock when the run ended
};

RunResult run_scripted(int (*entry)(), const RunOptions& options);

// A tone the speaker played during the last run, in virtual milliseconds.
struct Tone {
    unsigned hz;
    uint64_t start_ms, end_ms;
};
const std::vector<Tone>& last_run_tones();

// The screenshots the last run wrote, in order (paths as written).
const std::vector<std::string>& last_run_shots();

const char* run_end_name(RunEnd end);

}  // namespace pc::script
