// Helpers for the synthesis tests: fill a parameter block, read DA words back
// out of the tables and recover one-cycle phasors from them.
#pragma once
#include <cmath>
#include <complex>
#include <cstdint>
#include "synthesis/calc.h"

namespace synth_test {

using cplx = std::complex<double>;
constexpr double kPiExact = 3.14159265358979323846;

inline int word_at(const std::uint8_t* table, int sample)
{
    return table[2 * sample] * 256 + table[2 * sample + 1];
}

inline double volts(int code) { return (code - 32768) * synthesis::kVoltFull / 32768.0; }
inline double amps(int code) { return (code - 32768) * synthesis::kAmpFull / 32768.0; }

// Channels 0-2 are voltages, 3-5 currents.
inline double value_at(const std::uint8_t* table, int channel, int sample)
{
    const int w = word_at(table, sample);
    return channel < 3 ? volts(w) : amps(w);
}

// Rms phasor of one cycle (50 samples from `first`) of a table: a signal
// √2·|X|·sin(ωt + arg X) gives X. ωt uses the model's own π so that the
// cycle closes exactly.
inline cplx phasor(const std::uint8_t* table, int channel, int first = 0)
{
    double a = 0, b = 0;
    for (int n = 0; n < 50; ++n) {
        const double wt = n * 2 * synthesis::kPi / 50;
        const double v = value_at(table, channel, first + n);
        a += v * std::sin(wt);
        b += v * std::cos(wt);
    }
    return cplx(a, b) * (2.0 / 50.0) / std::sqrt(2.0);
}

inline cplx polar_deg(double mag, double deg) { return std::polar(mag, deg * kPiExact / 180); }

inline double angle_deg(cplx z) { return std::arg(z) * 180 / kPiExact; }

// Wraps an angle difference into (-180, 180].
inline double wrap_deg(double d)
{
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    return d;
}

// A parameter block for either program, everything else zero.
template <class C>
typename C::test_para block(int fsort, int fphas, double ii1, double x1, double r1,
                            double gu0, double x0 = 0, double r0 = 0, double ii0 = 0)
{
    typename C::test_para p{};
    p.fsort = static_cast<std::int16_t>(fsort);
    p.fphas = static_cast<std::int16_t>(fphas);
    p.ii1 = ii1;
    p.x1 = x1;
    p.r1 = r1;
    p.gu0 = gu0;
    p.x0 = x0;
    p.r0 = r0;
    p.ii0 = ii0;
    return p;
}

// Runs the calculation of a block in the given form (0 XR, 1 ZΦ).
template <class C>
int compute(const typename C::test_para& p, int mode = 0)
{
    C::s1_para = p;
    seq::mode1 = static_cast<std::uint8_t>(mode);
    return C::linput_tables();
}

} // namespace synth_test
