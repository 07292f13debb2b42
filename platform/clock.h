// Time of the stand-in PC: one interface, two clocks (virtual, real-time).
//
// Every busy wait, key poll, delay and flag poll goes through idle(). On the
// virtual clock time moves only inside idle(): it advances to the next event
// (next IRQ0, next scripted input, end of a delay) and runs due interrupts
// synchronously. On the real-time clock idle() yields briefly and presents
// the window; IRQ0 comes from the clock's own thread.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Why the program is idling. InputWait marks a poll of a loop that waits for
// the operator (event loop, dialog, blocking key read); when the input script
// is exhausted such a wait ends the program instead of hanging.
enum class IdleReason { Busy, InputWait };

// How IRQ0 kept to the timer since the clock started or since the last
// restart_tick_stats(). A tick is late when it was delivered more than a
// quarter period (at most 100 us) after its timer edge, and caught up when
// the next edge had fallen due too before it was delivered, so it ran at
// once behind the stall that held it. A backlog older than the bound (one
// second) is not run: it is dropped and counted as an overrun.
struct TickStats {
    std::uint64_t ticks = 0;      // timer edges delivered to IRQ0 one by one
    std::uint64_t late = 0;
    std::uint64_t caught_up = 0;
    std::int64_t worst_late_ns = 0;
    std::uint64_t overruns = 0;   // stalls beyond the bound
    std::uint64_t dropped = 0;    // edges those stalls took from the count
};

class Clock {
public:
    virtual ~Clock() = default;
    // Nanoseconds since the machine started.
    virtual std::int64_t now_ns() const = 0;
    virtual void idle(IdleReason why) = 0;
    // Waits until now_ns() >= deadline, running interrupts as they fall due.
    virtual void wait_until(std::int64_t deadline_ns) = 0;
    virtual bool is_virtual() const = 0;
    virtual TickStats tick_stats() const = 0;
    // Starts a new measuring window: every count and the worst lateness
    // back to zero. The caller owns the CPU (interrupts disabled).
    virtual void restart_tick_stats() = 0;
};

// Called from idle() of either clock (e.g. to present the window and pump
// its events). Returns an id for remove_idle_hook.
int add_idle_hook(std::function<void()> hook);
void remove_idle_hook(int id);
// Runs every idle hook once (the clocks call this from idle()).
void run_idle_hooks();

} // namespace platform

// The one wait primitive of the foreground.
void idle(platform::IdleReason why = platform::IdleReason::Busy);
// Seconds since start on the machine's clock (for logs and captures).
double clock_seconds();
