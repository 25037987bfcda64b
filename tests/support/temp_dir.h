// A fresh folder of our own under the system's temporary folder ($TMPDIR,
// else the usual one), the current folder while the object lives and
// removed with everything in it afterwards. Tests and benchmarks both use it.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace scratch {

// A new empty folder under the system's temporary folder, named from name;
// the caller removes it.
inline std::string new_folder(const char* name = "navik") {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string path = (base / (std::string(name) + "-XXXXXX")).string();
    // Never go on in some other folder: the work would land there.
    if (ec || !mkdtemp(path.data())) {
        std::perror("navik tests: cannot make a temporary folder");
        std::abort();
    }
    return path;
}

class TempDir {
public:
    TempDir() {
        path_ = new_folder();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

}  // namespace scratch
