// BIOS services of the stand-in PC: keyboard (interrupt 16h) and the
// time-of-day count at 0040:006C.
#pragma once
#include <cstdint>

// Keyboard service: cmd 0 waits for and removes a key (16-bit code, ASCII in
// the low byte, scan code in the high byte); cmd 1 returns the waiting key
// without removing it, or 0 when none; cmd 2 returns the shift state
// (bit 3 = Alt held, bit 0/1 = right/left Shift, bit 2 = Ctrl).
int bioskey(int cmd);

namespace platform {
// The poll of a loop that Esc ends: reads the waiting key, if any, and
// tells whether it was Esc (character 27); any other key is consumed.
bool esc_key_taken();
// The time-of-day count at 0040:006C, advanced by the power-on vector-8
// routine (about 18.2 Hz at divisor 65536).
std::uint32_t bios_tick_count();
void set_bios_tick_count(std::uint32_t v);
// Puts a key into the BIOS buffer (from the window or the input script).
void push_key(std::uint16_t code);
void set_shift_state(std::uint8_t state);
} // namespace platform
