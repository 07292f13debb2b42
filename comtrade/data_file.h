// The data file of a COMTRADE record: one row per sample with its number,
// its time stamp, the analog values and the digital states, as ASCII lines
// (CR LF or LF) or fixed-size little-endian binary rows (BINARY: 16-bit
// values, BINARY32: 32-bit, FLOAT32: IEEE single; 16 digital channels to a
// 16-bit word).
//
// Missing values are gaps, never numbers: ASCII 99999 (and 1991's 999999)
// or, from 2013, an empty field; BINARY 0x8000 (1991: 0xFFFF); BINARY32
// 0x80000000; FLOAT32 any NaN or infinity. A missing stamp is an empty
// field or 0xFFFFFFFF.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "comtrade/config.h"

namespace comtrade {

constexpr std::int64_t kNoStamp = -1;

// Called for each row in order: its index from 0, its stamp (kNoStamp when
// missing) and the analog values a x + b (NaN where missing; only the
// channels asked for are converted, the others are NaN too).
using row_fn = std::function<void(std::uint64_t row, std::int64_t stamp, const double* values)>;

// Reads the c.samples rows of a data file; rows after them are left alone
// (a writer may have added some). `wanted` lists the analog channels (index
// into c.analog) to convert; empty: all. False with a message naming the
// line (ASCII) or byte (binary) when the file is shorter than the
// configuration says or a field is not a number.
bool read_data(const config& c, std::string_view data, const std::vector<int>& wanted, const row_fn& row,
               std::string& error);

// Appends one row of the configuration's type: the stored numbers x of the
// analog channels (NaN writes the missing code) and the digital states.
void append_row(const config& c, std::uint32_t number, std::int64_t stamp, const double* x, const int* digital,
                std::string& out);

} // namespace comtrade
