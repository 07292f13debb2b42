#include "replay/import/timeline.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace recordimport {
namespace {

// Segments shorter than this, or slower or faster than these rates, are
// interpolated as they stand: a resampler needs some samples to work on,
// below 100 per second there is no waveform left to keep, and the bounds
// keep the resampler's output and filter lengths in reason.
constexpr std::uint64_t kMinResampled = 16;
constexpr double kSlowestResampled = 100.0, kFastestResampled = 10.0e6;

// Samples added before and after a segment for the resampler's filter to
// settle on: 50 ms, odd reflections of the segment about its end points (the
// value and the slope run on without a step).
std::size_t pad_of(const comtrade::segment& s) {
    const double want = std::max(16.0, std::ceil(0.05 * s.rate));
    return static_cast<std::size_t>(std::min(want, static_cast<double>(s.rows - 1)));
}

// Four-point (cubic Lagrange) interpolation at position x of v, the points
// taken within v.
double cubic(const std::vector<double>& v, double x) {
    const auto n = static_cast<std::ptrdiff_t>(v.size());
    if (n == 1) return v[0];
    x = std::clamp(x, 0.0, static_cast<double>(n - 1));
    auto i = static_cast<std::ptrdiff_t>(std::floor(x));
    const double f = x - static_cast<double>(i);
    if (f == 0.0) return v[static_cast<std::size_t>(i)];
    auto p = [&](std::ptrdiff_t k) { return v[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(k, 0, n - 1))]; };
    const double y0 = p(i - 1), y1 = p(i), y2 = p(i + 1), y3 = p(i + 2);
    return -y0 * f * (f - 1) * (f - 2) / 6 + y1 * (f + 1) * (f - 1) * (f - 2) / 2 - y2 * (f + 1) * f * (f - 2) / 2 +
           y3 * (f + 1) * f * (f - 1) / 6;
}

} // namespace

bool timeline::build(const std::vector<double>& values, const std::vector<comtrade::segment>& segments,
                     std::string& error) {
    pieces_.clear();
    for (const comtrade::segment& s : segments) {
        if (s.rows == 0) continue;
        piece p;
        p.from = s.start;
        const auto* first = values.data() + s.first;
        if (s.rows < kMinResampled || !(s.rate >= kSlowestResampled && s.rate <= kFastestResampled)) {
            p.t0 = s.start;
            p.rate = s.rate;
            p.v.assign(first, first + s.rows);
            pieces_.push_back(std::move(p));
            continue;
        }
        const std::size_t n = s.rows, pad = pad_of(s);
        std::vector<double> in;
        in.reserve(n + 2 * pad);
        for (std::size_t j = pad; j > 0; --j) in.push_back(2 * first[0] - first[j]);
        in.insert(in.end(), first, first + n);
        for (std::size_t j = 1; j <= pad; ++j) in.push_back(2 * first[n - 1] - first[n - 1 - j]);
        p.t0 = s.start - static_cast<double>(pad) / s.rate;
        p.rate = kStoreRate;
        p.v.assign(static_cast<std::size_t>(std::ceil(static_cast<double>(in.size()) * kStoreRate / s.rate)) + 2, 0.0);
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_LINEAR_PHASE);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        std::size_t done = 0;
        const soxr_error_t e = soxr_oneshot(s.rate, kStoreRate, 1, in.data(), in.size(), nullptr, p.v.data(), p.v.size(),
                                            &done, &io, &quality, &runtime);
        if (e) {
            error = std::string("resampling from ") + std::to_string(s.rate) + " per second failed: " + e;
            return false;
        }
        p.v.resize(std::max<std::size_t>(done, 1));
        pieces_.push_back(std::move(p));
    }
    if (pieces_.empty()) {
        error = "the record has no samples";
        return false;
    }
    for (const comtrade::segment& s : segments)
        if (s.rows > 0) end_ = s.time_of(s.first + s.rows - 1);
    return true;
}

double timeline::at(double t) const {
    t = std::clamp(t, 0.0, end_);
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), t, [](double v, const piece& p) { return v < p.from; });
    const piece& p = it == pieces_.begin() ? pieces_.front() : *std::prev(it);
    return cubic(p.v, (t - p.t0) * p.rate);
}

std::vector<double> rising_crossings(const std::vector<double>& v, double t0, double rate) {
    double peak = 0.0;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    const double h = 0.1 * peak;
    std::vector<double> out;
    bool armed = false;
    for (std::size_t k = 1; k < v.size(); ++k) {
        if (v[k - 1] < -h) armed = true;
        if (armed && v[k - 1] < 0.0 && v[k] >= 0.0) {
            const double frac = -v[k - 1] / (v[k] - v[k - 1]);
            out.push_back(t0 + (static_cast<double>(k - 1) + frac) / rate);
            armed = false;
        }
    }
    return out;
}

} // namespace recordimport
