/*
 * Computes a one-cycle sliding DFT: each push swaps the oldest window sample for the new one and
 * adds the difference times that slot's fixed twiddle, and at each wrap to slot 0 the sum is
 * rebuilt from the whole window; phasor scales the sum to a peak value.
 */
#include "sim/fourier.h"

#include <cmath>
#include <numbers>

namespace sim {
namespace {

struct Twiddles {
    std::array<std::complex<double>, OneCycleFourier::kSamples> w;
    Twiddles()
    {
        for (int n = 0; n < OneCycleFourier::kSamples; ++n) {
            double a = 2.0 * std::numbers::pi * n / OneCycleFourier::kSamples;
            // Twiddle e^(-j2πn/50), tied to the window slot n, so the angle reference depends only
            // on the sample count.
            w[n] = {std::cos(a), -std::sin(a)};
        }
    }
};

const Twiddles& twiddles()
{
    // Built once, on first use, and shared by every filter.
    static const Twiddles t;
    return t;
}

} // namespace

double OneCycleFourier::push(double x)
{
    const auto& w = twiddles().w;
    double old = window_[pos_];
    window_[pos_] = x;
    // The old sample was weighted by this same slot's twiddle, so adding (x - old)·w[pos_] keeps
    // sum_ equal to the full DFT sum.
    sum_ += (x - old) * w[pos_];
    pos_ = (pos_ + 1) % kSamples;
    if (pos_ == 0) {
        std::complex<double> fresh{};
        for (int n = 0; n < kSamples; ++n) fresh += window_[n] * w[n];
        sum_ = fresh;
    }
    return old;
}

std::complex<double> OneCycleFourier::phasor() const
{
    // For x = A cos(2πn/50 + φ) the sum is 25·A·e^(jφ), and 2/50 of that is A·e^(jφ).
    return sum_ * (2.0 / kSamples);
}

double OneCycleFourier::sample(int back) const
{
    // Double modulo keeps the index non-negative: pos_ = 0, back = 0 gives 49, the newest slot.
    int idx = ((pos_ - 1 - back) % kSamples + kSamples) % kSamples;
    return window_[idx];
}

void OneCycleFourier::clear()
{
    window_.fill(0.0);
    sum_ = {};
    pos_ = 0;
}

} // namespace sim
