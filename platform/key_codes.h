// BIOS keyboard codes of a US keyboard: ASCII in the low byte, scan code in
// the high byte.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Code of a named key (Enter, Esc, Tab, ShiftTab, Backspace, Del, Home, End,
// Up, Down, Left, Right, F1..F10, PgUp, PgDn, Space; case does not matter),
// or of a raw "0xHHHH". Empty when the name is unknown.
std::optional<std::uint16_t> named_key_code(const std::string& name);

// Code of one typed byte. Printable ASCII gets its US scan code; a byte of
// a GB2312 text (0x80 and up) has scan code 0. With alt held a letter or
// digit gives ASCII 0 and the Alt scan code (Alt-X 0x2D00, Alt-1 0x7800).
std::uint16_t char_key_code(unsigned char c, bool alt = false);

} // namespace platform
