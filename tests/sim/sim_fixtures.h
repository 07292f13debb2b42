// Helpers of the simulated test set and relay tests: the link's exact wire
// sequences written through outportb, DA codes of instantaneous values,
// fault phasors and their sampled waveforms.
#pragma once
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

#include "platform/ports.h"
#include "sim/distance.h"
#include "sim/test_set.h"

namespace simtest {

using Words = std::array<std::uint16_t, 6>;
inline constexpr std::uint16_t kZero = 0x8000;
inline constexpr Words kZeroWords{kZero, kZero, kZero, kZero, kZero, kZero};
inline constexpr double kTick = 0.0004;  // s, 2500 ticks per second

// Writes the link's register sequences to a port at `base`.
class Wire {
public:
    explicit Wire(std::uint16_t base = 0x378) : base_(base) {}

    void data(std::uint8_t b) { outportb(base_, b); }
    void control(std::uint8_t b) { outportb(static_cast<std::uint16_t>(base_ + 2), b); }
    void controls(std::initializer_list<std::uint8_t> seq) { for (auto c : seq) control(c); }

    void command(std::uint8_t b) { data(b); controls({0x0E, 0x0F, 0x0E}); }
    void switch_byte(std::uint8_t b) { data(b); controls({0x0C, 0x0E}); }
    void da_form_a(std::uint8_t b) { data(b); controls({0x0E, 0x0A, 0x0E, 0x06, 0x0E}); }
    void da_form_b(std::uint8_t b) { data(b); controls({0x06, 0x0A, 0x0E}); }
    void long_strobe()
    {
        for (int n = 0; n < 4; ++n) control(0x0E);
        for (int n = 0; n < 10; ++n) control(0x0F);
        for (int n = 0; n < 5; ++n) control(0x0E);
    }
    void words_form_a(const Words& w)
    {
        for (std::uint16_t v : w) {
            da_form_a(static_cast<std::uint8_t>(v >> 8));
            da_form_a(static_cast<std::uint8_t>(v & 0xFF));
        }
    }
    // The reset sequence.
    void reset()
    {
        command(0x35);
        for (int c = 0; c < 6; ++c) { da_form_a(0x80); da_form_a(0x00); }
        controls({0x0E, 0x0E, 0x0F, 0x0E});
    }
    // What installing the output routine sends.
    void start(std::uint8_t sw) { command(0xE9); switch_byte(sw); }
    // One tick; command 0 = output not running (no command byte written).
    void tick(const Words& w, std::uint8_t command_byte, std::uint8_t sw = 0xC0)
    {
        switch_byte(sw);
        if (command_byte != 0) { data(command_byte); control(0x0E); }
        long_strobe();
        words_form_a(w);
    }
    // Stop sequence of wholetest/advsim (form B).
    void stop_whole()
    {
        data(0x35); controls({0x0E, 0x0F});
        data(0x35); controls({0x0E, 0x0E, 0x0E});
        command(0x35);
        for (int c = 0; c < 6; ++c) { da_form_b(0x80); da_form_b(0x00); }
        control(0x0F);
    }
    // Stop sequence of replay/slip test (form A).
    void stop_portgene()
    {
        data(0x35); controls({0x0E, 0x0F});
        data(0x35); controls({0x0E, 0x0E, 0x0E});
        command(0x35);
        for (int c = 0; c < 6; ++c) { da_form_a(0x80); da_form_a(0x00); }
        controls({0x0E, 0x0F, 0x0E, 0x0F});
    }

private:
    std::uint16_t base_;
};

// DA code of an instantaneous value (rounded, clipped).
inline std::uint16_t code_of(double v, double full)
{
    double c = std::round(v * 32768.0 / full + 32768.0);
    return static_cast<std::uint16_t>(std::clamp(c, 0.0, 65535.0));
}

inline Words words_of(const std::array<double, 6>& v, const sim::FullScale& fs = {})
{
    Words w;
    for (int c = 0; c < 6; ++c) w[c] = code_of(v[c], c < 3 ? fs.voltage : fs.current);
    return w;
}

// Instantaneous values of a phasor set at sample n (50 samples per cycle).
inline std::array<double, 6> sample_of(const sim::PhasorSet& p, long n)
{
    const std::complex<double> rot = std::polar(1.0, 2.0 * std::numbers::pi * (n % 50) / 50.0);
    std::array<double, 6> v{};
    for (int k = 0; k < 3; ++k) {
        v[k] = (p.u[k] * rot).real();
        v[k + 3] = (p.i[k] * rot).real();
    }
    return v;
}

inline constexpr double kPhaseVolts = 57.735 * 1.41421356;  // peak

inline std::complex<double> phase_rot(int k)
{
    return std::polar(1.0, -2.0 * std::numbers::pi * k / 3.0);
}

// Healthy three-phase voltages, no current.
inline sim::PhasorSet healthy()
{
    sim::PhasorSet p;
    for (int k = 0; k < 3; ++k) p.u[k] = kPhaseVolts * phase_rot(k);
    return p;
}

// Single-phase-to-ground fault on `phase` with loop impedance r + jx and the
// relay's compensation factors; `amps` peak fault current lagging by 80 deg.
inline sim::PhasorSet ground_fault(int phase, double r, double x, double kr, double kx,
                                   double amps = 10.0)
{
    sim::PhasorSet p = healthy();
    std::complex<double> i = std::polar(amps, -80.0 * std::numbers::pi / 180.0) * phase_rot(phase);
    p.i[phase] = i;
    std::complex<double> i0x3 = i;
    p.u[phase] = r * (i + kr * i0x3) + std::complex<double>(0, x) * (i + kx * i0x3);
    return p;
}

// Phase-to-phase fault between a and b with loop impedance z (ohm).
inline sim::PhasorSet phase_fault(int a, int b, std::complex<double> z, double amps = 10.0)
{
    sim::PhasorSet p = healthy();
    std::complex<double> i = std::polar(amps, -80.0 * std::numbers::pi / 180.0) *
                             (phase_rot(a) - phase_rot(b)) / std::sqrt(3.0);
    p.i[a] = i;
    p.i[b] = -i;
    std::complex<double> mid = (p.u[a] + p.u[b]) / 2.0;
    p.u[a] = mid + z * i;
    p.u[b] = mid - z * i;
    return p;
}

} // namespace simtest
