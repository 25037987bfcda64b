// Platform settings from the environment: valid values taken, others leave
// the default.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/settings.h"

namespace {

class SettingsEnv : public ::testing::Test {
protected:
    static constexpr const char* kNames[] = {"NAVIK_PRINTER", "NAVIK_MOUSE", "NAVIK_ASPECT",
                                             "NAVIK_SCALE", "NAVIK_FULLSCREEN", "NAVIK_AUDIO"};
    void SetUp() override {
        saved_ = pc::settings();
        for (const char* n : kNames) unsetenv(n);
    }
    void TearDown() override {
        for (const char* n : kNames) unsetenv(n);
        pc::settings_mut() = saved_;
    }
    pc::Settings saved_;
};

TEST_F(SettingsEnv, DefaultsWithoutVariables) {
    pc::settings_load_from_env();
    const pc::Settings& s = pc::settings();
    EXPECT_EQ(s.printer, "PRINTER.TXT");
    EXPECT_EQ(s.mouse, 2);
    EXPECT_TRUE(s.aspect_4_3);
    EXPECT_EQ(s.scale, 2);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.audio);
}

TEST_F(SettingsEnv, ValidValuesAreTakenAndOthersIgnored) {
    setenv("NAVIK_PRINTER", "paper.txt", 1);
    setenv("NAVIK_MOUSE", "1", 1);
    setenv("NAVIK_ASPECT", "1:1", 1);
    setenv("NAVIK_SCALE", "4", 1);
    setenv("NAVIK_FULLSCREEN", "1", 1);
    setenv("NAVIK_AUDIO", "0", 1);
    pc::settings_load_from_env();
    pc::Settings s = pc::settings();
    EXPECT_EQ(s.printer, "paper.txt");
    EXPECT_EQ(s.mouse, 1);
    EXPECT_FALSE(s.aspect_4_3);
    EXPECT_EQ(s.scale, 4);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.audio);

    setenv("NAVIK_PRINTER", "", 1);
    setenv("NAVIK_MOUSE", "3", 1);
    setenv("NAVIK_ASPECT", "16:9", 1);
    setenv("NAVIK_SCALE", "0", 1);
    setenv("NAVIK_FULLSCREEN", "yes", 1);
    setenv("NAVIK_AUDIO", "1", 1);
    pc::settings_load_from_env();
    s = pc::settings();
    EXPECT_EQ(s.printer, "PRINTER.TXT");
    EXPECT_EQ(s.mouse, 2);
    EXPECT_TRUE(s.aspect_4_3);
    EXPECT_EQ(s.scale, 2);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.audio);
}

}  // namespace
