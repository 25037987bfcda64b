// The scripted headless machine: a virtual clock, input events on a
// timeline, PNG screenshots. run_scripted runs a whole program on it from a
// script; a test can instead drive the machine itself, adding events and
// calls at virtual times, and run any part of a program on it.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace pc::script {

// A call into the caller at a virtual time, such as a test changing the
// game's files between two events.
struct TimedCall {
    uint64_t ms;
    std::function<void()> call;
};

struct RunOptions {
    std::string script_text;       // the input script (see README)
    std::string shot_dir = ".";    // where "shot" files are written
    uint64_t budget_ms = 3600000;  // virtual-time budget
    int mouse = 2;                 // 0 none, 1 vector at an iret byte, 2 driver
    time_t start_time = 1797940800;  // the clock at the start: 2026-12-22 12:00:00 UTC
    uint64_t idle_ms = 60000;      // polling or sleeping this long after the last event ends the run
    uint64_t spin_polls = 0;       // this many polls with no wait between them end the run (0: never)
    std::vector<TimedCall> calls;  // each made at its time, after the script's events of that time
};

enum class RunEnd { ProgramEnded, ScriptUsedUp, BudgetSpent, ScriptError, Spinning };

struct RunResult {
    RunEnd end = RunEnd::ProgramEnded;
    int status = 0;                // the program's exit status when it ended
    std::string message;           // what went wrong, for ScriptError
    uint64_t virtual_ms = 0;       // the virtual clock when the run ended
};

// Thrown from inside the program's waits and polls when the run is over.
struct EndOfRun {
    RunEnd end;
};

// A click holds the button down this long.
constexpr uint64_t kClickMs = 100;

class Machine final : public Backend {
public:
    explicit Machine(const RunOptions& options);
    ~Machine() override;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Adds the events of a script; false, with the line and the fault in
    // error, for a script it cannot read.
    bool add_script(const std::string& text, std::string& error);

    // Events at virtual times, each after those already there for its time.
    void at(uint64_t ms, std::function<void()> call);  // one input event that runs call
    void key(uint64_t ms, uint16_t code);
    void type(uint64_t ms, const std::string& text);   // a key per character; '\r' is Enter
    void mouse(uint64_t ms, int x, int y, int buttons);
    void click(uint64_t ms, int x, int y, int buttons = 1);  // released kClickMs later
    void set_idle_ms(uint64_t ms);

    void poll() override;
    void sleep_ms(uint32_t ms) override;
    void wait_input() override;
    void wait_fd_or_input(int fd, int timeout_ms) override;
    uint64_t now_ms() override;
    void tone(unsigned hz) override;
    // Records the tone still sounding; the run is over.
    void finish();

private:
    struct State;
    std::unique_ptr<State> s_;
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
// Those it could not write, in order.
const std::vector<std::string>& last_run_failed_shots();

const char* run_end_name(RunEnd end);

}  // namespace pc::script
