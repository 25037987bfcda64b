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
// stopped at the end, so no Wine process outlives the test.
class Prefix {
public:
    Prefix() {
        const char* given = std::getenv("WINEPREFIX");
        if (given && *given) {
            path_ = given;
        } else {
            path_ = scratch::new_folder("navik-wine");
            own_ = true;
        }
        // Nothing is to be installed or asked on the way: no .NET or web
        // engine, no messages.
        const child::Result r = child::run({kLoader, "wineboot", "-i"}, env(), 180000);
        ok_ = r.status == 0;
        why_ = "wineboot: status " + std::to_string(r.status) + " " + r.err;
        // What the boot left running knows no display; the first program
        // of a test starts them again on its own.
        stop_programs();
    }
    ~Prefix() {
        stop_programs();
        if (own_) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;

    bool ok() const { return ok_; }

    // Ends every Wine program of the prefix and its server (which would
    // otherwise stay a while, tied to the display it last used).
    void stop_programs() const {
        child::run({kServer, "-k"}, env(), 30000);
        child::run({kServer, "-w"}, env(), 30000);
    }
    const std::string& why() const { return why_; }

    // The environment of every Wine program run in this prefix.
    std::vector<std::string> env() const {
        return {"WINEPREFIX=" + path_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEARCH=win64"};
    }

private:
    std::string path_;
    bool own_ = false;
    bool ok_ = false;
    std::string why_;
};

}  // namespace wine
