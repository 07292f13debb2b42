/*
 * Keeps one process-wide screenshot handler under a mutex. take_screenshot copies it under the
 * lock and calls the copy unlocked, so another thread can replace the handler while a capture
 * runs.
 */
#include "platform/screenshot.h"

#include <mutex>

namespace platform {
namespace {
std::mutex g_mu;
std::function<bool(const char*)>& handler() {
    static std::function<bool(const char*)> h;
    return h;
}
} // namespace

void set_screenshot_handler(std::function<bool(const char*)> h) {
    std::lock_guard<std::mutex> lock(g_mu);
    handler() = std::move(h);
}

bool take_screenshot(const char* path) {
    std::function<bool(const char*)> h;
    {
        std::lock_guard<std::mutex> lock(g_mu);
        h = handler();
    }
    return h ? h(path) : false;
}

} // namespace platform
