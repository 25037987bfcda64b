// The main of every test binary. Each test starts on the power-on machine
// and a fresh program, whatever the test before it left behind, so a binary
// passes run whole, shuffled or one test at a time. A skipped test fails the
// run: a test that cannot run here says so loudly instead of passing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "builtins/builtins.h"
#include "platform/command.h"
#endif
#include "data/startup.h"
#include "platform/backend.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace {

class PowerOn final : public testing::EmptyTestEventListener {
public:
    PowerOn() : settings_(pc::settings()), dir_(std::filesystem::current_path()) {}

    const std::vector<std::string>& skipped() const { return skipped_; }

private:
    void OnTestStart(const testing::TestInfo&) override {
        std::filesystem::current_path(dir_);
        pc::set_backend(nullptr);
        pc::settings_mut() = settings_;
        pc::reset_machine();
        navik::reset_program_state();
#ifdef _WIN32
        // No child programs on Windows: gamsel and pairex built in, as in navik.
        pc::set_builtin_programs(builtins::kPrograms, builtins::kProgramCount);
#endif
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (info.result()->Skipped())
            skipped_.push_back(std::string(info.test_suite_name()) + "." + info.name());
    }

    pc::Settings settings_;
    std::filesystem::path dir_;
    std::vector<std::string> skipped_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto* power_on = new PowerOn;  // the listener list owns it
    testing::UnitTest::GetInstance()->listeners().Append(power_on);
    const int status = RUN_ALL_TESTS();
    if (!power_on->skipped().empty()) {
        for (const std::string& name : power_on->skipped())
            std::fprintf(stderr, "skipped, which counts as a failure: %s\n", name.c_str());
        return 1;
    }
    return status;
}
