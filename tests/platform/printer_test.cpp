// The printer: a binary, unbuffered stream appended to a file, which a
// child's "> lpt1" output joins in program order.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/machine_helpers.h"
#include "platform/command.h"
#include "platform/printer.h"
#include "platform/settings.h"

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::TempDir here;
        pc::settings_mut().printer = *c.setting ? c.setting : "PRINTER.TXT";
        const std::string name = pc::printer_path();
        const std::string made = c.made;
        int reader = -1;
        if (made == "link") {
            fixture::write_file("target", {});
            std::filesystem::create_symlink(here.path() + "/target", name);
        } else if (made != "none") {
            ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
            if (made == "fifo+reader") reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
        }
        pc::prn_take_error();
        pc::prn_write("text", 4);
        EXPECT_EQ(pc::prn_take_error(), c.error);
        EXPECT_EQ(pc::prn_take_error(), 0);  // told once
        std::string got;
        if (made == "link") got = file_text("target");
        else if (made == "none") got = file_text(name);
        else if (reader >= 0) {
            char buf[16];
            const ssize_t n = ::read(reader, buf, sizeof buf);
            if (n > 0) got.assign(buf, size_t(n));
            ::close(reader);
        }
        EXPECT_EQ(got, c.reaches ? "text" : "");
    }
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
