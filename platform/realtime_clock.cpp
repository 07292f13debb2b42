#include "platform/realtime_clock.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"

namespace platform {
namespace {
// The sleep ends this long before an edge; the rest is spent spinning,
// because a sleep wakes up tens of microseconds late.
constexpr std::int64_t kSpinTailNs = 150000;
// Longest sleep without looking at the timer again.
constexpr std::int64_t kMaxSleepNs = 5000000;
constexpr std::int64_t kBusyIdleNs = 100000;
constexpr std::int64_t kInputIdleNs = 2000000;
} // namespace

RealtimeClock::RealtimeClock(Machine& m) : m_(m), start_(std::chrono::steady_clock::now()) {}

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

void RealtimeClock::run() {
    // Ask for real-time scheduling so the ticks keep their pace on a busy
    // host; without the privilege the thread runs at normal priority.
    sched_param sp{};
    sp.sched_priority = std::max(1, sched_get_priority_max(SCHED_FIFO) / 2);
    fifo_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
    Cpu& cpu = m_.cpu();
    Pit8253& pit = m_.pit();
    Pic8259& pic = m_.pic();
    while (!stop_) {
        std::int64_t edge;
        unsigned generation;
        {
            CpuGuard g(cpu);
            // Deliver what an enable() or unmask has let through.
            cpu.service();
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
        const std::int64_t now = now_ns();
        const std::int64_t n = pit.take_edges(now);
        if (n > 0) {
            const std::int64_t late = now - edge;
            const std::int64_t limit = std::min<std::int64_t>(
                100000, static_cast<std::int64_t>(250000000.0 / pit.rate_hz()));
            {
                std::lock_guard<std::mutex> lock(stats_mu_);
                ++stats_.ticks;
                stats_.missed += static_cast<std::uint64_t>(n - 1);
                if ((pic.requested() & 1) != 0) ++stats_.missed;
                if (late > limit) ++stats_.late;
                stats_.max_late_ns = std::max(stats_.max_late_ns, late);
            }
            pic.raise(0);
        }
        cpu.service();
    }
}

void RealtimeClock::idle(IdleReason why) {
    m_.note_idle();
    if (why == IdleReason::InputWait) m_.input_wait();
    std::this_thread::sleep_for(std::chrono::nanoseconds(why == IdleReason::InputWait ? kInputIdleNs : kBusyIdleNs));
}

void RealtimeClock::wait_until(std::int64_t deadline_ns) {
    m_.note_idle();
    for (;;) {
        std::int64_t left = deadline_ns - now_ns();
        if (left <= 0) return;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<std::int64_t>(left, 10000000)));
        if (deadline_ns - now_ns() > 0) run_idle_hooks();
    }
}

RealtimeClock::Stats RealtimeClock::stats() const {
    std::lock_guard<std::mutex> lock(stats_mu_);
    Stats s = stats_;
    s.realtime_priority = fifo_;
    return s;
}

} // namespace platform
