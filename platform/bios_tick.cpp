/*
 * Advances the BIOS day count once per IRQ0 through the vector-8 routine and exposes it through
 * free functions on the machine's tick.
 */
#include "platform/bios_tick.h"

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace platform {

void BiosTick::advance() {
    std::uint32_t next = count_.load(std::memory_order_relaxed) + 1;
    // Example: a count of 0x1800AF gives next 0x1800B0, which is stored as 0 with midnight set.
    if (next >= kBiosTicksPerDay) {
        next = 0;
        midnight_.store(true, std::memory_order_relaxed);
    }
    count_.store(next, std::memory_order_relaxed);
}

void bios_timer_routine() {
    machine().bios_tick().advance();
    outportb(0x20, 0x20);
}

std::uint32_t bios_tick_count() { return machine().bios_tick().count(); }
void set_bios_tick_count(std::uint32_t v) { machine().bios_tick().set(v); }

} // namespace platform
