// Process-wide state of one whole-group run, shared by the run driver (the
// foreground) and the output sequencer (the interrupt).
//
// The sequencer reads the table set and flags that the run driver stores and
// latches the relay's contacts, the breaker openings and the counters that
// the run driver polls. Each variable keeps its name; every one the
// interrupt touches is an isr_shared (relaxed atomic). Widths: flags 8-bit,
// positions 16-bit, tick counts and stamps 32-bit.
#pragma once
#include <cstdint>
#include "link/isr_shared.h"

namespace seq {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Table each channel plays (UA, UB, UC, IA, IB, IC); dap[c] is dap0 + c.
inline isr_shared<const u8*> dap[6];
inline auto& dap0 = dap[0];
inline auto& dap1 = dap[1];
inline auto& dap2 = dap[2];
inline auto& dap3 = dap[3];
inline auto& dap4 = dap[4];
inline auto& dap5 = dap[5];

inline isr_shared<u16> i;      // byte position of the channels whose phase is closed
inline isr_shared<u8> k;       // tick within the current cycle, 0..49
inline isr_shared<u8> bitadd;  // set to play: 0 healthy, 1 X, 2 Y, 3 Z
inline isr_shared<u8> bitbeg;  // the fault table of the set has been started
inline isr_shared<u8> biten;   // the fault table has been played out
inline isr_shared<u16> l;      // ticks played from the fault table
inline isr_shared<u8> begin;   // the run is being timed
inline isr_shared<u32> j;      // ticks since the run began
inline isr_shared<u16> sampt;  // run length in ticks
inline isr_shared<u8> bitend;  // j has reached sampt

inline isr_shared<u32> lnl;    // recording limit in ticks
inline isr_shared<u8> lbg;     // record this tick
inline isr_shared<u8*> pdta;   // write position in the record buffer
inline u8* tdta = nullptr;     // start of the record buffer

inline isr_shared<u8> sigbak;      // status OR 0x47 now
inline isr_shared<u8> sigbak_old;  // status OR 0x47 at the start of the run

// Latched contact changes and the value of j when each was latched.
inline isr_shared<u8> siga1, sigb1, sigc1, sigclo, siga2, sigb2, sigc2;
inline isr_shared<u32> tima1, timb1, timc1, timclo, tima2, timb2, timc2;

inline isr_shared<u16> ta, tb, tc;        // breaker-time counters
inline isr_shared<u8> tripa, tripb, tripc; // breaker opens at the next current zero
inline isr_shared<u8> ta1, tb1, tc1;       // phase switched to the open table
inline isr_shared<u16> ja, jb, jc;         // position of an opened phase
inline isr_shared<u16> jja, jjb, jjc;      // its start position
inline isr_shared<u8> adflg;               // phases switched to the open table

inline isr_shared<u8> tl;      // ticks since the reclose contact changed, up to 50
inline isr_shared<u8> biclos;  // breaker taken as closed (tl reached 50)

inline isr_shared<u8> mode1;        // 0 XR form, 1 ZΦ form, 2 automatic test
inline isr_shared<u16> reclose_tm;  // breaker time of the ZΦ form, ticks

inline isr_shared<u8> bzh;     // conversion fault
inline isr_shared<u32> ittm;   // conversion instant, ticks since inception
inline isr_shared<u8> ibzh;    // conversion instant reached

inline isr_shared<u32> qdelay;   // countdown of the automatic test
inline isr_shared<u16> qdelay1;  // set when qdelay has run out

// Resets the run before a test (the calculation's last step): flags,
// counters, stamps and positions to their start values, recording limit
// 2500 ticks.
void reset_run_state();

// Breakers taken as closed: no opening pending and the breaker-time
// counters at 0.
void clear_trips();

} // namespace seq
