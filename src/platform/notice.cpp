/*
 * Hands each notice straight to one replaceable callback.
 */
#include "platform/notice.h"

#include <utility>

namespace pc {
namespace {

std::function<void(const std::string&)>& sink() {
    // Built on first use, whatever the static initialisation order.
    static std::function<void(const std::string&)> s;
    return s;
}

}  // namespace

void host_notice(const std::string& text) {
    // Calling an empty std::function would throw.
    if (sink()) sink()(text);
}

void set_notice_sink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace pc
