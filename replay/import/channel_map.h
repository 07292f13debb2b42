// Which analog channels of a COMTRADE record the replay plays: the phase
// voltages UA, UB, UC and up to two current groups IA, IB, IC, found from
// each channel's phase field and unit (V/kV, A/kA), the channel names where
// those do not tell, and the residual channels (phase N) where present.
#pragma once
#include <string>

#include "comtrade/config.h"

namespace recordimport {

constexpr int kNone = -1;

struct channel_map {
    int u[3] = {kNone, kNone, kNone};     // analog index of UA, UB, UC
    int un = kNone;                       // residual voltage
    int i[2][3] = {{kNone, kNone, kNone}, {kNone, kNone, kNone}};
    int in[2] = {kNone, kNone};           // residual current of each group
    int groups = 0;                       // current groups found, 1 or 2
};

// What a channel measures, from its unit (V, kV, mV / A, kA, mA), or its
// name when the unit says nothing.
enum class quantity { other, voltage, current };
quantity quantity_of(const comtrade::analog_channel& a);

// Phase 0-2 (A, B, C), 3 (N) or kNone, from the phase field (A, B, C, N,
// L1-L3, R/S/T) or, when that says nothing, from the name (UA, VB, IL3,
// VAN, "LINE1 IC").
int phase_of(const comtrade::analog_channel& a);

// Multiplier from the channel's unit to volts or amperes (kV: 1000).
double unit_factor(const comtrade::analog_channel& a);

// Finds the channels. False when three phase voltages and three phase
// currents cannot be found; the message lists what the file has.
bool choose_channels(const comtrade::config& c, channel_map& out, std::string& error);

} // namespace recordimport
