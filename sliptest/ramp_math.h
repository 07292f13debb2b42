// The arithmetic of the frequency ramp, apart from the output: constants,
// the period step, the tick divisor of each cycle with its fractional carry,
// the debounce count and the DA codes of the one cycle that is played over
// and over.
#pragma once
#include <cstdint>

namespace slip {

// Input clock of the sample timer: the divisor of each cycle and the length
// of its ticks are reckoned with the clock the timer really counts, so the
// output runs at the frequency shown.
inline constexpr double kPitHz = 1193182.0;
inline constexpr float kStartHz = 50.0f;
inline constexpr float kStartPeriod = 0.02f;  // s
inline constexpr int kTicksPerCycle = 50;
// The tables' pi and 120 degrees (2 x 3.1415926 / 3).
inline constexpr double kPi = 3.1415926;
inline constexpr double kDeg120 = 2.094395066666667;
// Peak values of the DA code's full scale in this program.
inline constexpr float kVoltFullScale = 100.0f;
inline constexpr float kAmpFullScale = 30.001f;
// Ticks per second the bounce time is counted in.
inline constexpr double kBounceTicksPerSecond = 2500.0;
// A test ends without operation at these frequencies.
inline constexpr float kLowLimitHz = 45.0f;
inline constexpr float kHighLimitHz = 55.0f;
// Overload guard: currents from kOverloadAmps on add their square once per
// window of kWindowCycles cycles (about one second); the output stops when
// the sum reaches kOverloadLimit (A² s).
inline constexpr float kOverloadAmps = 10.1f;
inline constexpr double kOverloadLimit = 24000.0;
inline constexpr int kWindowCycles = 50;

// Change of the cycle period per cycle at 50 Hz (single precision):
// -df/dt / 50³ when the frequency rises (direc != 0), +df/dt / 50³ when it
// falls.
float period_step(float datfrq, int direc);

// Ticks with a changed contact that confirm a trip: trunc(doutime x 2500),
// counting an entered time as the whole ticks it names.
std::int16_t bounce_ticks(float doutime);

// One cycle of the ramp.
struct ramp_cycle {
    float vfrq;             // its frequency, Hz
    std::uint16_t divisor;  // timer divisor of its ticks
    float tswon;            // length of one of its ticks, s
};

// The next cycle: vfrq = 1 / (datt + 0.02), then datt moves on so that the
// cycle after it lies df/dt x 1/vfrq away (by s at 50 Hz), the frequency
// changing by df/dt per second of output at every frequency; the ideal divisor w = clock / (50 vfrq) plus
// the carry left by the previous cycles, the divisor its integer part, and
// the carry what was cut off, so that the ticks' mean rate follows the
// exact frequency.
ramp_cycle next_cycle(float& datt, float s, double& carry);

// DA code of an instantaneous value with the given full scale (single
// precision, truncated), as the high and low byte.
struct da_bytes {
    std::uint8_t high, low;
};
da_bytes slip_da_code(double value, float full_scale);

// Sample k (0..49) of channel c (UA, UB, UC, IA, IB, IC): amplitude x
// sin(2k pi / 50 - 120° for B, + 120° for C).
double cycle_sample(int channel, int k, float uua, float iia);

} // namespace slip
