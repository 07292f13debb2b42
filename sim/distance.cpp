#include "sim/distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

// Direction lines of the forward region, degrees.
constexpr double kForwardMin = -30.0;
constexpr double kForwardMax = 120.0;
// A phase takes part in the fault when its current changed by at least this
// share of the largest change; the fault involves ground when the residual
// current changed by at least kGroundShare of it.
constexpr double kPhaseShare = 0.5;
constexpr double kGroundShare = 0.25;

int lowest(int a, int b)
{
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

} // namespace

LoopImpedance phase_loop(const PhasorSet& p, int a, int b)
{
    Phasor i = p.i[a] - p.i[b];
    if (std::abs(i) < kMinLoopCurrent) return {};
    Phasor z = (p.u[a] - p.u[b]) / i;
    return {true, z.real(), z.imag()};
}

LoopImpedance ground_loop(const PhasorSet& p, int phase, double kr, double kx)
{
    Phasor i0x3 = p.i[0] + p.i[1] + p.i[2];
    Phasor ir = p.i[phase] + kr * i0x3;   // multiplies R
    Phasor ix = p.i[phase] + kx * i0x3;   // multiplies jX
    if (std::abs(p.i[phase]) < kMinLoopCurrent) return {};
    // U = R ir + X (j ix): two real equations in R and X.
    Phasor jix = Phasor(0, 1) * ix;
    double det = ir.real() * jix.imag() - jix.real() * ir.imag();
    if (std::abs(det) < 1e-12) return {};
    Phasor u = p.u[phase];
    double r = (u.real() * jix.imag() - jix.real() * u.imag()) / det;
    double x = (ir.real() * u.imag() - u.real() * ir.imag()) / det;
    return {true, r, x};
}

bool is_forward(const LoopImpedance& z)
{
    if (!z.valid) return false;
    double deg = std::atan2(z.x, z.r) * 180.0 / std::numbers::pi;
    return deg >= kForwardMin && deg <= kForwardMax;
}

int zone_of(const LoopImpedance& z, const std::array<double, 3>& reach)
{
    if (!is_forward(z)) return 0;
    for (int n = 0; n < 3; ++n)
        if (z.x <= reach[n]) return n + 1;
    return 0;
}

PhaseSelection select_phases(const PhasorSet& now, const PhasorSet& before)
{
    std::array<double, 3> d{};
    for (int k = 0; k < 3; ++k) d[k] = std::abs(now.i[k] - before.i[k]);
    double largest = *std::max_element(d.begin(), d.end());
    PhaseSelection s;
    if (largest < kMinLoopCurrent) return s;
    for (int k = 0; k < 3; ++k) s.phase[k] = d[k] >= kPhaseShare * largest;
    Phasor res_now = now.i[0] + now.i[1] + now.i[2];
    Phasor res_before = before.i[0] + before.i[1] + before.i[2];
    double dres = std::abs(res_now - res_before);
    s.ground = dres >= kMinLoopCurrent && dres >= kGroundShare * largest;
    return s;
}

DistancePickup measure_distance(const RelaySettings& s, const PhasorSet& now,
                                const PhasorSet& before)
{
    DistancePickup out;
    PhaseSelection sel = select_phases(now, before);
    int n = sel.count();
    if (n == 0) return out;
    out.phases = sel.phase;
    out.single_phase = n == 1;
    if (n == 1) {
        int p = sel.phase[0] ? 0 : sel.phase[1] ? 1 : 2;
        out.ground_zone = zone_of(ground_loop(now, p, s.kr, s.kx), s.xd);
        return out;
    }
    for (int a = 0; a < 3; ++a) {
        int b = (a + 1) % 3;
        if (sel.phase[a] && sel.phase[b])
            out.phase_zone = lowest(out.phase_zone, zone_of(phase_loop(now, a, b), s.xx));
        if (sel.ground && sel.phase[a])
            out.ground_zone = lowest(out.ground_zone, zone_of(ground_loop(now, a, s.kr, s.kx), s.xd));
    }
    return out;
}

} // namespace sim
