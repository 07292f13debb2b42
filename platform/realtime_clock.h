// The real-time clock: a thread delivers IRQ0 at the timer's edges, sleeping
// to an absolute deadline a little before each edge and busy-waiting the
// rest. The routine runs on this thread while it holds the CPU lock, so a
// disable() of the foreground holds the tick back until enable().
//
// No tick is lost from the count: when the thread comes late, or the CPU
// was held, the ticks that fell due run at once, in order (TickDelivery).
// Only a wait the program itself makes with interrupts disabled (a delay()
// between disable() and enable()) keeps the 8259's behaviour of one held
// request, as on the virtual clock.
//
// The thread asks for SCHED_FIFO, locks the process's memory and, when
// FAULTLINE_RT_CPU names a CPU, pins itself to it; what it could not get it
// says once per process on stderr.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/tick_delivery.h"

namespace platform {

class Machine;

class RealtimeClock : public Clock {
public:
    // What the clock thread asked for and got.
    struct ThreadSetup {
        bool fifo = false;          // SCHED_FIFO
        bool memory_locked = false; // mlockall
        int cpu = -1;               // pinned to this CPU; -1 = not pinned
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
    TickStats tick_stats() const override { return delivery_.stats(); }
    void restart_tick_stats() override { delivery_.restart_stats(); }

    // Known once the thread has started (waits for it).
    ThreadSetup thread_setup() const;

private:
    void run();
    void set_up_thread();
    // After a wait the foreground made holding the CPU: what fell due is
    // the one request the PIC keeps.
    void hold_if_disabled();
    // Sleeps until t or a kick, whichever first; true when kicked.
    bool sleep_until(std::int64_t t);

    Machine& m_;
    const std::chrono::steady_clock::time_point start_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex wake_mu_;
    std::condition_variable wake_cv_;
    bool kicked_ = false;
    TickDelivery delivery_;
    mutable std::mutex setup_mu_;
    mutable std::condition_variable setup_cv_;
    bool set_up_ = false;
    ThreadSetup setup_;
};

} // namespace platform
