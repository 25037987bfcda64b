// The whole-file writer's host half, a host service: a new file made in the
// target's folder, flushed to disk and renamed over the target, with the
// temporary files of writers killed mid-write cleared away. The checks of
// names stay in the file layer (dos_write_whole, write_whole_path).
#pragma once
#include <cstddef>
#include <string>

namespace pc::host {

// Writes size bytes as the whole content of target (a path in folder, ""
// or ending in '/'). False, with errno set and the old file untouched, when
// the new content is not in place. It asks pc::write_step_allowed before
// each step.
bool write_whole(const std::string& folder, const std::string& target, const void* data, size_t size);

}  // namespace pc::host
