#include "platform/safe_stop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/dos.h"

namespace platform {
namespace {

struct HookList {
    std::mutex mu;
    std::vector<std::pair<int, void (*)()>> hooks;
    int next_id = 1;
};
HookList& hook_list() {
    static HookList* h = new HookList; // outlives every static destructor
    return *h;
}

volatile std::sig_atomic_t g_pending_signal = 0;

void on_stop_signal(int sig) {
    if (g_pending_signal != 0) _exit(128 + sig);
    g_pending_signal = sig;
}

void at_exit_handler() {
    run_safe_stop_hooks();
    halt_machine_for_exit();
}

} // namespace

int add_safe_stop_hook(void (*hook)()) {
    HookList& h = hook_list();
    std::lock_guard<std::mutex> lock(h.mu);
    int id = h.next_id++;
    h.hooks.emplace_back(id, hook);
    return id;
}

// Each hook runs once: the list is emptied before the hooks run (last
// registered first), so a hook that exits or a later exit does not run them
// again. Hooks registered afterwards run at the next stop.
void run_safe_stop_hooks() {
    std::vector<std::pair<int, void (*)()>> hooks;
    {
        HookList& h = hook_list();
        std::lock_guard<std::mutex> lock(h.mu);
        hooks.swap(h.hooks);
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) it->second();
}

void fatal_exit(int code) {
    run_safe_stop_hooks();
    std::fflush(nullptr);
    std::exit(code);
}

void install_safe_stop_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(at_exit_handler);
        struct sigaction sa {};
        sa.sa_handler = on_stop_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
    });
}

int pending_stop_signal() { return g_pending_signal; }

void request_stop(int sig) { g_pending_signal = sig; }

} // namespace platform
