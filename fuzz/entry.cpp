// The fuzzer's entry. NAVIK_FUZZ_TARGET names the target to run ("list"
// prints them all). Each input runs in a folder of the process's own,
// removed at the end; between inputs the fuzzer's own folder is current, so
// its relative corpus and artifact paths keep their meaning.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/targets.h"

namespace {

const fuzz::Target* g_target = nullptr;
std::string g_dir;
std::filesystem::path g_home;

void remove_dir() {
    std::error_code ec;
    std::filesystem::current_path(g_home, ec);
    std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("NAVIK_FUZZ_TARGET");
    if (name && std::strcmp(name, "list") == 0) {
        for (const fuzz::Target* t = fuzz::kTargets; t->name; ++t) std::printf("%s\n", t->name);
        std::exit(0);
    }
    g_target = name ? fuzz::find_target(name) : nullptr;
    if (!g_target) {
        std::fprintf(stderr, "navik-fuzz: NAVIK_FUZZ_TARGET names no target (\"list\" lists them)\n");
        std::exit(2);
    }
    fuzz::base_game();
    std::string tmpl = (std::filesystem::temp_directory_path() / "navik-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::exit(2);
    g_dir = tmpl;
    g_home = std::filesystem::current_path();
    std::atexit(remove_dir);
    // gamsel is out of reach unless a target puts it there.
    unsetenv("NAVIK_BIN");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::current_path(g_dir);
    g_target->run(data, size);
    std::filesystem::current_path(g_home);
    return 0;
}
