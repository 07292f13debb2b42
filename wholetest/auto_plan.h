// The decisions of the automatic zone test, kept apart from the screen: the
// fault reactance of each zone and fault point, the fault resistance from
// the impedance angle, and the judgement of a trip time against the zone
// times.
#pragma once

namespace autotest {

// Positions in the settings array (dzh): SNo, then each zone's phase and
// ground reach and time, the reclose time, the compensation factors and a
// fifteenth value that only the manual entry edits.
enum dzh_index : int {
    SNO = 0, XX1, TX1, XD1, TD1, XX2, TX2, XD2, TD2, XX3, TX3, TCH, KX, KR, FIFTEENTH,
};
constexpr int kSettings = 15;

// Reach (Ω) and time (s) of the phase-to-phase zones I, II, III.
struct zone_settings {
    double x[3];
    double t[3];
};
zone_settings zones_of(const double (&dzh)[kSettings]);

// Reactance of fault point k (0, 1, 2) of zone z (0, 1, 2), from the three
// points in per cent of the reach: point I lies PI % into zone I, or for
// zones II and III PII % of the zone before plus PI % of this one; points II
// and III lie PII % and PIII % of this zone's reach.
double fault_reactance(const zone_settings& zs, int z, int k, const double (&percent)[3]);

// Fault resistance of reactance x at the impedance angle (degrees): 0 when
// the angle, cut to a 16-bit integer, is a multiple of 360.
double fault_resistance(double x, double angle_deg);

enum class verdict { passed, failed, not_operated };

// A trip at t (s; 0 = no trip) of the run at point k of zone z. Zones I and
// II pass at point III on any trip and at points I and II when
// T[z] <= t < T[z + 1]; zone III passes from TX3 on.
verdict judge(const zone_settings& zs, int z, int k, double t);

// The texts of the run (UTF-8): zone names "相间Ⅰ段" …, phase pair names
// "ＢＣ", "ＣＡ", "ＡＢ" (runs p = 0, 1, 2 with the sound phase A, B, C), and
// the verdicts "通过", "失败", "未动作".
extern const char* const zone_names[3];
extern const char* const phase_names[3];
const char* verdict_text(verdict v);

} // namespace autotest
