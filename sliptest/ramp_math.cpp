#include "sliptest/ramp_math.h"

#include <cmath>

namespace slip {

float period_step(float datfrq, int direc)
{
    const float step = datfrq / (50.0f * 50.0f * 50.0f);
    return direc != 0 ? -step : step;
}

std::int16_t bounce_ticks(float doutime)
{
    // A thousandth of a tick of slack: the single-precision form of an
    // entered time lies just below it (0.02 s is 0.0199999996), and would
    // lose the tick it names.
    return static_cast<std::int16_t>(std::trunc(doutime * kBounceTicksPerSecond + 1e-3));
}

ramp_cycle next_cycle(float& datt, float s, double& carry)
{
    ramp_cycle c{};
    c.vfrq = 1.0f / (datt + kStartPeriod);
    // s is the period change of one cycle at 50 Hz. At frequency f the
    // period must change by s (50/f)³ / (1 - s 50³/f²) for the next cycle
    // to lie df/dt x (this cycle's length) away, so the frequency keeps
    // moving at df/dt at every frequency.
    const float scale = kStartHz / c.vfrq;
    const float sigma = s * kStartHz * kStartHz * kStartHz;
    datt += s * scale * scale * scale / (1.0f - sigma / (c.vfrq * c.vfrq));
    const double w = kPitHz / (c.vfrq * 50.0) + carry;
    c.divisor = static_cast<std::uint16_t>(static_cast<long>(w));
    c.tswon = static_cast<float>(c.divisor / kPitHz);
    carry = w - static_cast<long>(w);
    return c;
}

da_bytes slip_da_code(double value, float full_scale)
{
    const float code = 32768.0f + static_cast<float>(value) * 32768.0f / full_scale;
    const long whole = static_cast<long>(code);
    const long high = static_cast<long>(code / 256.0f);
    return {static_cast<std::uint8_t>(high & 0xFF), static_cast<std::uint8_t>(whole & 0xFF)};
}

double cycle_sample(int channel, int k, float uua, float iia)
{
    const double x = 2.0 * k * kPi / 50.0;
    const double shift[3] = {0.0, -kDeg120, kDeg120};
    const float amplitude = channel < 3 ? uua : iia;
    return amplitude * std::sin(x + shift[channel % 3]);
}

} // namespace slip
