// The whole-file writer's checks of names and its test hook; the writing
// itself is the host's (host/whole_file.h).
#include <cerrno>
#include <string>

#include "platform/dosfile.h"
#include "platform/host/whole_file.h"

namespace pc {
namespace {
WriteHook write_hook = nullptr;
}  // namespace

void dos_set_write_hook(WriteHook hook) { write_hook = hook; }

// A step the test hook refuses fails as the disk or the folder would.
bool write_step_allowed(WriteStep step) {
    if (write_hook == nullptr || write_hook(step)) return true;
    errno = step == WriteStep::Create || step == WriteStep::Write || step == WriteStep::Flush ? ENOSPC : EACCES;
    return false;
}

bool dos_write_whole(const char* name, const void* data, size_t size) {
    if (!dos_name_allowed(name) || (size > 0 && data == nullptr)) {
        errno = EINVAL;
        return false;
    }
    std::string real;
    if (!dos_resolve(name, real)) real = name;
    return host::write_whole("", real, data, size);
}

bool write_whole_path(const char* path, const void* data, size_t size) {
    errno = EINVAL;
    if (!path || !*path || (size > 0 && data == nullptr)) return false;
    const std::string target = path;
#ifdef _WIN32
    const size_t slash = target.find_last_of("/\\");  // either separator
#else
    const size_t slash = target.rfind('/');
#endif
    if (slash == target.size() - 1) return false;
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return host::write_whole(folder, target, data, size);
}

}  // namespace pc
