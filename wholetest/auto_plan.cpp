/*
 * Turns the zone settings into what each run plays and judges. zones_of picks the phase-to-phase
 * reaches and times out of dzh into a zone_settings, which fault_reactance and judge both read,
 * while fault_resistance turns a reactance into a resistance at the form's impedance angle.
 */
#include "wholetest/auto_plan.h"

#include <cmath>
#include <cstdint>

#include "wholetest/reports.h"

namespace autotest {

const char* const zone_names[3] = {"相间Ⅰ段", "相间Ⅱ段", "相间Ⅲ段"};
const char* const phase_names[3] = {"ＢＣ", "ＣＡ", "ＡＢ"};

zone_settings zones_of(const double (&dzh)[kSettings]) {
    return {{dzh[XX1], dzh[XX2], dzh[XX3]}, {dzh[TX1], dzh[TX2], dzh[TX3]}};
}

double fault_reactance(const zone_settings& zs, int z, int k, const double (&percent)[3]) {
    switch (k) {
    case 0:
        if (z == 0) return zs.x[0] * percent[0] / 100;
        return zs.x[z - 1] * percent[1] / 100 + zs.x[z] * percent[0] / 100;
    case 1: return zs.x[z] * percent[1] / 100;
    default: return zs.x[z] * percent[2] / 100;
    }
}

double fault_resistance(double x, double angle_deg) {
    // The angle is cut to a 16-bit integer the way the form's value always
    // was (the form holds 0..5000).
    const double cut = std::trunc(angle_deg);
    // An angle outside the 16-bit range, or not a number, fails the test and becomes 0, so it
    // gives resistance 0; the tangent still uses the uncut angle.
    const auto whole = static_cast<std::int16_t>(cut >= -32768 && cut <= 32767 ? cut : 0);
    if (whole % 360 == 0) return 0.0;
    constexpr double kPi = 3.1415926;
    return x / std::tan(angle_deg * kPi / 180);
}

verdict judge(const zone_settings& zs, int z, int k, double t) {
    if (t == 0) return verdict::not_operated;
    if (z < 2) {
        if (k == 2) return verdict::passed;
        return zs.t[z] <= t && t < zs.t[z + 1] ? verdict::passed : verdict::failed;
    }
    return t >= zs.t[2] ? verdict::passed : verdict::failed;
}

const char* verdict_text(verdict v) {
    switch (v) {
    case verdict::passed: return "通过";
    case verdict::failed: return "失败";
    case verdict::not_operated: break;
    }
    // not_operated falls through to the same text that time_text shows for a zero time.
    return reports::not_operated;
}

} // namespace autotest
