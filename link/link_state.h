// Process-wide state of the test-set link that other subsystems read.
#pragma once
#include <atomic>
#include <cstdint>

// 1 while the output runs (set by the start operations, cleared by the stop).
// Shared with the output interrupt, hence atomic (relaxed).
extern std::atomic<std::uint8_t> _swon;

// Contact-input mode from "kr_mode.in": non-zero for potential-free
// contacts, 0 for voltage levels or pulses (0 until the file is read). The
// link turns it into the switch byte.
extern short kr_in;
