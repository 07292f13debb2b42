// Distance measurement of the simulated relay: pure functions of phasors.
//
// Loops: three phase-to-phase loops Z = (Up - Uq) / (Ip - Iq) and three
// ground loops that solve U = R (I + KR 3I0) + jX (I + KX 3I0) for R and X.
// A loop lies in zone n when it is in the forward direction and its
// reactance is at most the zone's reach. Which loops are looked at follows
// the faulted phases, chosen from the change of the phase currents against
// the phasors memorised just before the disturbance.
#pragma once
#include <array>
#include <complex>

#include "sim/relay_settings.h"

namespace sim {

using Phasor = std::complex<double>;

// Phasors of UA, UB, UC and IA, IB, IC (peak values, V and A).
struct PhasorSet {
    std::array<Phasor, 3> u{};
    std::array<Phasor, 3> i{};
};

struct LoopImpedance {
    bool valid = false;  // false when the loop current is too small to measure
    double r = 0.0;
    double x = 0.0;
};

// Smallest loop current (peak, A) a loop is measured with.
inline constexpr double kMinLoopCurrent = 0.1;

LoopImpedance phase_loop(const PhasorSet& p, int a, int b);
LoopImpedance ground_loop(const PhasorSet& p, int phase, double kr, double kx);

// Forward direction: the loop impedance lies between -30 and +120 degrees.
bool is_forward(const LoopImpedance& z);

// Lowest zone (1..3) whose reach holds the loop, 0 when none does.
int zone_of(const LoopImpedance& z, const std::array<double, 3>& reach);

struct PhaseSelection {
    std::array<bool, 3> phase{};
    bool ground = false;
    int count() const { return phase[0] + phase[1] + phase[2]; }
};

// Faulted phases from the change of the currents against `before`.
PhaseSelection select_phases(const PhasorSet& now, const PhasorSet& before);

struct DistancePickup {
    int phase_zone = 0;   // lowest zone of a phase-to-phase loop, 0 = none
    int ground_zone = 0;  // lowest zone of a ground loop, 0 = none
    std::array<bool, 3> phases{};
    bool single_phase = false;  // one phase faulted: single-pole trip
    bool any() const { return phase_zone != 0 || ground_zone != 0; }
};

DistancePickup measure_distance(const RelaySettings& s, const PhasorSet& now,
                                const PhasorSet& before);

} // namespace sim
