// Channel 0 of the 8253/8254 interval timer (ports 0x40..0x43).
//
// A command 0x36 on port 0x43 (channel 0, low byte then high byte, mode 3)
// followed by the two divisor bytes on port 0x40 loads the counter; divisor
// 0 stands for 65536. The input clock is 1193182 Hz. The timer does not
// count down tick by tick: it remembers when it was loaded and computes its
// edges from the clock, edge k falling at load + k * divisor / 1193182 s.
// Its output line (IRQ0) is given to it as a callback, so the timer knows
// nothing of the interrupt controller.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/ports.h"

namespace platform {

class Pit8253 : public PortDevice {
public:
    static constexpr std::int64_t kInputHz = 1193182;

    // now: the machine's clock in nanoseconds.
    explicit Pit8253(std::function<std::int64_t()> now);

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    // Time of the first edge strictly after t.
    std::int64_t next_edge_after(std::int64_t t) const;
    // Number of edges that fell in (last call, now]; they are consumed.
    std::int64_t take_edges(std::int64_t now);
    // Time of the oldest edge at or before now that has not been consumed,
    // or -1 when there is none.
    std::int64_t oldest_due_edge(std::int64_t now) const;
    // Consumes that edge alone (the caller has seen it with oldest_due_edge).
    void take_oldest_edge() { ++edges_taken_; }

    std::uint32_t divisor() const { return divisor_; } // 1..65536
    std::int64_t loaded_at() const { return load_ns_; }
    // Changes whenever the counter is reloaded (the real-time clock re-plans).
    unsigned generation() const { return generation_; }
    double rate_hz() const { return static_cast<double>(kInputHz) / divisor_; }
    std::int64_t period_ns() const { return edge_time(1) - load_ns_; }
    void set_reload_hook(std::function<void()> hook) { on_reload_ = std::move(hook); }

private:
    std::int64_t edge_time(std::int64_t k) const;
    std::int64_t edges_until(std::int64_t t) const;
    void load(std::uint32_t count);

    std::function<std::int64_t()> now_;
    std::function<void()> on_reload_;
    std::uint32_t divisor_ = 65536;
    std::int64_t load_ns_ = 0;
    std::int64_t edges_taken_ = 0;
    unsigned generation_ = 0;
    // Command state of channel 0.
    int access_ = 3;           // 1 low only, 2 high only, 3 low then high
    bool expect_high_ = false;
    std::uint8_t low_ = 0;
    bool latched_ = false;
    std::uint16_t latch_ = 0;
    bool latch_high_next_ = false;
};

} // namespace platform
