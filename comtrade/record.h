// A COMTRADE record as a reader opens it: "NAME.cfg" with its data file
// "NAME.dat" beside it, or the single file "NAME.cff"; and the analog
// channels a reader asks for as samples on the record's time axis.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comtrade/config.h"

namespace comtrade {

// Largest configuration file and data file (or single file) read: a record
// of 15 channels at 100 kHz for about two and a half minutes in FLOAT32.
constexpr std::size_t kMaxCfgBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxDataBytes = std::size_t{1} << 30;

// Whether a file name is a record's: ".cfg" or ".cff", any case.
bool is_record_name(std::string_view path);
// The name without its extension.
std::string record_stem(std::string_view path);

struct record {
    config cfg;
    std::string cfg_path, data_path;  // the same file for a .cff
    std::string bytes;                // the data file, or the whole .cff
    std::size_t data_at = 0, data_size = 0;
    std::string_view data() const { return std::string_view(bytes).substr(data_at, data_size); }
};

// Reads the configuration and the data file (for "NAME.cfg" the data file
// "NAME.dat", tried in the case of the configuration's extension first).
// False with a message that names the file and the line or byte.
bool open_record(const std::string& path, record& out, std::string& error);

// A stretch of samples at one rate: rows [first, first + rows), the first
// at `start` seconds from the record's first sample.
struct segment {
    std::uint64_t first = 0, rows = 0;
    double rate = 0.0;
    double start = 0.0;
    double time_of(std::uint64_t row) const { return start + static_cast<double>(row - first) / rate; }
};

struct channel_samples {
    std::vector<std::vector<double>> values;  // per channel asked for
    std::vector<segment> segments;            // cover all rows, in order
    std::uint64_t rows = 0;
    std::size_t gaps = 0;                     // missing values bridged
    // Seconds from the first sample to the last.
    double last_time() const { return segments.back().time_of(rows - 1); }
    double time_of(std::uint64_t row) const;
};

// The values of the analog channels `wanted` (indexes into cfg.analog) of
// every row, missing values bridged by straight lines between the values
// around them (held at the ends), and the rate segments: from the rate lines,
// or, when the record is timed by its stamps, from runs of equal stamp
// steps. False when a channel has no value at all or the stamps are
// missing or do not increase.
bool read_channels(const record& r, const std::vector<int>& wanted, channel_samples& out, std::string& error);

// Seconds per stamp count: timemult microseconds, or nanoseconds when the
// configuration's stamps have nine fraction digits.
double stamp_unit(const config& c);

} // namespace comtrade
