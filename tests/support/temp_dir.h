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

// Makes a new folder from a path ending in XXXXXX, as mkdtemp does.
inline bool make_folder(std::string& path) {
#ifdef _WIN32
    static unsigned serial = 0;
    const size_t at = path.size() - 6;
    for (int tries = 0; tries < 1000; ++tries) {
        const unsigned n = (unsigned(std::rand()) << 8) ^ (serial++ * 2654435761u);
        for (int i = 0; i < 6; ++i) path[at + size_t(i)] = "abcdefghijklmnopqrstuvwxyz0123456789"[(n >> (5 * i)) % 36];
        std::error_code ec;
        if (std::filesystem::create_directory(path, ec)) return true;
        if (ec) return false;
    }
    return false;
#else
    return mkdtemp(path.data()) != nullptr;
#endif
}

// A new empty folder under the system's temporary folder, named from name;
// the caller removes it.
inline std::string new_folder(const char* name = "navik") {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string path = (base / (std::string(name) + "-XXXXXX")).string();
    // Never go on in some other folder: the work would land there.
    if (ec || !make_folder(path)) {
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
