// A fresh folder of our own under the system's temporary folder ($TMPDIR,
// else the usual one), the current folder while the object lives and
// removed with everything in it afterwards. Tests and benchmarks both use it.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace scratch {

// Makes the folder path names, its last six characters (XXXXXX) made
// unique; false when it cannot.
inline bool make_unique_folder(std::string& path) {
#ifdef _WIN32
    // Windows has no mkdtemp: a folder made anew under a random name is ours.
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const std::string stem = path.substr(0, path.size() - 6);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string p = stem;
        for (int i = 0; i < 6; ++i) p += kChars[random() % 36];
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) {
            path = p;
            return true;
        }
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
    if (ec || !make_unique_folder(path)) {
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
