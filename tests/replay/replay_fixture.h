// Helpers of the replay tests: twelve channel stores on a fresh machine,
// record files made by the record-file tool from simple waveforms, and
// small damages to them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "record_writer.h"
#include "replay/channel_stores.h"
#include "replay/loaded_record.h"
#include "replay/record_format.h"
#include "replay/xmslib.h"

namespace replaytest {

constexpr double kPi = 3.14159265358979323846;

// Twelve stores allocated as the replay allocates them.
struct Stores : channel_stores {
    double at(int channel, unsigned long i) const { return ptr[channel]->RDDbl(i); }
};

// A waveform of the twelve channels given as value(channel, time).
inline recordtool::waveform make_wave(const std::function<double(int, double)>& f) {
    recordtool::waveform w(record::kFrames);
    for (int n = 0; n < record::kFrames; ++n)
        for (int c = 0; c < record::kChannels; ++c)
            w[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)] = f(c, n / record::kFrameRate);
    return w;
}

// 50 Hz sines: voltages 50 V r.m.s., currents 2 A r.m.s., channel c shifted by 30 c degrees.
inline double sine_of(int c, double t) {
    const double rms = c < 4 ? 50.0 : 2.0;
    return std::sqrt(2.0) * rms * std::sin(2 * kPi * 50 * t + c * kPi / 6);
}

inline std::vector<std::uint8_t> sine_record(const recordtool::header_fields& h = {}) {
    return recordtool::encode_record(h, make_wave(sine_of));
}

// A record whose every channel byte is b.
inline std::vector<std::uint8_t> flat_record(std::uint8_t b, std::uint8_t flags = 0x0C) {
    recordtool::header_fields h;
    h.range_flags = flags;
    std::vector<std::uint8_t> bytes = recordtool::encode_record(h, make_wave([](int, double) { return 0.0; }));
    for (int n = 0; n < record::kFrames; ++n)
        for (int c = 0; c < record::kChannels; ++c) bytes[record::sample_offset(n, c)] = b;
    return bytes;
}

// Damage helpers.
inline std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(n);
    return b;
}
inline std::vector<std::uint8_t> with_byte(std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
    b.at(at) = v;
    return b;
}

} // namespace replaytest
