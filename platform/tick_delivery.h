// The timer's edges delivered to IRQ0, for both clocks.
//
// Every edge that has fallen due is raised and serviced on its own, oldest
// first. A routine that a stall held off (the host did not run the clock's
// thread, or the foreground held the CPU outside a wait of its own) therefore
// runs every tick it missed, in order and at once, and the counts it keeps
// stay on the timer's time base. How late each tick came is counted
// (TickStats in clock.h).
//
// Two cases keep the 8259's own behaviour, where one request is held and
// the rest are lost: the line cannot take the tick (interrupts disabled by
// a wait of the program itself, IRQ0 masked, or its routine not yet
// acknowledged), and a backlog older than the bound, which would replay
// more than a second of output at once; that stall is counted as an overrun.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace platform {

class Machine;

class TickDelivery {
public:
    static constexpr std::int64_t kMaxBacklogNs = 1000000000;

    explicit TickDelivery(Machine& m) : m_(m) {}

    // Delivers what is pending at the PIC and every edge due at clock's
    // now_ns(), oldest first. The caller owns the CPU.
    void run_due(const Clock& clock);
    // The edges due at `now` become the one request the PIC holds. For a
    // wait the program makes with interrupts disabled; the caller owns the CPU.
    void hold_due(std::int64_t now);

    // Safe from any thread; the fields are read one by one.
    TickStats stats() const;
    void restart_stats();

private:
    void count(std::int64_t late_ns, std::int64_t late_limit_ns, bool behind);
    void note_worst(std::int64_t late_ns);

    Machine& m_;
    // Written only by the owner of the CPU.
    std::atomic<std::uint64_t> ticks_{0}, late_{0}, caught_up_{0}, overruns_{0}, dropped_{0};
    std::atomic<std::int64_t> worst_late_ns_{0};
};

} // namespace platform
