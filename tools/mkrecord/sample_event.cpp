#include "sample_event.h"

#include <cmath>
#include <cstdint>

#include "replay/record_format.h"

namespace recordtool {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOmega = 2.0 * kPi * 50.0;
constexpr double kDcTau = 0.045;  // decay of the DC offset of the currents

struct phasor {
    double rms;
    double deg;
    double at(double t) const { return std::sqrt(2.0) * rms * std::sin(kOmega * t + deg * kPi / 180.0); }
};

// The nine measured quantities: UA UB UC, IA IB IC of the line, IA IB IC of
// the parallel line.
using state = std::array<phasor, 9>;

const state kLoad = {{{57.7, 0}, {57.7, -120}, {57.7, 120},
                      {0.45, -20}, {0.45, -140}, {0.45, 100},
                      {0.40, -22}, {0.40, -142}, {0.40, 98}}};
const state kFault = {{{17.5, -4}, {59.0, -123}, {58.6, 122},
                       {6.2, -76}, {0.50, -142}, {0.48, 98},
                       {1.9, -77}, {0.42, -142}, {0.41, 98}}};
const state kOpen = {{{4.9, 175}, {57.9, -120.5}, {57.8, 120.4},
                      {0.0, 0}, {0.47, -141}, {0.46, 99},
                      {0.75, -24}, {0.41, -142}, {0.40, 98}}};

constexpr double kFaultAt = 0.3023;
constexpr double kBreakerDelay = 0.060;  // relay and breaker
constexpr double kDeadTime = 0.800;

struct segment {
    double start;
    const state* s;
};

// A quantity across the segments: voltages change at once, currents keep
// their instantaneous value at a change through a decaying DC offset.
class quantity {
public:
    quantity(int index, const segment* segs, int n) : index_(index), segs_(segs), n_(n) {}
    double at(double t) const {
        int k = 0;
        while (k + 1 < n_ && t >= segs_[k + 1].start) ++k;
        const double steady = (*segs_[k].s)[index_].at(t);
        if (index_ < 3 || k == 0) return steady;
        const double t0 = segs_[k].start;
        const double offset = at_end_of(k - 1, t0) - (*segs_[k].s)[index_].at(t0);
        return steady + offset * std::exp(-(t - t0) / kDcTau);
    }

private:
    // Value at t0 of segment k continued (the instant before the change).
    double at_end_of(int k, double t0) const {
        const double steady = (*segs_[k].s)[index_].at(t0);
        if (k == 0) return steady;
        const double s0 = segs_[k].start;
        const double offset = at_end_of(k - 1, s0) - (*segs_[k].s)[index_].at(s0);
        return steady + offset * std::exp(-(t0 - s0) / kDcTau);
    }
    int index_;
    const segment* segs_;
    int n_;
};

// First instant after `from` at which the fault current of phase A crosses
// zero: the breaker interrupts there.
double current_zero_after(double from) {
    const segment segs[] = {{0.0, &kLoad}, {kFaultAt, &kFault}};
    const quantity ia(3, segs, 2);
    const double step = 1e-6;
    double prev = ia.at(from);
    for (double t = from + step; t < from + 0.02; t += step) {
        const double v = ia.at(t);
        if ((prev < 0.0) != (v < 0.0)) return t;
        prev = v;
    }
    return from;
}

} // namespace

event_times sample_event_times() {
    const double open = current_zero_after(kFaultAt + kBreakerDelay);
    return {kFaultAt, open, open + kDeadTime};
}

header_fields sample_event_header() {
    header_fields h;
    const std::uint8_t date[6] = {2, 4, 0, 3, 1, 7};  // 24-03-17
    const std::uint8_t time[6] = {1, 4, 0, 7, 5, 2};  // 14:07:52
    for (int i = 0; i < 6; ++i) {
        h.date[i] = date[i];
        h.time[i] = time[i];
    }
    h.range_flags = 0x0C;  // UIII, kU 1.5, 1 A x 10: kI 10
    h.device[0] = 0x01;
    h.device[1] = 0x2A;
    h.ratio[0] = 1100;  // 110 kV / 100 V: kV per V
    h.ratio[1] = 600;   // 600 A / 1 A: kA per A
    h.ratio[2] = 600;
    return h;
}

waveform sample_event() {
    const event_times e = sample_event_times();
    const segment segs[] = {{0.0, &kLoad}, {e.fault, &kFault}, {e.open, &kOpen}, {e.reclose, &kLoad}};
    waveform w(record::kFrames);
    std::uint32_t noise = 12345;
    auto dither = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return ((noise >> 8) & 0xFFFF) / 65535.0 - 0.5;
    };
    const record::ranges r = record::decode_ranges(sample_event_header().range_flags);
    for (int n = 0; n < record::kFrames; ++n) {
        const double t = n / record::kFrameRate;
        double q[9];
        for (int i = 0; i < 9; ++i) q[i] = quantity(i, segs, 4).at(t);
        const double values[12] = {q[0], q[1], q[2], q[0] + q[1] + q[2],
                                   q[3], q[4], q[5], q[3] + q[4] + q[5],
                                   q[6], q[7], q[8], q[6] + q[7] + q[8]};
        for (int c = 0; c < 12; ++c) {
            // Recorder noise of about a third of a code step.
            const double lsb = record::channel_peak(c, r.kU, r.kI) / 128.0;
            w[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)] = values[c] + 0.6 * lsb * dither();
        }
    }
    return w;
}

} // namespace recordtool
