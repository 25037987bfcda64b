// The Debian package, built from this build with cpack: its files, its
// dependencies, and its programs, manual pages and menu entry working from
// the unpacked tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each name here must have a binary, a manual page and a --version answer in the package, so a
// newly packaged program has to be added or the exact file comparison fails.
const char* const kPrograms[] = {"navik", "pairex", "gamsel", "demogen", "navik-script", "navik-query"};

// Runs a shell command line; its status, output and error output.
child::Result sh(const std::string& line, const std::vector<std::string>& env = {}) {
    return child::run({"/bin/sh", "-c", line}, env, 120000);
}

// One package for all tests, built into a folder of its own.
class Package : public ::testing::Test {
protected:
    // Runs once before the first test and asserts nothing itself: when cpack fails, deb_ stays
    // empty and SetUp fails each test with the saved log.
    static void SetUpTestSuite() {
        pkg_dir_ = scratch::new_folder("navik-package");
        fixture::TempDir here;  // cpack's and the children's scratch files
        child::Result r = sh("'" NAVIK_CPACK "' -G DEB --config '" NAVIK_BUILD_DIR
                             "/CPackConfig.cmake' -B '" + pkg_dir_ + "'");
        build_log_ = r.out + r.err;
        if (r.status != 0) return;
        // cpack chooses the file name, so the package is found by its extension.
        for (const auto& e : fs::directory_iterator(pkg_dir_))
            if (e.path().extension() == ".deb") deb_ = e.path().string();
    }
    static void TearDownTestSuite() {
        // With an error code the removal reports failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(pkg_dir_, ec);
    }
    // A fatal failure here keeps the test body from running, so the bodies can rely on deb_ naming
    // a package.
    void SetUp() override { ASSERT_NE(deb_, "") << "cpack made no package:\n" << build_log_; }

    // Made anew for each test, while the static members below are shared by the whole suite.
    fixture::TempDir dir_;
    static std::string pkg_dir_, deb_, build_log_;
};

std::string Package::pkg_dir_, Package::deb_, Package::build_log_;

TEST_F(Package, HoldsTheProgramsPagesAndMenuEntry) {
    // rfind from position 0 can only match at the start, so this is a prefix test; what follows
    // the version is left open.
    EXPECT_EQ(fs::path(deb_).filename().string().rfind("navik_" NAVIK_VERSION "_", 0), 0u) << deb_;
    // The shell gives the status of tar, the last command of the pipe; a failing dpkg-deb shows up
    // through tar or as missing files below.
    child::Result list = sh("dpkg-deb --fsys-tarfile '" + deb_ + "' | tar -t");
    ASSERT_EQ(list.status, 0) << list.err;
    std::set<std::string> files;
    std::istringstream in(list.out);
    // tar ends folder names with a slash; only the other entries are compared.
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l.back() != '/') files.insert(l);
    std::set<std::string> want = {
        "./usr/bin/navik-desktop",
        "./usr/share/applications/navik.desktop",
        "./usr/share/icons/hicolor/scalable/apps/navik.svg",
    };
    for (const char* p : kPrograms) {
        want.insert(std::string("./usr/bin/") + p);
        want.insert(std::string("./usr/share/man/man1/") + p + ".1.gz");
    }
    want.insert("./usr/share/man/man1/navik-desktop.1.gz");
    // Sets compare both ways: an unexpected extra file fails as well as a missing one.
    EXPECT_EQ(files, want);

    child::Result control = sh("dpkg-deb -f '" + deb_ + "' Package Version Depends Section");
    ASSERT_EQ(control.status, 0) << control.err;
    EXPECT_NE(control.out.find("Package: navik\n"), std::string::npos) << control.out;
    EXPECT_NE(control.out.find("Version: " NAVIK_VERSION "\n"), std::string::npos) << control.out;
    for (const char* lib : {"libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"})
        EXPECT_NE(control.out.find(lib), std::string::npos) << lib << " in " << control.out;
}

TEST_F(Package, ItsFilesWorkFromTheUnpackedTree) {
    // dpkg -x only unpacks, so nothing is installed on the machine running the test.
    const std::string root = dir_.path() + "/root";
    ASSERT_EQ(sh("dpkg -x '" + deb_ + "' '" + root + "'").status, 0);
    for (const char* p : kPrograms) {
        child::Result v = child::run({root + "/usr/bin/" + p, "--version"});
        EXPECT_EQ(v.status, 0) << p;
        EXPECT_EQ(v.out, std::string(p) + " " NAVIK_VERSION "\n");
    }
    std::vector<std::string> pages(std::begin(kPrograms), std::end(kPrograms));
    pages.push_back("navik-desktop");
    for (const std::string& p : pages) {
        // The page reads cleanly: no warning from the formatter.
        child::Result page = sh("man --warnings -l '" + root + "/usr/share/man/man1/" + p + ".1.gz'",
                                {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
        EXPECT_EQ(page.status, 0) << p;
        EXPECT_EQ(page.err, "") << p;
        EXPECT_NE(page.out.find("SYNOPSIS"), std::string::npos) << p;
        EXPECT_NE(page.out.find(p), std::string::npos) << p;
    }
    child::Result valid = child::run(
        {"/usr/bin/desktop-file-validate", root + "/usr/share/applications/navik.desktop"});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
    // The validator can print hints and still end with 0, so its silence is checked too.
    EXPECT_EQ(valid.out + valid.err, "");
}

}  // namespace
