// The interrupt vector table: 256 routines, filled at power-on with the
// BIOS routines the stand-in PC provides (vector 8: the time-of-day tick;
// the other hardware vectors 9..15: acknowledge and return).
#pragma once
#include <array>
#include <atomic>

#include "platform/interrupts.h"

namespace platform {

class VectorTable {
public:
    VectorTable();
    interrupt_routine get(int vector) const;
    void set(int vector, interrupt_routine routine);
private:
    std::array<std::atomic<interrupt_routine>, 256> table_;
};

} // namespace platform
