// The scripted machine: script syntax, key names, the virtual clock, how a
// run ends, tones, mouse input, screenshots, the fixed clock and exit, the
// power-on reset, and the machine driven directly by a test.
#include <gtest/gtest.h>

#include <vector>

#include "support/machine_helpers.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace {

using pc::script::RunEnd;
using pc::script::RunResult;

// Small programs run against the scripted machine and append what they see, such as key codes,
// clock readings and packed mouse states, to one shared log that the tests then compare. Many of
// them loop for ever and rely on the machine to end the run when the script or the budget is
// spent. The Script fixture empties the log before each test. The DrivenMachine tests install the
// machine as the backend themselves and catch the EndOfRun it throws.
std::vector<uint64_t> g_log;  // what the entries saw
bool g_ran = false;

// Has no way out of its own: the run ends inside bios_key_read. The flag is set before the first
// read, so it tells whether the program was started even when no key came.
int read_keys() {
    g_ran = true;
    for (;;) g_log.push_back(pc::bios_key_read());
}

class Script : public ::testing::Test {
protected:
    // The log and the flag are globals that outlive a test, so they are cleared here. Two runs
    // within one test still share them.
    void SetUp() override {
        g_log.clear();
        g_ran = false;
    }
    machine::TempDir dir;
};

TEST_F(Script, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* script;
        const char* where;
    } cases[] = {
        {"bogus", "line 1"},           {"# ok\n\nwait x", "line 3"},  {"key", "line 1"},
        {"key a\nkey NoSuchKey", "line 2"}, {"mouse 1", "line 1"},  {"click left 1", "line 1"},
        {"down top", "line 1"},        {"shot", "line 1"},            {"+abc key a", "line 1"},
        {"type", "line 1"},            {"type caf\xe9", "line 1"},    {"key 0x10000", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = machine::run(read_keys, c.script);
        EXPECT_EQ(r.end, RunEnd::ScriptError);
        EXPECT_NE(r.message.find(c.where), std::string::npos) << r.message;
        EXPECT_FALSE(g_ran);
    }
}

TEST_F(Script, KeyNamesAndTypedText) {
    // A code holds the scan code in the high byte and the character in the low one. End and KP1
    // share scan code 0x4F and differ only in the character, 0x00 against 0x31.
    struct Case {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"Enter", 0x1C0D}, {"esc", 0x011B},   {"Backspace", 0x0E08}, {"Tab", 0x0F09},
        {"Up", 0x4800},    {"Down", 0x5000},  {"Left", 0x4B00},      {"Right", 0x4D00},
        {"Home", 0x4700},  {"End", 0x4F00},   {"PgUp", 0x4900},      {"PgDn", 0x5100},
        {"F1", 0x3B00},    {"F10", 0x4400},   {"KP1", 0x4F31},       {"KP5", 0x4C35},
        {"KP0", 0x5230},   {"a", 0x1E61},     {"Q", 0x1051},         {"0x4F31", 0x4F31},
        {"#", 0x0423},     {"Space", 0x3920},
    };
    std::string script;
    for (const Case& c : cases) script += std::string("key ") + c.name + "\n";
    // The text of a type line runs to the end of the line: its space becomes 0x3920, the same as
    // the key named Space, and its '#' is typed instead of starting a comment.
    script += "type A b#\n";
    RunResult r = machine::run(read_keys, script);
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp);
    std::vector<uint64_t> want;
    for (const Case& c : cases) want.push_back(c.code);
    for (uint16_t code : {0x1E41, 0x3920, 0x3062, 0x0423}) want.push_back(code);
    EXPECT_EQ(g_log, want);
}

int timed_reads() {
    g_log.push_back(pc::ticks_ms());
    pc::delay(5000);
    g_log.push_back(pc::ticks_ms());
    for (;;) {
        uint16_t k = pc::bios_key_read();
        g_log.push_back(k);
        g_log.push_back(pc::ticks_ms());
    }
}

TEST_F(Script, VirtualClockTypeAheadAndJumpsToTheNextEvent) {
    // 'a' comes during the delay and waits in the buffer; 'b' is waited for.
    RunResult r = machine::run(timed_reads, "wait 1000\nkey a\n+19000 key b\n");
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp);
    // Reading the log in order: the clock at 0, then 5000 after the delay. 'a' was pushed at 1000,
    // so its read returns at once, still at 5000. A "+" time counts from the event before, so 'b'
    // comes at 1000 + 19000 = 20000 and the blocked read jumps straight there.
    EXPECT_EQ(g_log, (std::vector<uint64_t>{0, 5000, 0x1E61, 5000, 0x3062, 20000}));
    EXPECT_GE(r.virtual_ms, 20000u);
    // A read that blocks with no event left ends the run at once, without the idle time that a
    // sleeping or polling program is given.
    EXPECT_LT(r.virtual_ms, 20010u);
}

int sleeps_forever() {
    for (;;) pc::delay(100);
}
int polls_forever() {
    for (;;) pc::bios_key_peek();
}

// The command loop's wait: a key test, 1 ms, a button read, 3000 times.
// On the PC the polls take microseconds, so the wait lasts about 3 s.
int waits_like_the_command_loop() {
    for (;;) {
        const uint64_t start = pc::ticks_ms();
        // The count stops early when a key arrives. Peeking leaves the key in the buffer, so the
        // test after the loop still finds it and returns.
        for (int t = 0; t < 3000 && pc::bios_key_peek() == 0; ++t) {
            pc::delay(1);
            pc::MouseRegs q;
            q.ax = 3;
            pc::int33(q);
        }
        g_log.push_back(pc::ticks_ms() - start);
        if (pc::bios_key_peek() != 0) return 0;
    }
}

TEST_F(Script, PollsBetweenWaitsCostNoVirtualTime) {
    RunResult r = machine::run(waits_like_the_command_loop, "+7000 key a");
    EXPECT_EQ(r.end, RunEnd::ProgramEnded);
    ASSERT_EQ(g_log.size(), 3u);
    // The first two waits cover 0 to 3000 and 3000 to 6000. The key at 7000 cuts the third short
    // after 1000 ms. If polls moved the clock here, the first two would come out longer than 3000.
    EXPECT_EQ(g_log[0], 3000u);
    EXPECT_EQ(g_log[1], 3000u);
    EXPECT_EQ(g_log[2], 1000u);
}

TEST_F(Script, RunsEndWhenScriptOrBudgetIsSpent) {
    // With no events at all, the program still gets 60 s of idle time before the script counts as
    // used up.
    RunResult r = machine::run(sleeps_forever, "");
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp);
    EXPECT_GE(r.virtual_ms, 60000u);
    EXPECT_LT(r.virtual_ms, 61000u);
    // The idle time starts at the last event: 2000 + 60000 = 62000. This program never calls
    // delay, so the clock must also advance under bare polling, or the run would not end.
    r = machine::run(polls_forever, "wait 2000\nkey a");
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp);
    EXPECT_GE(r.virtual_ms, 62000u);
    r = machine::run(sleeps_forever, "wait 500000\nkey a", 10000);
    EXPECT_EQ(r.end, RunEnd::BudgetSpent);
    EXPECT_LE(r.virtual_ms, 10100u);
    // The blocked read would have to jump to 500000, past the 10000 budget, so the run ends before
    // the key is delivered. The two programs run before it log nothing, which is why the empty log
    // proves this.
    r = machine::run(read_keys, "wait 500000\nkey a", 10000);
    EXPECT_EQ(r.end, RunEnd::BudgetSpent);
    EXPECT_TRUE(g_log.empty());
}

int beeps() {
    pc::sound(750);
    pc::delay(2500);
    pc::nosound();
    pc::delay(10);
    pc::sound(440);
    pc::delay(5);
    return 0;  // the speaker goes quiet when the program ends
}

TEST_F(Script, TonesAreRecordedWithVirtualTimes) {
    RunResult r = machine::run(beeps, "");
    EXPECT_EQ(r.end, RunEnd::ProgramEnded);
    const auto& t = pc::script::last_run_tones();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].hz, 750u);
    EXPECT_EQ(t[0].start_ms, 0u);
    // Times are the sums of the delays: the first tone lasts 2500 ms, 10 ms of silence put the
    // second at 2510, and the end of the program closes it at 2515.
    EXPECT_EQ(t[0].end_ms, 2500u);
    EXPECT_EQ(t[1].hz, 440u);
    EXPECT_EQ(t[1].start_ms, 2510u);
    EXPECT_EQ(t[1].end_ms, 2515u);
}

int watches_mouse() {
    pc::MouseRegs r;
    r.ax = 0;
    pc::int33(r);
    // No state packed below has all bits set, so the first poll is always logged.
    uint64_t last = ~0ull;
    for (;;) {
        pc::MouseRegs q;
        q.ax = 3;
        pc::int33(q);
        // x goes above bit 32, y into bits 16 to 31 and the buttons into the low 16, the same
        // layout mouse_state builds. Logging only changes keeps the endless polling from filling
        // the log.
        uint64_t state = uint64_t(q.cx) << 32 | uint64_t(q.dx) << 16 | uint64_t(q.bx);
        if (state != last) g_log.push_back(state);
        last = state;
    }
}

uint64_t mouse_state(int x, int y, int b) { return uint64_t(x) << 32 | uint64_t(y) << 16 | uint64_t(b); }

TEST_F(Script, MouseMovesButtonsAndClicks) {
    RunResult r = machine::run(watches_mouse,
                               "mouse 100 50\n+5 down left\n+5 down right\n+5 up left\n+5 up right\n"
                               "+5 click middle 700 -3\n");
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp);
    // Buttons are bits: left 1, right 2, middle 4, so left and right together read 3. The click at
    // (700, -3) is held to the screen at (639, 0) and shows as three states: moved, pressed,
    // released.
    EXPECT_EQ(g_log, (std::vector<uint64_t>{
                         mouse_state(100, 50, 0), mouse_state(100, 50, 1),
                         mouse_state(100, 50, 3), mouse_state(100, 50, 2), mouse_state(100, 50, 0),
                         mouse_state(639, 0, 0), mouse_state(639, 0, 4), mouse_state(639, 0, 0)}));
}

TEST_F(Script, WithoutAMouseTheScriptMovesNothingTheProgramSees) {
    pc::script::RunOptions o;
    o.script_text = "mouse 10 10\ndown left\n";
    o.mouse = 0;
    RunResult r = pc::script::run_scripted(watches_mouse, o);
    EXPECT_EQ(r.end, RunEnd::ScriptUsedUp);
    // The registers other than ax are zero in a fresh MouseRegs, so every poll packs to 0 and only
    // the first is logged.
    EXPECT_EQ(g_log, (std::vector<uint64_t>{0}));  // registers stay as loaded
}

int writes_and_waits() {
    pc::con_write("before");
    pc::bios_key_read();
    pc::con_write(" after");
    pc::screenshot_png("ref.png");
    pc::bios_key_read();
    return 0;
}

TEST_F(Script, ShotsShowTheScreenAfterTypedKeysWereRead) {
    std::filesystem::create_directory("shots");
    pc::script::RunOptions o;
    // The first three lines share time 0 and still act in order: shot one catches "before" while
    // the program waits, and shot two comes only once 'a' was read and " after" written. The later
    // 'b' lets the program return.
    o.script_text = "shot one.png\nkey a\nshot two.png\n+10 key b\n";
    o.shot_dir = "shots";
    RunResult r = pc::script::run_scripted(writes_and_waits, o);
    EXPECT_EQ(r.end, RunEnd::ProgramEnded);
    EXPECT_EQ(pc::script::last_run_shots(),
              (std::vector<std::string>{"shots/one.png", "shots/two.png"}));
    std::string one = machine::file_text("shots/one.png"), two = machine::file_text("shots/two.png");
    ASSERT_GT(one.size(), 8u);
    EXPECT_EQ(one.substr(1, 3), "PNG");
    // The program saves ref.png itself right after writing " after", so equal bytes show that the
    // second shot was not taken too early.
    EXPECT_EQ(two, machine::file_text("ref.png"));
    EXPECT_NE(one, two);
}

int tells_time() {
    time_t t = pc::dos_time();
    g_log.push_back(static_cast<uint64_t>(t));
    // Copied into a string before dos_ctime is called again, so the text does not depend on how
    // long the returned pointer stays good.
    std::string first = pc::dos_ctime(&t);
    pc::delay(59500);
    t = pc::dos_time();
    g_log.push_back(static_cast<uint64_t>(t));
    pc::con_write(first.c_str());
    pc::con_write(pc::dos_ctime(&t));
    return 0;
}

TEST_F(Script, ClockStartsAtTheFixedTimeAndFollowsVirtualTime) {
    RunResult r = machine::run(tells_time, "");
    EXPECT_EQ(r.end, RunEnd::ProgramEnded);
    // 59500 ms add 59 whole seconds, 1797940800 + 59 = 1797940859: the half second is dropped, not
    // rounded up.
    EXPECT_EQ(g_log, (std::vector<uint64_t>{1797940800, 1797940859}));
    EXPECT_EQ(machine::screen(), "Tue Dec 22 12:00:00 2026\nTue Dec 22 12:00:59 2026\n");
}

// The day is padded with a zero, "Jan 05", where the C library's ctime pads with a space. The rows
// also cover a leap day and time 0.
TEST(DosCtime, WritesTheDateWithZeroPaddedFields) {
    struct Case {
        time_t t;
        const char* text;
    } cases[] = {
        {1797940800, "Tue Dec 22 12:00:00 2026\n"},
        {1767582245, "Mon Jan 05 03:04:05 2026\n"},
        {951782400, "Tue Feb 29 00:00:00 2000\n"},
        {0, "Thu Jan 01 00:00:00 1970\n"},
    };
    pc::set_fixed_time(0);  // dates in UTC
    for (const Case& c : cases) EXPECT_STREQ(pc::dos_ctime(&c.t), c.text);
    // This test has no fixture to undo the fixed time, so it does so itself.
    pc::clear_fixed_time();
    EXPECT_STREQ(pc::dos_ctime(nullptr), "");
}

[[noreturn]] void deep(int n) {
    if (n == 0) pc::exit_program(7);
    deep(n - 1);
}

int exits_deep_inside() {
    // The file is left open on purpose, so that the exit has something to close.
    fixture::write_file("f", {'x'});
    pc::dos_fopen("f", "rb");
    deep(5);
}

TEST_F(Script, ExitUnwindsToTheEntryAndClosesFiles) {
    RunResult r = machine::run(exits_deep_inside, "");
    EXPECT_EQ(r.end, RunEnd::ProgramEnded);
    EXPECT_EQ(r.status, 7);
    // Zero means no file was left to close: the exit had already closed "f".
    EXPECT_EQ(pc::dos_fcloseall(), 0);
    EXPECT_EQ(pc::run_program(+[] { return 3; }), 3);
    EXPECT_EQ(pc::run_program(exits_deep_inside), 7);
}

}  // namespace

// Whatever a test or a program left behind, a reset brings back the machine
// as it powers on: a later test never sees an earlier one's machine.
TEST(ResetMachine, BringsBackThePowerOnMachine) {
    // Each step up to the reset disturbs another part of the machine: mouse, key queue, screen,
    // clock and open files. State added to the machine later needs a step here and a check below.
    pc::mouse_hw_install(pc::MouseInstall::None);
    pc::key_push(pc::key::Enter);
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    pc::putpixel(3, 4, 12);
    pc::set_fixed_time(0);
    fixture::TempDir dir;
    fixture::write_file("f", {'x'});
    // Without a file really open, the zero from dos_fcloseall at the end would prove nothing.
    ASSERT_NE(pc::dos_fopen("f", "rb"), nullptr);

    pc::reset_machine();
    EXPECT_EQ(pc::mouse_hw_installed(), pc::MouseInstall::Driver);
    EXPECT_FALSE(pc::mouse_pointer_visible());
    EXPECT_TRUE(pc::key_queue_empty());
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text);
    // Rows come first in the array, so this is the pixel set at x 3, y 4.
    EXPECT_EQ(pc::video().pixels[4][3], 0);
    EXPECT_GT(pc::dos_time(), 1000000000);  // the real clock, not the fixed start 0
    EXPECT_EQ(pc::dos_fcloseall(), 0);
}

// A test drives the machine itself: events and calls added in any order come
// in time order (those of one time in the order added), at their virtual times.
TEST(DrivenMachine, EventsAndCallsComeInTimeOrderAtTheirTimes) {
    pc::script::RunOptions o;
    o.idle_ms = 1000;
    pc::script::Machine m(o);
    pc::set_backend(&m);
    std::vector<std::string> seen;
    auto note = [&](const std::string& what) {
        seen.push_back(what + " at " + std::to_string(pc::ticks_ms()));
    };
    // Added out of time order on purpose; the two calls at 700 check that equal times keep the
    // order of adding.
    m.at(700, [&] { note("first call"); });
    m.key(200, pc::key_code_for_char('b'));
    m.type(100, "a\r");
    m.click(400, 10, 20, 2);
    m.at(700, [&] { note("second call"); });
    pc::script::RunEnd end = pc::script::RunEnd::ProgramEnded;
    try {
        int buttons = 0;
        for (;;) {
            // The times of the events are all multiples of this 10 ms step, so the loop notes them
            // at their exact times.
            pc::delay(10);
            uint16_t code;
            while (pc::key_pop(code)) note("key " + std::to_string(code & 0xFF));
            if (pc::mouse_hw_buttons() != buttons) {
                buttons = pc::mouse_hw_buttons();
                note("buttons " + std::to_string(buttons) + " (" + std::to_string(pc::mouse_hw_x()) +
                     ", " + std::to_string(pc::mouse_hw_y()) + ")");
            }
        }
    } catch (const pc::script::EndOfRun& e) {
        end = e.end;
    }
    // The backend points at the local m, so it has to be taken out before m goes out of scope.
    pc::set_backend(nullptr);
    EXPECT_EQ(end, pc::script::RunEnd::ScriptUsedUp);
    // The click at 400 is released by itself 100 ms later, and '\r' arrives as character 13.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "key 97 at 100", "key 13 at 100", "key 98 at 200", "buttons 2 (10, 20) at 400",
                        "buttons 0 (10, 20) at 500", "first call at 700", "second call at 700"}));
    // The last event is at 700 and idle_ms is 1000, so the run ends just after 1700.
    EXPECT_GT(m.now_ms(), 1700u);
    EXPECT_LT(m.now_ms(), 1720u);
}

// With a limit, a loop that polls on and on without ever waiting ends the
// run as spinning; one that waits between its polls does not.
TEST(DrivenMachine, ALoopThatNeverWaitsEndsAsSpinning) {
    struct Case {
        int (*entry)();
        uint64_t spin_polls;
        pc::script::RunEnd end;
    } cases[] = {
        {polls_forever, 5000, pc::script::RunEnd::Spinning},
        {polls_forever, 0, pc::script::RunEnd::ScriptUsedUp},
        {waits_like_the_command_loop, 5000, pc::script::RunEnd::ScriptUsedUp},
    };
    // A limit of 0 turns the check off, and the same polling loop then ends by idle time. The
    // command loop makes one key test and one button read between 1 ms waits, so it never nears
    // 5000 polls in a row.
    for (const Case& c : cases) {
        pc::script::RunOptions o;
        o.idle_ms = 4000;
        o.spin_polls = c.spin_polls;
        pc::script::Machine m(o);
        pc::set_backend(&m);
        pc::script::RunEnd end = pc::script::RunEnd::ProgramEnded;
        try {
            c.entry();
        } catch (const pc::script::EndOfRun& e) {
            end = e.end;
        }
        pc::set_backend(nullptr);
        EXPECT_EQ(end, c.end) << c.spin_polls;
    }
}
