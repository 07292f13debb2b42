// PORTGENE: the test-set link of replay and the slip test. Their own
// interrupt routines are handed to sw_on and fed from the foreground through
// the double-buffered output buffers below. The wire work is the shared
// link (link/wire.h) with the PORTGENE profile.
#pragma once
#include <cstdint>
#include "link/isr_shared.h"
#include "link/link_state.h"
#include "platform/interrupts.h"

// The link state under PORTGENE's names.
inline auto& _port1 = port1;
inline auto& _port2 = port2;
inline auto& _port3 = port3;
inline auto& _swon_time = swon_time;

// Buffers of the block being played, UA, UB, UC, IA, IB, IC.
inline isr_shared<const std::uint8_t*> _dap0, _dap1, _dap2, _dap3, _dap4, _dap5;
// Output buffers (100 bytes each, allocated by InitAll): set 0 and set 1.
inline std::uint8_t *_dua0, *_dub0, *_duc0, *_dia0, *_dib0, *_dic0;
inline std::uint8_t *_dua1, *_dub1, *_duc1, *_dia1, *_dib1, *_dic1;
// Per-channel values of one block (100 floats each, allocated by InitAll).
inline float* _vals[6];

inline isr_shared<std::uint8_t> _bitbeg;      // buffer set played next
inline isr_shared<std::int16_t> _tsec;        // block being played
inline isr_shared<std::uint8_t> _ksendda;     // ticks sent in the block, 0..49
inline isr_shared<std::uint16_t> _isendda;    // byte index in the block's buffers
inline isr_shared<std::uint16_t> _wait_state; // 1 = keep replaying the pre-fault block
inline isr_shared<std::uint8_t> _over;        // the last block has been played
// Accumulators of the interrupt routines of replay and the slip test. suma
// is the slip test's overload sum of squared current (A² per whole second):
// a double, so that fractional currents are summed as they are.
inline isr_shared<double> suma;
inline isr_shared<long> sumb, sumc;
// Contact debounce of the slip test's routine: ticks with a changed contact
// still to come before the trip counts, the trip once confirmed, and the
// status register of the current tick.
inline isr_shared<std::int16_t> pre_fault_tm;
inline isr_shared<std::uint8_t> trip_flg;
inline isr_shared<std::uint8_t> kgl;
// Parameter area of the program on this link.
inline std::uint8_t _para[64];

// Installs `handler` on IRQ0 (interrupts left disabled, as in_f does).
void in_f(platform::interrupt_routine handler);
// The whole start: probe, reset, divisor from "freq.arg", reset twice,
// 500 ms, handler installed, output on, interrupts enabled.
void sw_on(platform::interrupt_routine handler);
// PORTGENE's stop (form A stop sequence, speaker off).
void edac();
// Divisor from "freq.arg" ("Freq_DATA=%u"), creating the file whole with
// 477 when it is missing or empty; prints "cannot opne directary file\n"
// and ends the program with status 1 when it can be neither read nor
// created.
unsigned read_freq_arg();

// Sends the code at byte _isendda of each of _dap0 ... _dap5 (UA ... IC),
// high byte then low byte, each in DA form A: the DA step the routines of
// replay and the slip test share. A channel without a buffer sends zero.
void send_dap_codes();

// Sets the link's state to zero (ports, run flags, counters, block number,
// end flag, wait state, the parameter area, the contact debounce, the
// accumulators and the six buffer pointers) and allocates the twelve output
// buffers and six value arrays, all zeroed. An allocation failure prints
// "Error Alloc", waits for a key and goes on.
void InitAll();
// Releases the eighteen blocks.
void DeleAll();
