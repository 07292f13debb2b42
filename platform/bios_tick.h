// The BIOS time-of-day count at 0040:006C and the power-on vector-8 routine
// that advances it.
#pragma once
#include <atomic>
#include <cstdint>

namespace platform {

// Ticks of a day at the standard rate; the BIOS wraps the count there.
constexpr std::uint32_t kBiosTicksPerDay = 0x1800B0;

class BiosTick {
public:
    std::uint32_t count() const { return count_.load(std::memory_order_relaxed); }
    void set(std::uint32_t v) { count_.store(v, std::memory_order_relaxed); }
    void advance();
    // Set when the count wrapped at midnight (0040:0070).
    bool midnight() const { return midnight_.load(std::memory_order_relaxed); }
private:
    std::atomic<std::uint32_t> count_{0};
    std::atomic<bool> midnight_{false};
};

// The power-on vector 8: advances the count and acknowledges IRQ0.
void bios_timer_routine();

} // namespace platform
