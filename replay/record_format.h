// The fault recorder's record file: a 32-byte header and 3360 frames of
// twelve 8-bit channels at 800 frames per second (4.2 s), 60 512 bytes in
// all. Multi-byte fields are little-endian.
//
// Header:  0  six date digits (one digit per byte)
//          6  six time-of-day digits
//         14  range flags: bit 1 voltage range (kU 2.0 / 1.5), bit 2 rated
//             current (1 A / 5 A), bit 3 current range multiple (10 / 20),
//             bits 4-5 configuration index ("UIII", "UIIF", "UIIU", "IIII")
//         18  two device-number bytes
//         24  three signed 16-bit ratio words, thousandths of the factor
//             from secondary to primary value of channels 0-3, 4-7, 8-11
//         other bytes are not interpreted
// Frame:  18 bytes; bytes 0-11 channels 0-11 (0-3 voltages, 4-11 currents),
//         offset binary (128 = zero); bytes 12-17 not interpreted.
//
// Both the replay's loader and the record-file tool use these definitions,
// so a record the tool writes reads back as the waveform it was given.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace record {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameBytes = 18;
constexpr int kFrames = 3360;
constexpr int kChannels = 12;
constexpr std::size_t kFileBytes = kHeaderBytes + kFrames * kFrameBytes;  // 60 512
constexpr double kFrameRate = 800.0;

// Header offsets.
constexpr int kDateAt = 0;
constexpr int kTimeAt = 6;
constexpr int kRangeAt = 14;
constexpr int kDeviceAt = 18;
constexpr int kRatioAt = 24;

// What the range flags say.
struct ranges {
    double kU;       // voltage range factor: full scale kU x 57.7 V r.m.s.
    int rated;       // rated current, 1 or 5 A
    int multiple;    // current range multiple, 10 or 20
    short kI;        // rated x multiple: amperes r.m.s. at full scale
    int config;      // configuration index 0-3
};
inline ranges decode_ranges(std::uint8_t flags) {
    ranges r;
    r.kU = (flags & 0x02) ? 2.0 : 1.5;
    r.rated = (flags & 0x04) ? 1 : 5;
    r.multiple = (flags & 0x08) ? 10 : 20;
    r.kI = static_cast<short>(r.rated * r.multiple);
    r.config = (flags >> 4) & 3;
    return r;
}

// Name of a configuration index: "UIII", "UIIF", "UIIU", "IIII".
inline const char* config_name(int index) {
    static const char* const names[4] = {"UIII", "UIIF", "UIIU", "IIII"};
    return names[index & 3];
}

// Peak value (V or A) of the full scale of a channel: channels 0-3 are
// voltages, 4-11 currents, whatever the configuration says.
inline double channel_peak(int channel, double kU, short kI) {
    return std::sqrt(2.0) * (channel < 4 ? 57.7 * kU : static_cast<double>(kI));
}

// Value of a channel byte: sqrt(2) x (b - 128) / 128 x the channel's full
// scale r.m.s. (128 is exactly 0, 0 the full negative peak).
inline double sample_value(int channel, std::uint8_t b, double kU, short kI) {
    const double scale = channel < 4 ? 57.7 * kU : static_cast<double>(kI);
    return std::sqrt(2.0) * (b - 128.0) / 128.0 * scale;
}

// Signed ratio word of channel group g (0-2).
inline std::int16_t ratio_word(const std::uint8_t* header, int g) {
    const std::uint8_t* p = header + kRatioAt + 2 * g;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// Byte of the frame at byte offset of channel c of frame n.
constexpr std::size_t sample_offset(int frame, int channel) {
    return kHeaderBytes + static_cast<std::size_t>(frame) * kFrameBytes + static_cast<std::size_t>(channel);
}

} // namespace record
