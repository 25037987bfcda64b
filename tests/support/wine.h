// Windows programs under Wine for the tests: the loader Debian installs,
// and a Wine prefix (the emulated Windows installation) made once in a
// temporary folder, or the one the test run already made (WINEPREFIX).
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/temp_dir.h"

namespace wine {

// Debian installs the 64-bit loader outside the PATH; the "wine" wrapper
// would need the 32-bit one.
constexpr const char* kLoader = "/usr/lib/wine/wine64";
constexpr const char* kServer = "/usr/lib/wine/wineserver";

inline bool installed() { return access(kLoader, X_OK) == 0 && access(kServer, X_OK) == 0; }

// A Wine prefix for the lifetime of the object. One the run names in
// WINEPREFIX is used as it is and left; otherwise a new one is made in a
// temporary folder and removed afterwards. Either way the Wine server is
// stopped at the end, so no Wine process outlives the test. The prefix's
// own commands run in a folder of its own: child::run leaves its output
// files in the current folder for a while, and a test's may be the source
// tree.
class Prefix {
public:
    Prefix() : work_(scratch::new_folder("navik-wine")) {
        const char* given = std::getenv("WINEPREFIX");
        path_ = given && *given ? given : work_ + "/prefix";
        // Nothing is to be installed or asked on the way: no .NET or web
        // engine, no messages.
        const child::Result r = run({kLoader, "wineboot", "-i"}, 180000);
        ok_ = r.status == 0;
        why_ = "wineboot: status " + std::to_string(r.status) + " " + r.err;
        // What the boot left running knows no display; the first program
        // of a test starts them again on its own.
        stop_programs();
    }
    ~Prefix() {
        stop_programs();
        std::error_code ec;
        std::filesystem::remove_all(work_, ec);
    }
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

    // Ends every Wine program of the prefix and its server (which would
    // otherwise stay a while, tied to the display it last used).
    void stop_programs() const {
        run({kServer, "-k"}, 30000);
        run({kServer, "-w"}, 30000);
    }

    // The environment of every Wine program run in this prefix.
    std::vector<std::string> env() const {
        return {"WINEPREFIX=" + path_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEARCH=win64"};
    }

private:
    // Runs a command of the prefix's own in its work folder.
    child::Result run(const std::vector<std::string>& argv, int limit_ms) const {
        std::error_code ec;
        const std::filesystem::path back = std::filesystem::current_path(ec);
        std::filesystem::current_path(work_, ec);
        child::Result r = child::run(argv, env(), limit_ms);
        std::filesystem::current_path(back, ec);
        return r;
    }

    std::string work_;
    std::string path_;
    bool ok_ = false;
    std::string why_;
};

}  // namespace wine
