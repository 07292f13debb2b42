#include "sim/relay.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr int kCycle = OneCycleFourier::kSamples;
// Samples further apart than this belong to separate runs: the window
// restarts (the output was off in between).
constexpr double kGap = 0.1;
// A sample differing from the one a cycle earlier by more than this is a
// sudden change (peak values).
constexpr double kChangeVoltage = 2.0;
constexpr double kChangeCurrent = 0.1;
// A change after this many unchanged samples is a new disturbance; changes
// that keep coming (the first cycle of a fault, a decaying offset) are not.
constexpr int kQuiet = 10;
// A line is energised when some phase voltage is at least this (V peak).
constexpr double kEnergised = 10.0;
// A phase carries current while a sample of at least kCurrentPresent (A)
// came within the last kCurrentGoneSamples samples (half a cycle).
constexpr double kCurrentPresent = 0.05;
constexpr int kCurrentGoneSamples = kCycle / 2;
// The protection stays started this much longer than its slowest zone, s.
constexpr double kStartMargin = 1.0;

} // namespace

Relay::Relay(const RelaySettings& s)
    : s_(s), freq_(s), logic_(s),
      trip_contacts_{Contact(s.contact_delay, s.bounce), Contact(s.contact_delay, s.bounce),
                     Contact(s.contact_delay, s.bounce)},
      reclose_contact_(s.contact_delay, s.bounce)
{
    restart_window();
    no_current_.fill(kCurrentGoneSamples);
}

void Relay::restart_window()
{
    for (auto& f : filters_) f.clear();
    freq_.clear();
    filled_ = 0;
    since_change_ = 0;
    quiet_ = kQuiet;
    started_at_ = -1.0;
}

PhasorSet Relay::phasors() const
{
    PhasorSet p;
    for (int k = 0; k < 3; ++k) {
        p.u[k] = filters_[k].phasor();
        p.i[k] = filters_[k + 3].phasor();
    }
    return p;
}

bool Relay::sudden_change(const AnalogSample& s) const
{
    for (int c = 0; c < 6; ++c) {
        double limit = c < 3 ? kChangeVoltage : kChangeCurrent;
        if (std::fabs(s.v[c] - filters_[c].sample(kCycle - 1)) > limit) return true;
    }
    return false;
}

bool Relay::energised(const PhasorSet& p) const
{
    for (const Phasor& u : p.u)
        if (std::abs(u) >= kEnergised) return true;
    return false;
}

void Relay::on_sample(const AnalogSample& s)
{
    if (have_last_ && (s.t - last_t_ > kGap || s.t < last_t_)) restart_window();
    have_last_ = true;
    last_t_ = s.t;

    if (sudden_change(s)) {
        if (quiet_ >= kQuiet) {
            since_change_ = 0;
            PhasorSet p = phasors();
            if (energised(p)) {
                started_at_ = s.t;
                before_ = p;
            }
        }
        quiet_ = 0;
    } else if (quiet_ < kQuiet) {
        ++quiet_;
    }

    for (int c = 0; c < 6; ++c) filters_[c].push(s.v[c]);
    ++filled_;
    ++since_change_;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(s.v[k + 3]) >= kCurrentPresent) no_current_[k] = 0;
        else if (no_current_[k] < kCurrentGoneSamples) ++no_current_[k];
    }
    freq_.sample(s.t, s.v[0]);

    Measurement m;
    m.t = s.t;
    double slowest = std::max({s_.tx[2], s_.td[2], s_.tx[1], s_.td[1], s_.tx[0], s_.td[0]});
    m.valid = filled_ >= kCycle && since_change_ >= kCycle && started_at_ >= 0.0 &&
              s.t - started_at_ <= slowest + kStartMargin;
    if (m.valid) m.pickup = measure_distance(s_, phasors(), before_);
    for (int k = 0; k < 3; ++k) m.current[k] = no_current_[k] < kCurrentGoneSamples;
    m.frequency_trip = freq_.operated();

    Commands c = logic_.step(m);
    for (int k = 0; k < 3; ++k) trip_contacts_[k].command(c.trip[k], s.t);
    if (c.reclose) {
        reclose_contact_.command(true, s.t);
        reclose_contact_.command(false, s.t + kReclosePulse);
    }
}

ContactInputs Relay::contacts(double t)
{
    ContactInputs c;
    for (int k = 0; k < 3; ++k) c.trip[k] = trip_contacts_[k].state(t);
    c.reclose = reclose_contact_.state(t);
    return c;
}

} // namespace sim
