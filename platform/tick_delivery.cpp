/*
 * Turns due timer edges into IRQ0 deliveries. run_due repeatedly takes the oldest due edge from
 * the PIT, raises IRQ0 at the PIC and lets the CPU service it, until no edge is due. When IRQ0
 * cannot take a tick, hold_due collapses the due edges into one request. A backlog past
 * kMaxBacklogNs is collapsed the same way and counted as an overrun. The statistics are relaxed
 * atomics that run_due updates and stats() reads.
 */
#include "platform/tick_delivery.h"

#include <algorithm>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"

namespace platform {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
// Lateness that counts: a quarter period, and never more than 100 us.
constexpr std::int64_t kLateCapNs = 100000;
} // namespace

void TickDelivery::run_due(const Clock& clock) {
    Pit8253& pit = m_.pit();
    Pic8259& pic = m_.pic();
    Cpu& cpu = m_.cpu();
    cpu.service();
    // Example: a 200000 ns period gives a limit of 50000 ns, while any period above 400000 ns is
    // capped at 100000 ns.
    const std::int64_t late_limit = std::min(kLateCapNs, pit.period_ns() / 4);
    for (;;) {
        const std::int64_t now = clock.now_ns();
        const std::int64_t edge = pit.oldest_due_edge(now);
        if (edge < 0) return;
        // Bit 0 is IRQ0: a mask bit, an unacknowledged routine or a request already pending each
        // block the tick.
        const bool line_free = cpu.interrupts_enabled() && ((pic.mask() | pic.in_service() | pic.requested()) & 1) == 0;
        if (!line_free) {
            hold_due(now);
            return;
        }
        if (now - edge > kMaxBacklogNs) {
            note_worst(now - edge);
            overruns_.fetch_add(1, kRelaxed);
            // The raised request stands for one edge, so the count taken is one fewer than
            // take_edges reports: five edges add four.
            dropped_.fetch_add(static_cast<std::uint64_t>(pit.take_edges(now) - 1), kRelaxed);
            pic.raise(0);
            cpu.service();
            return;
        }
        pit.take_oldest_edge();
        // behind is set when another edge is still due after this one, i.e. the tick ran while
        // catching up.
        count(now - edge, late_limit, pit.oldest_due_edge(now) >= 0);
        pic.raise(0);
        cpu.service();
    }
}

void TickDelivery::hold_due(std::int64_t now) {
    if (m_.pit().take_edges(now) > 0) m_.pic().raise(0);
}

void TickDelivery::count(std::int64_t late_ns, std::int64_t late_limit_ns, bool behind) {
    ticks_.fetch_add(1, kRelaxed);
    if (late_ns > late_limit_ns) late_.fetch_add(1, kRelaxed);
    if (behind) caught_up_.fetch_add(1, kRelaxed);
    note_worst(late_ns);
}

void TickDelivery::note_worst(std::int64_t late_ns) {
    // A load and then a store, with no compare-exchange, because only the owner of the CPU writes
    // this field.
    if (late_ns > worst_late_ns_.load(kRelaxed)) worst_late_ns_.store(late_ns, kRelaxed);
}

TickStats TickDelivery::stats() const {
    TickStats s;
    s.ticks = ticks_.load(kRelaxed);
    s.late = late_.load(kRelaxed);
    s.caught_up = caught_up_.load(kRelaxed);
    s.worst_late_ns = worst_late_ns_.load(kRelaxed);
    s.overruns = overruns_.load(kRelaxed);
    s.dropped = dropped_.load(kRelaxed);
    return s;
}

void TickDelivery::restart_stats() {
    for (auto* c : {&ticks_, &late_, &caught_up_, &overruns_, &dropped_}) c->store(0, kRelaxed);
    worst_late_ns_.store(0, kRelaxed);
}

} // namespace platform
