// Installing and removing the output routine on IRQ0, the tick of the
// whole-group tests, and the safe stop that removes the routine whenever the
// program ends while it is installed.
#pragma once
#include <cstdint>
#include "link/wire.h"
#include "platform/interrupts.h"

namespace lpt {

// Steps of in_f: interrupts disabled, mask saved and IRQ0/IRQ1 enabled,
// vector 8 saved and replaced, start command and switch byte. Returns with
// interrupts still disabled. From here to remove() the run's integrity is
// measured (link/run_integrity.h), for every program's routine alike. `stop` is what the safe stop calls while the
// routine is installed.
void install(platform::interrupt_routine routine, const link_profile& p, void (*stop)());
// Steps of edac: output off, all lines masked, vector restored, stop
// sequence, end of interrupt, PIT back to 65536, mask restored, interrupts
// enabled (and the speaker silenced for PORTGENE).
void remove(const link_profile& p);
// Whether an output routine is installed (between install and remove).
bool installed();

// One tick of an output routine, in the fixed order: switch byte, command
// byte while the output runs (the start command during the first output
// cycle, `run` after it), long strobe, the program's DA step `send`, end of
// interrupt. The programs' routines differ only in the switch byte, the run
// command and the DA step.
void tick(std::uint8_t switch_byte, std::uint8_t run, void (*send)());

// One tick of wholetest's and advsim's output routine: tick() with the
// program's switch byte, the run command 0x8A and the sequencer.
void whole_group_tick(const link_profile& p);

} // namespace lpt

// wholetest's stop.
void loc_edac();

namespace wt {
void in_f(int);
void new_intf();
} // namespace wt

namespace adv {
void in_f(int);
void new_intf();
void edac();
} // namespace adv
