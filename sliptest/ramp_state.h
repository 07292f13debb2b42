// Process-wide state of the slip test's frequency ramp, shared by the
// foreground (which moves the frequency once per cycle) and the output
// routine (which plays the cycle, times the relay and guards the current
// amplifier every tick). Every variable the routine touches is an
// isr_shared; the link's own state (the tick counters, the debounce
// counter pre_fault_tm, trip_flg, kgl, suma, _tsec, _over) is in
// link/portgene.h.
#pragma once
#include <cstdint>

#include "link/isr_shared.h"

namespace slip {

// Frequency of the cycle being played, Hz; 50 while no test runs.
inline isr_shared<float> vfrq{50.0f};
// Deviation of the cycle period from 0.02 s (foreground only), s.
inline float datt = 0.0f;
// Length of one tick of the current cycle, s.
inline isr_shared<float> tswon{0.0f};
// Time since the frequency passed the start value, s.
inline isr_shared<float> time_end{0.0f};
// Current amplitude of the test (A); the overload guard clears it.
inline isr_shared<float> iia{0.0f};
// Copies of the start frequency and the direction (1 = rising).
inline isr_shared<float> startfrq{0.0f};
inline isr_shared<std::int16_t> frqdirec{0};
// Status register when the test started: the contacts' rest state.
inline isr_shared<std::uint8_t> sigbak_old{0};
// Cycles completed since the output started; the foreground moves the
// frequency once each time this changes.
inline isr_shared<std::uint32_t> ramp_cycles{0};

} // namespace slip
