// The backend registry, with a quiet stand-in used until a real backend is
// installed: time stands still and no input ever comes.
#include "platform/backend.h"

namespace pc {
namespace {

class NullBackend final : public Backend {
public:
    void poll() override {}
    void sleep_ms(uint32_t ms) override { now_ += ms; }
    void wait_input() override { now_ += 1; }
    void wait_fd_or_input(int, int timeout_ms) override { now_ += timeout_ms; }
    uint64_t now_ms() override { return now_; }
    void tone(unsigned) override {}

private:
    uint64_t now_ = 0;
};

NullBackend null_backend;
Backend* current = &null_backend;

}  // namespace

Backend& backend() { return *current; }
void set_backend(Backend* b) { current = b ? b : &null_backend; }

}  // namespace pc
