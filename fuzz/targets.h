// The fuzz targets: one per reader of outside bytes, and the whole program.
// Each takes one input, runs it and checks the outcome (see harness.h).
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

struct Target {
    const char* name;
    void (*run)(const uint8_t* data, size_t size);
};

// Every target, ended by an entry with no name.
extern const Target kTargets[];

const Target* find_target(const char* name);

}  // namespace fuzz
