// Idle hooks and the free time functions of the foreground.
#include <mutex>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"

namespace platform {
namespace {
// Registry of idle hooks, each paired with the id add_idle_hook returned; one function-local
// static shared by every caller.
struct Hooks {
    std::mutex mu;
    std::vector<std::pair<int, std::function<void()>>> list;
    int next_id = 1;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
} // namespace

int add_idle_hook(std::function<void()> hook) {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> lock(h.mu);
    // Ids start at 1 and only increase, so removing a stale id finds nothing and simply returns.
    int id = h.next_id++;
    h.list.emplace_back(id, std::move(hook));
    return id;
}

void remove_idle_hook(int id) {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> lock(h.mu);
    for (auto it = h.list.begin(); it != h.list.end(); ++it)
        if (it->first == id) {
            h.list.erase(it);
            return;
        }
}

void run_idle_hooks() {
    Hooks& h = hooks();
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard<std::mutex> lock(h.mu);
        if (h.list.empty()) return;
        // Hooks are copied under the lock, so a hook removed while the others run still runs this
        // once.
        for (auto& e : h.list) copy.push_back(e.second);
    }
    // Called without the lock: a hook may add or remove hooks.
    for (auto& f : copy) f();
}

} // namespace platform

// Forwards to the booted machine's clock, which either advances virtual time or yields the thread.
void idle(platform::IdleReason why) { platform::machine().clock().idle(why); }

double clock_seconds() { return static_cast<double>(platform::machine().clock().now_ns()) / 1e9; }
