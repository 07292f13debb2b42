// Writing fault record files (replay/record_format.h) from waveforms: the
// values of the twelve channels at each of the 3360 frames (800 per second),
// in secondary volts (channels 0-3) and amperes (4-11), each quantised to
// the channel's 8-bit code with the full scale the header's range flags give.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace recordtool {

struct header_fields {
    std::uint8_t date[6] = {2, 4, 0, 1, 0, 1};  // one decimal digit each
    std::uint8_t time[6] = {0, 0, 0, 0, 0, 0};
    std::uint8_t range_flags = 0x0C;            // kU 1.5, 1 A, x10: kI 10
    std::uint8_t device[2] = {0x00, 0x01};
    std::int16_t ratio[3] = {1000, 1000, 1000}; // thousandths
};

// One row per frame: the twelve channels' values.
using frame_values = std::array<double, 12>;
using waveform = std::vector<frame_values>;

// The 8-bit code of a value of channel c: the nearest code, clipped to
// 0 ... 255 (a value beyond full scale gives the extreme code); a value that
// is not a number gives 128.
std::uint8_t encode_sample(int channel, double value, double kU, short kI);

// The whole file (60 512 bytes). The waveform must hold 3360 rows; a shorter
// one is refused (empty result).
std::vector<std::uint8_t> encode_record(const header_fields& h, const waveform& w);

// Reads a waveform from text: one line per frame, twelve numbers separated
// by commas (blanks allowed), '#' starts a comment line, blank lines are
// skipped. Exactly 3360 rows. False with a message naming the line.
bool parse_waveform_csv(const std::string& text, waveform& out, std::string& error);

// Parses "YYMMDD"/"HHMMSS" (six digits) into digits; false when it is not.
bool parse_digits(const std::string& s, std::uint8_t (&out)[6]);

} // namespace recordtool
