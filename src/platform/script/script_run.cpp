// The scripted headless machine: a virtual clock, input from a script, PNG
// screenshots. Script events stand on one timeline in virtual milliseconds;
// they are applied whenever the program waits or polls and their time has
// come. A run ends when the program ends, when the script is used up and the
// program waits for more, or when the virtual budget is spent, so nothing
// driven by a script can hang.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "platform/backend.h"
#include "platform/command.h"
#include "platform/dosfile.h"
#include "platform/host/wait.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "platform/script/script_parse.h"
#include "platform/script/script_run.h"

namespace pc::script {
namespace {

// A shot waits for typed keys to be read, so it shows their effect; but not
// longer than this, in case the program never reads them.
constexpr uint64_t kShotHoldMs = 1000;
// How often a child is looked at while it works, in real microseconds: often
// for a while after it started or last wrote (a prompt is followed by a read
// within microseconds, and on one processor the child asks while we wait,
// the processor idle until we look), then once a millisecond.
constexpr long kChildSoonLookUs = 50;
constexpr long kChildLookUs = 1000;
constexpr auto kChildSoonFor = std::chrono::milliseconds(20);
// Where the system cannot tell whether a child reads, real time it must be
// quiet before it counts as waiting for input.
constexpr int kChildQuietMs = 50;
// Real time after which a quiet child that does not read counts as waiting.
constexpr auto kChildStuckAfter = std::chrono::seconds(30);
// Real time one child may run on the scripted machine.
constexpr auto kChildRealLimit = std::chrono::minutes(5);
// Polls in a row, with no wait between them, that take one millisecond.
constexpr int kPollsPerMs = 16;


std::vector<Tone> tones;
std::vector<std::string> shots;
std::vector<std::string> failed_shots;

}  // namespace

struct Machine::State {
    explicit State(const RunOptions& o) : opt(o) {}

    // Puts the event after those already there for its time.
    // The events still to come are in time order, so a binary search finds
    // the place; a script's events, given in order, go on at the end.
    void insert(Event e) {
        auto it = std::upper_bound(events.begin() + static_cast<std::ptrdiff_t>(next), events.end(), e.at,
                                   [](uint64_t at, const Event& x) { return at < x.at; });
        events.insert(it, std::move(e));
    }

    // On the PC a poll takes microseconds: a loop that waits between its
    // polls lasts as long as its waits. Polls in a row without a wait cost
    // 1 ms per kPollsPerMs, so a loop that only polls still meets the next
    // event.
    void poll() {
        check_end();
        if (opt.spin_polls && ++spins >= opt.spin_polls) throw EndOfRun{RunEnd::Spinning};
        if (++polls >= kPollsPerMs) {
            polls = 0;
            now += 1;
        }
        advance_to(now, true);
        check_end();
    }

    void sleep_ms(uint32_t ms) {
        waited();
        check_end();
        advance_to(now + ms, false);
        check_end();
    }

    void wait_input() {
        waited();
        check_end();
        if (advance_to(now, true)) return;
        next_input();
    }

    void wait_fd_or_input(int fd, int timeout_ms) {
        waited();
        check_end();
        // Virtual time stands while a child works, so its real time is
        // bounded instead: a child that never stops talking ends the run.
        int pid = dos_child_pid();
        auto real_now = std::chrono::steady_clock::now();
        if (pid != child_pid) {
            child_pid = pid;
            child_since = quiet_since = real_now;
        } else if (pid > 0 && real_now - child_since > kChildRealLimit) {
            throw EndOfRun{RunEnd::BudgetSpent};
        }
        // What the child wrote shows before anything else happens.
        auto output_within_us = [&](long us) {
            if (host::wait_readable_us(fd, -1, us) == 0) return false;
            quiet_since = std::chrono::steady_clock::now();
            return true;  // output, end of file, or a signal: the caller looks
        };
        auto output_within = [&](int ms) { return output_within_us(ms < 0 ? -1L : long(ms) * 1000); };
        if (output_within(0)) return;
        // Events wait until the child asks for input, so that what it writes
        // in answer to a key is on the screen before the next one comes. A
        // child that reads has written all it meant to before asking.
        bool stuck = false;
        switch (dos_child_input()) {
        case ChildInput::None:
        case ChildInput::Reading:
            if (output_within(0)) return;
            break;
        case ChildInput::Busy:
            // One quiet for very long gets events regardless, even past keys
            // it never took, so a stuck child cannot hang the run.
            if (output_within_us(timeout_ms == 0                             ? 0
                                 : real_now - quiet_since < kChildSoonFor ? kChildSoonLookUs
                                                                          : kChildLookUs))
                return;
            stuck = std::chrono::steady_clock::now() - quiet_since >= kChildStuckAfter;
            if (!stuck) return;
            break;
        case ChildInput::Unknown: {
            const int quiet = timeout_ms < 0 || timeout_ms > kChildQuietMs ? kChildQuietMs : timeout_ms;
            if (output_within(quiet)) return;
            break;
        }
        }
        quiet_since = std::chrono::steady_clock::now();
        // Typed keys not yet handed on go first; the caller hands them on.
        if (!stuck && !key_queue_empty()) return;
        // The child reads only keys: the events before the next key (mouse
        // moves and buttons, shots) are applied at once on the way, each at
        // its time, so a run's real time follows its keys. A call may type
        // keys, so it ends the way as a key does.
        for (;;) {
            const Event& e = take_next();
            const bool keys = e.kind == Kind::Key || e.kind == Kind::Call;
            apply(e);
            if (keys) return;
        }
    }

    void tone(unsigned hz) {
        if (hz == playing) return;
        if (playing) tones.push_back({playing, started, now});
        playing = hz;
        started = now;
    }

    void finish() {
        if (playing) tones.push_back({playing, started, now});
        playing = 0;
    }

    // A wait of any kind: the polls before it were not a loop that only polls.
    void waited() {
        polls = 0;
        spins = 0;
    }

    uint64_t due(const Event& e) const {
        if (e.kind == Kind::Shot && !key_queue_empty()) return e.at + kShotHoldMs;
        return e.at;
    }

    // Applies the events due by target, moving the clock along; with
    // stop_after_input it stops after the first input event, so the program
    // sees each one before the next. True when input was delivered.
    bool advance_to(uint64_t target, bool stop_after_input) {
        bool delivered = false;
        while (next < events.size()) {
            const Event& e = events[next];
            uint64_t d = due(e);
            if (d > target) break;
            if (d > now) now = d;
            ++next;
            bool input = apply(e);
            delivered |= input;
            if (input && stop_after_input) break;
        }
        if (target > now) now = target;
        return delivered;
    }

    // Jumps the clock from event to event until one delivers input.
    void next_input() {
        while (!apply(take_next())) {
        }
    }

    // The next event, the clock moved on to its time; the end of the script
    // or of the budget ends the run.
    const Event& take_next() {
        if (next >= events.size()) throw EndOfRun{RunEnd::ScriptUsedUp};
        const Event& e = events[next];
        if (const uint64_t d = due(e); d > now) now = d;
        if (now > opt.budget_ms) throw EndOfRun{RunEnd::BudgetSpent};
        ++next;
        return e;
    }

    bool apply(const Event& e) {
        last_event_ms = now;
        switch (e.kind) {
        case Kind::Key: key_push(e.code); return true;
        case Kind::Mouse:
            mouse_hw_set(e.x, e.y, e.buttons < 0 ? mouse_hw_buttons() : e.buttons);
            return true;
        case Kind::Down: mouse_hw_set_buttons(mouse_hw_buttons() | e.button); return true;
        case Kind::Up: mouse_hw_set_buttons(mouse_hw_buttons() & ~e.button); return true;
        case Kind::Call: {
            // The call may add events, which moves the one it stands in.
            std::function<void()> call = e.call;
            call();
            return true;
        }
        case Kind::Shot: {
            std::string path = e.file;
            if (!path.empty() && path[0] != '/' && !opt.shot_dir.empty())
                path = opt.shot_dir + "/" + path;
            if (screenshot_png(path.c_str())) {
                shots.push_back(path);
            } else {
                failed_shots.push_back(path);
                std::fprintf(stderr, "navik-script: cannot write %s\n", path.c_str());
            }
            return false;
        }
        }
        return false;
    }

    void check_end() {
        if (now > opt.budget_ms) throw EndOfRun{RunEnd::BudgetSpent};
        if (next >= events.size() && now > last_event_ms + opt.idle_ms)
            throw EndOfRun{RunEnd::ScriptUsedUp};
    }

    std::vector<Event> events;
    RunOptions opt;
    size_t next = 0;  // the first event not yet applied
    uint64_t now = 0;
    uint64_t last_event_ms = 0;
    unsigned playing = 0;
    uint64_t started = 0;
    int polls = 0;        // polls since time last moved on
    uint64_t spins = 0;   // polls since the last wait
    int child_pid = 0;
    std::chrono::steady_clock::time_point child_since{};
    std::chrono::steady_clock::time_point quiet_since{};  // the child's last output or question
};

Machine::Machine(const RunOptions& options) : s_(std::make_unique<State>(options)) {}
Machine::~Machine() = default;

bool Machine::add_script(const std::string& text, std::string& error) {
    std::vector<Event> parsed;
    if (!parse_script(text, parsed, error)) return false;
    for (Event& e : parsed) s_->insert(std::move(e));
    return true;
}

void Machine::at(uint64_t ms, std::function<void()> call) {
    Event e;
    e.at = ms;
    e.kind = Kind::Call;
    e.call = std::move(call);
    s_->insert(std::move(e));
}

void Machine::key(uint64_t ms, uint16_t code) {
    Event e;
    e.at = ms;
    e.kind = Kind::Key;
    e.code = code;
    s_->insert(std::move(e));
}

void Machine::type(uint64_t ms, const std::string& text) {
    for (char c : text) key(ms, c == '\r' ? key::Enter : key_code_for_char(c));
}

void Machine::mouse(uint64_t ms, int x, int y, int buttons) {
    Event e;
    e.at = ms;
    e.kind = Kind::Mouse;
    e.x = x;
    e.y = y;
    e.buttons = buttons & 7;
    s_->insert(std::move(e));
}

void Machine::click(uint64_t ms, int x, int y, int buttons) {
    mouse(ms, x, y, buttons);
    mouse(ms + kClickMs, x, y, 0);
}

void Machine::set_idle_ms(uint64_t ms) { s_->opt.idle_ms = ms; }

void Machine::poll() { s_->poll(); }
void Machine::sleep_ms(uint32_t ms) { s_->sleep_ms(ms); }
void Machine::wait_input() { s_->wait_input(); }
void Machine::wait_fd_or_input(int fd, int timeout_ms) { s_->wait_fd_or_input(fd, timeout_ms); }
uint64_t Machine::now_ms() { return s_->now; }
void Machine::tone(unsigned hz) { s_->tone(hz); }
void Machine::finish() { s_->finish(); }

const std::vector<Tone>& last_run_tones() { return tones; }
const std::vector<std::string>& last_run_shots() { return shots; }
const std::vector<std::string>& last_run_failed_shots() { return failed_shots; }

const char* run_end_name(RunEnd end) {
    switch (end) {
    case RunEnd::ProgramEnded: return "program ended";
    case RunEnd::ScriptUsedUp: return "script used up";
    case RunEnd::BudgetSpent: return "virtual-time budget spent";
    case RunEnd::ScriptError: return "script error";
    case RunEnd::Spinning: return "the program polled on and on without waiting";
    }
    return "?";
}

RunResult run_scripted(int (*entry)(), const RunOptions& options) {
    RunResult result;
    tones.clear();
    shots.clear();
    failed_shots.clear();
    Machine machine(options);
    if (!machine.add_script(options.script_text, result.message)) {
        result.end = RunEnd::ScriptError;
        return result;
    }
    for (const TimedCall& c : options.calls) machine.at(c.ms, c.call);
    Backend* previous = &backend();
    MouseInstall previous_mouse = mouse_hw_installed();
    set_backend(&machine);
    const MouseInstall how = mouse_install_for(options.mouse);
    reset_machine();
    mouse_hw_install(how);
    set_fixed_time(options.start_time);
    try {
        result.status = run_program(entry);
        result.end = RunEnd::ProgramEnded;
    } catch (const EndOfRun& e) {
        result.end = e.end;
    }
    result.virtual_ms = machine.now_ms();
    machine.finish();
    dos_fcloseall();
    key_reset();
    clear_fixed_time();
    set_backend(previous == &machine ? nullptr : previous);
    mouse_hw_install(previous_mouse);
    return result;
}

}  // namespace pc::script
