// The real-time clock: a thread delivers IRQ0 at the timer's edges, sleeping
// to an absolute deadline a little before each edge and busy-waiting the
// rest. The routine runs on this thread while it holds the CPU lock, so a
// disable() of the foreground holds the tick back until enable(). Ticks that
// come later than a quarter period (at most 100 us) count as late; edges
// that pass while an earlier one is still being delivered count as missed.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace platform {

class Machine;

class RealtimeClock : public Clock {
public:
    struct Stats {
        std::uint64_t ticks = 0;   // IRQ0 requests raised
        std::uint64_t late = 0;
        std::uint64_t missed = 0;
        std::int64_t max_late_ns = 0;
        bool realtime_priority = false; // the thread got SCHED_FIFO
    };

    explicit RealtimeClock(Machine& m);
    ~RealtimeClock() override;

    void start();
    void stop();
    // Wakes the thread to re-plan (timer reloaded, request unmasked, enable).
    void kick();

    std::int64_t now_ns() const override;
    void idle(IdleReason why) override;
    void wait_until(std::int64_t deadline_ns) override;
    bool is_virtual() const override { return false; }

    Stats stats() const;

private:
    void run();
    // Sleeps until t or a kick, whichever first; true when kicked.
    bool sleep_until(std::int64_t t);

    Machine& m_;
    const std::chrono::steady_clock::time_point start_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex wake_mu_;
    std::condition_variable wake_cv_;
    bool kicked_ = false;
    std::atomic<bool> fifo_{false};
    mutable std::mutex stats_mu_;
    Stats stats_;
};

} // namespace platform
