// The fuzzers' findings, kept as small inputs under tests/fuzz/cases/TARGET/,
// replayed through their targets: each must run and pass every check.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_failure(const std::string& message) { throw std::runtime_error(message); }

// Targets by their place in the table (a plain number keeps ctest's names
// free of quotes).
std::vector<int> targets() {
    std::vector<int> all;
    for (int i = 0; fuzz::kTargets[i].name; ++i) all.push_back(i);
    return all;
}

class Replay : public testing::TestWithParam<int> {};

TEST_P(Replay, EveryKeptInputPassesItsTarget) {
    const fuzz::Target* target = &fuzz::kTargets[GetParam()];
    const fs::path dir = fs::path(NAVIK_FUZZ_CASES) / target->name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    fuzz::set_fail_handler(throw_failure);
    int inputs = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::vector<uint8_t> bytes = fixture::read_file(e.path().string());
        fixture::TempDir work;
        try {
            target->run(bytes.data(), bytes.size());
        } catch (const std::runtime_error& failure) {
            ADD_FAILURE() << e.path().filename() << ": " << failure.what();
        }
        ++inputs;
    }
    fuzz::set_fail_handler(nullptr);
    EXPECT_GT(inputs, 0) << "no kept input for " << target->name;
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, testing::ValuesIn(targets()),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(fuzz::kTargets[p.param].name);
                         });

}  // namespace
