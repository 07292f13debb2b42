// One channel of a COMTRADE record on its true time axis, band-limited to
// the replay's 2800 samples per second: each rate segment is resampled on
// its own by libsoxr (a linear-phase low-pass that removes what would fold
// back below 1400 Hz), and a value at any instant is read by cubic
// interpolation between the resampled points around it.
#pragma once
#include <string>
#include <vector>

#include "comtrade/record.h"

namespace recordimport {

constexpr double kStoreRate = 2800.0;

class timeline {
public:
    // Builds the channel from its values (one per row) and the record's
    // segments. False with a message when the resampler fails.
    bool build(const std::vector<double>& values, const std::vector<comtrade::segment>& segments, std::string& error);

    // The value at t seconds from the record's first sample; before the
    // first sample the first value, after the last the last.
    double at(double t) const;

    // Seconds from the first sample to the last.
    double end() const { return end_; }

private:
    // Points at rate per second, point k at t0 + k / rate; they stand for
    // the instants from `from` up to the next piece's `from`.
    struct piece {
        double from = 0.0;
        double t0 = 0.0;
        double rate = 0.0;
        std::vector<double> v;
    };
    std::vector<piece> pieces_;
    double end_ = 0.0;
    double first_ = 0.0, last_ = 0.0;
};

// Instants of the rising zero crossings of v (point k at t0 + k / rate),
// with hysteresis against noise: a crossing counts only when the signal has
// been below -h since the one before; h is a tenth of v's peak.
std::vector<double> rising_crossings(const std::vector<double>& v, double t0, double rate);

} // namespace recordimport
