// The printer: a binary, unbuffered stream appended to a file, which a
// child's "> lpt1" output joins in program order.
#include <gtest/gtest.h>

#include "machine_helpers.h"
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
