#include "platform/safe_stop.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/ports.h"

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

// The waits' wake-up channel: a pipe that a stop request writes one byte
// to. It is never drained, so once a stop is pending every later wait on it
// returns at once.
int g_wake[2] = {-1, -1};

void wake_waits() {
    if (g_wake[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] ssize_t n = ::write(g_wake[1], &b, 1);
    }
}

// The stop sequence armed by the link; read by the handler without a lock.
struct SignalStop {
    std::atomic<int> count{0};
    PortWrite writes[kMaxSignalStopWrites];
};
SignalStop g_signal_stop;

// Stop signals: the first is acted on by the foreground at its next wait.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Signals whose default ends the process at once: the handler stops the
// output, then lets the signal end the process as it would have.
constexpr int kEndingSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGPIPE, SIGSYS,
                                  SIGXCPU, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM};
struct sigaction g_previous[NSIG];

void on_stop_signal(int sig) {
    const int saved = errno;
    if (g_pending_signal != 0) {
        // The foreground has not come to a wait since the first signal.
        signal_stop_now();
        _exit(128 + sig);
    }
    g_pending_signal = sig;
    wake_waits();
    errno = saved;
}

void on_ending_signal(int sig, siginfo_t* info, void* context) {
    signal_stop_now();
    const struct sigaction& before = g_previous[sig];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(sig, info, context);  // a sanitizer's report, for instance
        return;
    }
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(sig);
        return;
    }
    // The default action: delivered again when this handler returns.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

// Installs a handler; with keep_ignored, not for a signal that was ignored
// when the program started.
void handle(int sig, struct sigaction& sa, bool keep_ignored) {
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) != 0) return;
    if (keep_ignored && (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) return;
    g_previous[sig] = before;
    sigaction(sig, &sa, nullptr);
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
        if (::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
        struct sigaction stop {};
        stop.sa_handler = on_stop_signal;
        stop.sa_flags = SA_RESTART | SA_ONSTACK;
        sigemptyset(&stop.sa_mask);
        // One handler at a time: a second stop signal waits until the first
        // handler has recorded the first.
        for (int sig : kStopSignals) sigaddset(&stop.sa_mask, sig);
        // A stop request is always acted on, also where a shell started the
        // program in the background with SIGINT and SIGQUIT ignored; only
        // an ignored SIGHUP (nohup: go on when the terminal goes) stays so.
        for (int sig : kStopSignals) handle(sig, stop, sig == SIGHUP);
        struct sigaction ending {};
        ending.sa_sigaction = on_ending_signal;
        ending.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&ending.sa_mask);
        for (int sig : kStopSignals) sigaddset(&ending.sa_mask, sig);
        // An ignored one of these does not end the process: nothing to stop.
        for (int sig : kEndingSignals) handle(sig, ending, true);
    });
}

int pending_stop_signal() { return g_pending_signal; }

void request_stop(int sig) {
    g_pending_signal = sig;
    wake_waits();
}

void sleep_unless_stopped(std::int64_t ns) {
    if (ns <= 0 || g_pending_signal != 0) return;
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    if (g_wake[0] < 0) {
        ::nanosleep(&ts, nullptr);
        return;
    }
    pollfd p{g_wake[0], POLLIN, 0};
    ::ppoll(&p, 1, &ts, nullptr);
}

void arm_signal_stop(const PortWrite* writes, int n) {
    if (n > kMaxSignalStopWrites) n = kMaxSignalStopWrites;
    g_signal_stop.count.store(0);
    for (int i = 0; i < n; ++i) g_signal_stop.writes[i] = writes[i];
    g_signal_stop.count.store(n, std::memory_order_release);
}

void disarm_signal_stop() { g_signal_stop.count.store(0); }

int armed_signal_stop_writes() { return g_signal_stop.count.load(std::memory_order_acquire); }

void signal_stop_now() {
    const int saved = errno;
    seal_port_writes();
    Machine* m = detail::current_machine;
    const int n = g_signal_stop.count.load(std::memory_order_acquire);
    if (m != nullptr)
        for (int i = 0; i < n; ++i) m->bus().write_from_signal(g_signal_stop.writes[i].port, g_signal_stop.writes[i].value);
    errno = saved;
}

} // namespace platform
