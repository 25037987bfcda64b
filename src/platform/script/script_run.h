// Runs a program of the emulated PC on the scripted headless machine.
#pragma once
#include <cstdint>
#include <string>

namespace pc::script {

struct RunOptions {
    std::string script_text;       // the input script (see README)
    std::string shot_dir = ".";    // where "shot" files are written
    uint64_t budget_ms = 3600000;  // virtual-time budget
    int mouse = 2;                 // 0 none, 1 vector at an iret byte, 2 driver
};

enum class RunEnd { ProgramEnded, ScriptUsedUp, BudgetSpent, ScriptError };

struct RunResult {
    RunEnd end = RunEnd::ProgramEnded;
    int status = 0;                // the program's exit status when it ended
    std::string message;           // what went wrong, for ScriptError
};

RunResult run_scripted(int (*entry)(), const RunOptions& options);

}  // namespace pc::script
