// Process-wide state of the test-set link that other subsystems read.
#pragma once
#include <atomic>
#include <cstdint>
#include "link/isr_shared.h"
#include "platform/interrupts.h"

// 1 while the output runs (set by the start operations, cleared by the stop).
// Shared with the output interrupt, hence atomic (relaxed).
extern std::atomic<std::uint8_t> _swon;

// Contact-input mode from "kr_mode.in": non-zero for potential-free
// contacts, 0 for voltage levels or pulses (0 until the file is read). The
// link turns it into the switch byte.
extern short kr_in;

// Whether kr_in selects potential-free (dry) contact inputs. Only its low 8
// bits count: 256 is 0 there and selects level inputs.
inline bool dry_contact_inputs() { return (kr_in & 0xFF) != 0; }

// Port addresses chosen by the probe: data, control (base + 2) and status
// (base + 1) registers.
inline isr_shared<std::uint16_t> port1;
inline isr_shared<std::uint16_t> port2;
inline isr_shared<std::uint16_t> port3;

// 0 at start, counted up once per 50 ticks and held at 1: the first output
// cycle carries the start command, the later ones the run command.
inline isr_shared<std::int8_t> swon_time;

// Base switch byte; kr_in == 0 adds the level-input bits of the program.
inline isr_shared<std::uint8_t> _visw{0xC0};

// Interrupt mask found when the output routine was installed, and the
// vector-8 routine it replaced; both are restored by the stop.
inline std::uint16_t nmi = 0;
inline platform::interrupt_routine old_intf = nullptr;
