// navik on Windows starts no child programs: pairex runs built into the
// command interpreter, and "pairex > lpt1" (what PRINT runs) appends its
// list to the printer file, the default one or the one NAVIK_PRINTER names,
// byte for byte what pairex writes on its standard output.
#include <gtest/gtest.h>

#include <string>

#include "pairex/pairex.h"
#include "platform/command.h"
#include "platform/settings.h"
#include "support/game_fixture.h"
#include "support/machine_helpers.h"

namespace {

int g_status = -1;
int pairex_to_printer() {
    g_status = pc::dos_system("pairex > lpt1");
    return 0;
}

// Two neighbouring ports whose classes pair (1 and 2: golden).
void trading_game() {
    fixture::Game g;
    g.sector(1, {2});
    g.sector(2, {1});
    g.sectors[1].port = g.add_port(1, 0, "One");
    g.sectors[2].port = g.add_port(2, 0, "Two");
    g.write();
    g.write_gamename();
}

TEST(WindowsPrograms, PairexToLpt1AppendsWhatPairexPrintsToThePrinterFile) {
    const struct {
        const char* what;
        const char* printer;  // NAVIK_PRINTER, "" for the default
        const char* file;
    } cases[] = {{"the default printer file", "", "PRINTER.TXT"},
                 {"the file NAVIK_PRINTER names", "report.prn", "report.prn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        trading_game();
        std::string out, err;
        ASSERT_EQ(pairex::run(out, err), 0) << err;
        ASSERT_NE(out.find("GOLDEN"), std::string::npos) << out;
        pc::settings_mut().printer = c.printer;
        for (int times = 1; times <= 2; ++times) {
            g_status = -1;
            machine::run(pairex_to_printer, "");
            EXPECT_EQ(g_status, 0);
            std::string want;
            for (int k = 0; k < times; ++k) want += out;
            EXPECT_EQ(machine::file_text(c.file), want);
        }
    }
}

}  // namespace
