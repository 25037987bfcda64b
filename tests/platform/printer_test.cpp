// The printer: a binary, unbuffered stream appended to a file, which a
// child's "> lpt1" output joins in program order.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#include "data/records.h"
#include "platform/command.h"
#include "platform/dosfile.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "support/machine_helpers.h"

namespace {

using machine::file_text;

class Printer : public ::testing::Test {
protected:
    void SetUp() override { saved_ = pc::settings().printer; }
    void TearDown() override { pc::settings_mut().printer = saved_; }
    machine::TempDir dir;
    std::string saved_;
};

TEST_F(Printer, AppendsBytesAsWrittenToTheSetFile) {
    pc::settings_mut().printer = "";
    EXPECT_EQ(pc::printer_path(), "PRINTER.TXT");
    fixture::write_file("PRINTER.TXT", {'o', 'l', 'd', '\n'});
    pc::prn_write("a\nb", 3);
    pc::prn_printf(" %d,%s\n", 42, "x");
    pc::prn_write("\0z", 2);
    EXPECT_EQ(file_text("PRINTER.TXT"), std::string("old\na\nb 42,x\n\0z", 15));

    pc::settings_mut().printer = "report.prn";
    pc::prn_printf("%s", std::string(2000, 'w').c_str());  // longer than any small buffer
    EXPECT_EQ(file_text("report.prn"), std::string(2000, 'w'));
}

// What the printer file may be: the default one in the game's folder only a
// plain file there, never through a link (a folder from someone else could
// link it to a file of the user's) and never a FIFO that would hang; the one
// NAVIK_PRINTER names may be anything, opened without waiting, and a FIFO
// there without a reader is a printer that is not ready.
TEST_F(Printer, TheFileItMayBeAndTheFailuresItKeeps) {
    struct Case {
        const char* what;
        const char* setting;   // "" the default PRINTER.TXT
        const char* made;      // what stands at the name: "link", "fifo", "fifo+reader", "none"
        int error;             // as prn_take_error gives it
        bool reaches;          // the text arrives (at the link's target or the reader)
    };
    const Case cases[] = {
        {"the default, missing: made", "", "none", 0, true},
        {"the default, a link: not followed", "", "link", ELOOP, false},
        {"the default, a FIFO without a reader", "", "fifo", ENXIO, false},
        {"the default, a FIFO with a reader: not a plain file", "", "fifo+reader", EINVAL, false},
        {"a chosen link: followed", "chosen.prn", "link", 0, true},
        {"a chosen FIFO without a reader: not ready", "chosen.prn", "fifo", ENXIO, false},
        {"a chosen FIFO with a reader", "chosen.prn", "fifo+reader", 0, true},
        {"the default, a hard link: a link too", "", "hardlink", ELOOP, false},
        {"a chosen hard link: followed", "chosen.prn", "hardlink", 0, true},
        {"a chosen game file: refused", "DEMO.sec", "none", EPERM, false},
        {"a chosen game file in any case, through a path: refused", "sub/demo.SEC", "none", EPERM, false},
        {"a chosen Gamename: refused", "GAMENAME", "none", EPERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::TempDir here;
        pc::settings_mut().printer = *c.setting ? c.setting : "PRINTER.TXT";
        const std::string name = pc::printer_path();
        const std::string made = c.made;
        int reader = -1;
        pc::prn_refuse(game::game_file_name);
        std::filesystem::create_directory("sub");
        if (made == "link") {
            fixture::write_file("target", {});
            std::filesystem::create_symlink(here.path() + "/target", name);
        } else if (made == "hardlink") {
            fixture::write_file("target", {});
            std::filesystem::create_hard_link("target", name);
        } else if (made != "none") {
            ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
            if (made == "fifo+reader") reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
        }
        pc::prn_take_error();
        pc::prn_write("text", 4);
        EXPECT_EQ(pc::prn_take_error(), c.error);
        EXPECT_EQ(pc::prn_take_error(), 0);  // told once
        pc::prn_refuse(nullptr);
        std::string got;
        if (made == "link" || made == "hardlink") got = file_text("target");
        else if (made == "none") got = std::filesystem::exists(name) ? file_text(name) : "";
        else if (reader >= 0) {
            char buf[16];
            const ssize_t n = ::read(reader, buf, sizeof buf);
            if (n > 0) got.assign(buf, size_t(n));
            ::close(reader);
        }
        EXPECT_EQ(got, c.reaches ? "text" : "");
    }
}

// The reason kept is the first failure's, whether the printer did not open
// or a write failed: a later one, of another kind, does not take its place
// until it has been told.
TEST_F(Printer, TheFirstFailureIsTheOneTold) {
    struct Failure {
        const char* setting;
        int error;
    };
    const Failure link = {"PRINTER.TXT", ELOOP};   // the default, a link: does not open
    const Failure fifo = {"chosen.prn", ENXIO};    // a FIFO without a reader: does not open
    const Failure full = {"/dev/full", ENOSPC};    // opens, and every write fails
    const struct {
        const char* what;
        Failure first, second;
    } cases[] = {
        {"two that do not open", link, fifo},
        {"one that does not open, then a write that fails", link, full},
        {"a write that fails, then one that does not open", full, fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine::TempDir here;
        fixture::write_file("target", {});
        std::filesystem::create_symlink(here.path() + "/target", "PRINTER.TXT");
        ASSERT_EQ(::mkfifo("chosen.prn", 0644), 0);
        pc::prn_take_error();
        pc::settings_mut().printer = c.first.setting;
        pc::prn_write("one", 3);
        pc::settings_mut().printer = c.second.setting;
        pc::prn_write("two", 3);
        pc::prn_write("three", 5);
        EXPECT_EQ(pc::prn_take_error(), c.first.error);
        pc::prn_write("four", 4);
        EXPECT_EQ(pc::prn_take_error(), c.second.error);  // told, then the next one is kept
        EXPECT_EQ(file_text("target"), "");
    }
}

// Waits (up to 10 s) until the writer's first bytes stand in the FIFO.
void first_bytes(int reader) {
    pollfd p = {reader, POLLIN, 0};
    ::poll(&p, 1, 10000);
}

// Once open, the printer waits for a slow reader as a printer would: a
// report larger than a pipe holds reaches the reader whole, with no error.
TEST_F(Printer, ASlowReaderGetsTheWholeReport) {
    machine::TempDir here;
    pc::settings_mut().printer = "spool";
    ASSERT_EQ(::mkfifo("spool", 0644), 0);
    const int reader = ::open("spool", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string report(300 * 1024, 'r');  // several pipe buffers
    std::string got;
    std::thread slow([&] {
        first_bytes(reader);
        ::usleep(100 * 1000);  // the writer has filled the pipe by now
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
        char buf[4096];
        while (got.size() < report.size()) {
            const ssize_t n = ::read(reader, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, size_t(n));
        }
    });
    pc::prn_take_error();
    pc::prn_write(report.data(), report.size());
    slow.join();
    ::close(reader);
    EXPECT_EQ(pc::prn_take_error(), 0);
    EXPECT_EQ(got.size(), report.size());
}

int g_pipe_error = -1;
int print_a_long_report() {
    const std::string report(300 * 1024, 'r');
    pc::prn_take_error();
    pc::prn_write(report.data(), report.size());
    g_pipe_error = pc::prn_take_error();
    return 0;
}

// A printer FIFO whose reader goes away mid-report is a printer that is not
// ready, for the whole run; the program is not ended by the signal a write
// to a pipe without a reader raises.
TEST_F(Printer, AReaderThatGoesAwayIsAPrinterNotReady) {
    machine::TempDir here;
    struct sigaction dfl {}, old {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGPIPE, &dfl, &old);  // as a program started afresh has it
    pc::settings_mut().printer = "spool";
    ASSERT_EQ(::mkfifo("spool", 0644), 0);
    const int reader = ::open("spool", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread goes_away([&] {
        first_bytes(reader);
        ::usleep(50 * 1000);  // the writer has filled the pipe by now
        ::close(reader);
    });
    g_pipe_error = -1;
    const pc::script::RunResult r = machine::run(print_a_long_report, "");
    goes_away.join();
    ::sigaction(SIGPIPE, &old, nullptr);
    EXPECT_EQ(r.end, pc::script::RunEnd::ProgramEnded);
    EXPECT_EQ(g_pipe_error, EPIPE);
    EXPECT_STREQ(pc::dos_error_text(g_pipe_error), "printer not ready");
}

TEST_F(Printer, DeviceNames) {
    for (const char* yes : {"lpt1", "LPT1", "Lpt1", "prn", "PRN", "lpt1:"}) EXPECT_TRUE(pc::is_printer_device(yes)) << yes;
    for (const char* no : {"lpt2", "printer", "lpt", "", "lpt1 ", "con"}) EXPECT_FALSE(pc::is_printer_device(no)) << no;
    EXPECT_FALSE(pc::is_printer_device(nullptr));
}

int report() {
    pc::prn_printf("\n heading\n\n");
    pc::dos_system("child_probe print pairs from the child > lpt1");
    pc::prn_printf("\n\n\n");
    pc::dos_system("child_probe print second > LPT1");
    pc::prn_write("end", 3);
    return 0;
}

TEST_F(Printer, ChildOutputArrivesInProgramOrder) {
    pc::settings_mut().printer = "PRINTER.TXT";
    pc::script::RunResult r = machine::run(report, "");
    EXPECT_EQ(r.end, pc::script::RunEnd::ProgramEnded);
    EXPECT_EQ(file_text("PRINTER.TXT"), "\n heading\n\npairs from the child\n\n\n\nsecond\nend");
}

}  // namespace
