// Platform settings from the environment: valid values taken, others leave
// the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/settings.h"

namespace {

// A table drives the loading of settings from the environment: each row sets or unsets the
// variables, loads, and compares the whole result as one line of text. The order of these names is
// also the order of the values in a row, so a new variable needs its place in both and a part in
// shown().
constexpr const char* kNames[] = {"NAVIK_PRINTER", "NAVIK_MOUSE", "NAVIK_ASPECT",
                                  "NAVIK_SCALE", "NAVIK_FULLSCREEN", "NAVIK_AUDIO", "NAVIK_EXTRAS",
                                  "NAVIK_SHOT_ASPECT", "NAVIK_QUICK_START"};
constexpr int kVariables = sizeof kNames / sizeof kNames[0];

class SettingsEnv : public ::testing::Test {
protected:
    // Variables set in the shell that starts the tests would otherwise leak into the first load.
    void SetUp() override {
        for (const char* n : kNames) unsetenv(n);
    }
    void TearDown() override {
        for (const char* n : kNames) unsetenv(n);
    }
};

// The settings as one line, so a row's whole result compares at once.
std::string shown(const pc::Settings& s) {
    return "printer " + s.printer + ", mouse " + std::to_string(s.mouse) + ", aspect " +
           (s.aspect_4_3 ? "4:3" : "1:1") + ", scale " + std::to_string(s.scale) + ", fullscreen " +
           (s.fullscreen ? "on" : "off") + ", audio " + (s.audio ? "on" : "off") +
           ", extras " + (s.extras ? "on" : "off") + ", shots " + (s.shot_4_3 ? "4:3" : "1:1") +
           ", quick start " + (s.quick_start ? "on" : "off");
}

TEST_F(SettingsEnv, ValidValuesAreTakenAndOthersLeaveTheDefault) {
    const std::string defaults =
        "printer PRINTER.TXT, mouse 2, aspect 4:3, scale 2, fullscreen off, audio on, extras on, shots 4:3, quick start off";
    // Entries missing at the end of a row are null, so the last row leaves NAVIK_QUICK_START
    // unset. There the shot aspect "16:9" is refused and falls back to the window's 1:1, not to a
    // fixed 4:3. In the row with trailing characters, "44" must not be read as scale 4.
    struct Case {
        const char* what;
        const char* values[kVariables];  // in the order of kNames; null leaves one unset
        std::string want;
    } cases[] = {
        {"no variables", {}, defaults},
        {"valid values", {"paper.txt", "1", "1:1", "4", "1", "0", "0", "4:3", "1"},
         "printer paper.txt, mouse 1, aspect 1:1, scale 4, fullscreen on, audio off, extras off, shots 4:3, "
         "quick start on"},
        {"the other ends of the ranges", {"/dev/null", "0", "4:3", "1", "0", "1", "1", "1:1", "0"},
         "printer /dev/null, mouse 0, aspect 4:3, scale 1, fullscreen off, audio on, extras on, shots 1:1, "
         "quick start off"},
        {"values out of range", {"", "3", "16:9", "0", "yes", "1", "no", "16:9", "yes"}, defaults},
        {"a valid value with more after it", {nullptr, "22", "1:1 ", "44", "11", "00", "00", "1:1 ", "11"}, defaults},
        {"the shots take the window's shape unless told",
         {nullptr, nullptr, "1:1", nullptr, nullptr, nullptr, nullptr, "16:9"},
         "printer PRINTER.TXT, mouse 2, aspect 1:1, scale 2, fullscreen off, audio on, extras on, shots 1:1, "
         "quick start off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kVariables; ++i) {
            // Unsetting matters as much as setting, since a value from the row before would
            // otherwise still be there.
            if (c.values[i]) setenv(kNames[i], c.values[i], 1);
            else unsetenv(kNames[i]);
        }
        // Each load starts from the defaults again: one row sets mouse 0, and the next, with the
        // invalid "3", expects 2.
        pc::settings_load_from_env();
        EXPECT_EQ(shown(pc::settings()), c.want);
    }
}

}  // namespace
