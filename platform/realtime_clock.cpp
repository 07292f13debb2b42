#include "platform/realtime_clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/pit8253.h"
#include "platform/safe_stop.h"

namespace platform {
namespace {
// The sleep ends this long before an edge; the rest is spent spinning,
// because a sleep wakes up tens of microseconds late.
constexpr std::int64_t kSpinTailNs = 150000;
// Longest sleep without looking at the timer again.
constexpr std::int64_t kMaxSleepNs = 5000000;
constexpr std::int64_t kBusyIdleNs = 100000;
constexpr std::int64_t kInputIdleNs = 2000000;
// Longest wait of thread_setup() for the thread to have started.
constexpr auto kSetupWait = std::chrono::seconds(2);

// Locks every page of the process, now and later, once per process; false
// with the reason when it is not done. Not tried under AddressSanitizer,
// whose shadow is terabytes of reserved address space, nor under a finite
// memlock limit, which later allocations would run into.
bool lock_memory(std::string& why) {
    static std::once_flag once;
    static bool locked = false;
    static std::string reason;
    std::call_once(once, [] {
#if defined(__SANITIZE_ADDRESS__)
        reason = "not under AddressSanitizer";
#else
        rlimit lim{};
        if (geteuid() != 0 && getrlimit(RLIMIT_MEMLOCK, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
            reason = "memlock limit " + std::to_string(lim.rlim_cur / 1024) + " kB";
            return;
        }
        locked = mlockall(MCL_CURRENT | MCL_FUTURE) == 0;
        if (!locked) reason = std::strerror(errno);
#endif
    });
    why = reason;
    return locked;
}

// One line on stderr, once per process, naming what the thread did not get.
void say_once(const std::string& missing) {
    static std::atomic<bool> said{false};
    if (missing.empty() || said.exchange(true)) return;
    std::fprintf(stderr,
                 "faultline: real-time clock: %s; ticks may come late (faultline-rtcheck says what to change)\n",
                 missing.c_str());
}
} // namespace

RealtimeClock::RealtimeClock(Machine& m) : m_(m), start_(std::chrono::steady_clock::now()), delivery_(m) {}

RealtimeClock::~RealtimeClock() { stop(); }

void RealtimeClock::start() {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

void RealtimeClock::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    kick();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
        return;
    }
    thread_.join();
}

void RealtimeClock::kick() {
    {
        std::lock_guard<std::mutex> lock(wake_mu_);
        kicked_ = true;
    }
    wake_cv_.notify_one();
}

std::int64_t RealtimeClock::now_ns() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool RealtimeClock::sleep_until(std::int64_t t) {
    std::unique_lock<std::mutex> lock(wake_mu_);
    auto deadline = start_ + std::chrono::nanoseconds(t);
    wake_cv_.wait_until(lock, deadline, [this] { return kicked_ || stop_; });
    bool k = kicked_;
    kicked_ = false;
    return k;
}

void RealtimeClock::set_up_thread() {
    ThreadSetup got;
    std::string missing;
    auto miss = [&missing](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    // Real-time scheduling keeps the ticks' pace on a busy host; without
    // the privilege the thread runs at normal priority.
    sched_param sp{};
    sp.sched_priority = std::max(1, sched_get_priority_max(SCHED_FIFO) / 2);
    const int err = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    got.fifo = err == 0;
    if (!got.fifo) miss(std::string("no SCHED_FIFO (") + std::strerror(err) + ")");
    std::string why;
    got.memory_locked = lock_memory(why);
    if (!got.memory_locked) miss("memory not locked (" + why + ")");
    const int cpu = m_.cfg().rt_cpu;
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        const int perr = pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        if (perr == 0) got.cpu = cpu;
        else miss("not pinned to CPU " + std::to_string(cpu) + " (" + std::strerror(perr) + ")");
    }
    say_once(missing);
    {
        std::lock_guard<std::mutex> lock(setup_mu_);
        setup_ = got;
        set_up_ = true;
    }
    setup_cv_.notify_all();
}

RealtimeClock::ThreadSetup RealtimeClock::thread_setup() const {
    std::unique_lock<std::mutex> lock(setup_mu_);
    setup_cv_.wait_for(lock, kSetupWait, [this] { return set_up_; });
    return setup_;
}

void RealtimeClock::run() {
    set_up_thread();
    Cpu& cpu = m_.cpu();
    Pit8253& pit = m_.pit();
    while (!stop_) {
        std::int64_t edge;
        unsigned generation;
        {
            CpuGuard g(cpu);
            // What an enable() or unmask has let through, and the ticks that
            // fell due while this thread or the CPU was held.
            delivery_.run_due(*this);
            edge = pit.next_edge_after(now_ns());
            generation = pit.generation();
        }
        std::int64_t wake = std::min(edge - kSpinTailNs, now_ns() + kMaxSleepNs);
        if (wake > now_ns() && sleep_until(wake)) continue;
        if (stop_) break;
        if (now_ns() < edge - kSpinTailNs) continue; // a long edge: look again
        while (now_ns() < edge) {
        }
        CpuGuard g(cpu); // waits here while the foreground has interrupts disabled
        if (pit.generation() != generation) continue;
        delivery_.run_due(*this);
    }
}

void RealtimeClock::hold_if_disabled() {
    if (Cpu::held_by_this_thread() && !Cpu::in_interrupt() && !m_.cpu().interrupts_enabled())
        delivery_.hold_due(now_ns());
}

// The foreground's sleeps end early when a stop comes in (a signal wakes
// them at once), and a pending stop is acted on right after each of them.
void RealtimeClock::idle(IdleReason why) {
    m_.note_idle();
    if (why == IdleReason::InputWait) m_.input_wait();
    sleep_unless_stopped(why == IdleReason::InputWait ? kInputIdleNs : kBusyIdleNs);
    hold_if_disabled();
    m_.check_stop();
}

void RealtimeClock::wait_until(std::int64_t deadline_ns) {
    m_.note_idle();
    for (;;) {
        std::int64_t left = deadline_ns - now_ns();
        if (left <= 0) break;
        sleep_unless_stopped(std::min<std::int64_t>(left, 10000000));
        m_.check_stop();
        if (deadline_ns - now_ns() > 0) run_idle_hooks();
    }
    hold_if_disabled();
}

} // namespace platform
