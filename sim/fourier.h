// One-cycle Fourier filter of one channel: the fundamental phasor of the
// last 50 samples (one 50 Hz cycle at the test set's tick rate).
//
// The sum is kept as a sliding DFT, updated in O(1) per sample, and summed
// afresh once per cycle so that rounding cannot build up over a long run.
// The phasor's angle is taken against a reference fixed to the sample count,
// so a steady 50-sample-periodic wave gives a constant phasor and phasors of
// different channels are directly comparable.
#pragma once
#include <array>
#include <complex>

namespace sim {

class OneCycleFourier {
public:
    static constexpr int kSamples = 50;

    // Adds a sample; returns the sample that left the window (0 while filling).
    double push(double x);
    // Peak-value phasor: x = A cos(wt + phi) gives A e^(j phi).
    std::complex<double> phasor() const;
    // Sample from `back` samples ago (0 = the newest), 0 if never filled.
    double sample(int back) const;
    // Forgets every sample (the window refills from zeros).
    void clear();

private:
    std::array<double, kSamples> window_{};
    std::complex<double> sum_{};
    int pos_ = 0;  // index of the next sample in the window and in the cycle
};

} // namespace sim
