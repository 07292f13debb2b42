// The output sequencer of the whole-group tests: the body of every tick.
// It chooses at each cycle start which table each channel plays, opens a
// tripped phase's breaker at its next current zero, sends the six DA words,
// records every other tick, latches the relay's contacts against their state
// at the start of the run, and keeps the counters the run driver polls.
#pragma once
#include <cstdint>
#include "link/run_state.h"

namespace seq {

// The tables of one program's run, in output channel order. fault[s] and
// periodic[s] are set s = 1 (X), 2 (Y), 3 (Z); index 0 is unused.
struct table_sets {
    const u8 (*fault[4])[1000];
    const u8 (*periodic[4])[100];
    const u8 (*healthy)[200];   // pre-fault (dahp0...)
    const u8 (*open)[200];      // a phase whose breaker has opened
};

// The program's tables; set by lbegin before the output starts.
inline isr_shared<const table_sets*> tables{nullptr};

// Size of the record buffer the form allocates (tdta ... tdta + 25000).
inline constexpr unsigned kRecordBytes = 25000;

// Points all six channels at the healthy tables (cycle position 0).
void play_healthy();

// One tick's sequencer work (called by the output routine between the
// command strobe and the end of interrupt).
void SendDA();

} // namespace seq
