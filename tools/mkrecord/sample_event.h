// The sample record "F001": a single-phase-to-ground fault on phase A of a
// 110 kV line as a fault recorder would have captured it. Pre-fault load,
// the fault at 0.302 s (phase A voltage collapsing, a 6 A fault current
// with its decaying DC offset, a smaller infeed on the parallel line of
// current group 2), the breaker of phase A opening at a current zero about
// 60 ms later, the dead time with the line-side voltage of phase A induced
// from the healthy phases, the reclose 0.8 s later and load again. Channels
// 3, 7 and 11 carry the residual voltage and currents 3U0, 3I0.
#pragma once
#include "record_writer.h"

namespace recordtool {

header_fields sample_event_header();
// The event's twelve channels at each frame, with a little recorder noise.
waveform sample_event();

// Instants of the event, seconds from the record's start.
struct event_times {
    double fault;
    double open;
    double reclose;
};
event_times sample_event_times();

} // namespace recordtool
