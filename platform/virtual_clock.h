// The virtual clock: time moves only inside idle() and wait_until(), from
// event to event (next timer edge, end of a script wait, end of a delay,
// the next change of a device with timing of its own such as a serial
// line), and due interrupts run synchronously on the foreground. Runs are
// deterministic and as fast as the host allows.
//
// For tests the virtual clock can be made to stall, as a host may hold the
// real-time clock's thread: stall() moves time on without a tick, and the
// ticks that fell due meanwhile run at once, in order, late.
#pragma once
#include "platform/clock.h"
#include "platform/tick_delivery.h"

namespace platform {

class Machine;

class VirtualClock : public Clock {
public:
    explicit VirtualClock(Machine& m) : m_(m), delivery_(m) {}
    std::int64_t now_ns() const override { return now_; }
    // Advances to the next event; every call moves time forward.
    void idle(IdleReason why) override;
    void wait_until(std::int64_t deadline_ns) override;
    bool is_virtual() const override { return true; }
    TickStats tick_stats() const override { return delivery_.stats(); }
    void restart_tick_stats() override { delivery_.restart_stats(); }

    // Holds the machine for ns: no tick runs until the time has passed, then
    // the ticks that fell due run at once, oldest first.
    void stall(std::int64_t ns);

private:
    // Moves time to t (no timer edge may lie before t) and delivers what is due.
    void step_to(std::int64_t t);
    std::int64_t next_edge() const;

    Machine& m_;
    TickDelivery delivery_;
    std::int64_t now_ = 0;
};

} // namespace platform
