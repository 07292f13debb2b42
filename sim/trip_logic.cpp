/*
 * Steps the relay's trip and reclose state machine. step() is called once per sample and feeds
 * each valid measurement's phase and ground pickups to two sets of zone timers. The first expired
 * zone becomes trip commands through trip(). The trip array, the trip time and the breaker-open
 * time are shared across the states, and together they decide whether Tripped ends in DeadTime or
 * in Lockout.
 */
#include "sim/trip_logic.h"

namespace sim {

void TripLogic::ZoneTimers::update(int zone, double t)
{
    for (int n = 0; n < 3; ++n) {
        // Zone n+1 runs while the pickup zone is 1 to n+1. A zone-2 pickup stops timer 1 and runs
        // timers 2 and 3. A timer keeps its first start time for as long as it stays picked.
        bool picked = zone != 0 && zone <= n + 1;
        if (!picked) since[n] = -1;
        else if (since[n] < 0) since[n] = t;
    }
}

int TripLogic::ZoneTimers::expired(const std::array<double, 3>& times, double t) const
{
    for (int n = 0; n < 3; ++n)
        if (since[n] >= 0 && t - since[n] >= times[n] - 1e-9) return n + 1;
    return 0;
}

void TripLogic::clear_timers()
{
    phase_timers_.clear();
    ground_timers_.clear();
}

int TripLogic::expired_zone(const Measurement& m)
{
    // An invalid window returns 0 without touching the timers, so timers that are running neither
    // stop nor restart.
    if (!m.valid) return 0;
    phase_timers_.update(m.pickup.phase_zone, m.t);
    ground_timers_.update(m.pickup.ground_zone, m.t);
    int p = phase_timers_.expired(s_.tx, m.t);
    int g = ground_timers_.expired(s_.td, m.t);
    if (p == 0) return g;
    if (g == 0) return p;
    // When both the phase and ground timers have expired, the lower zone number wins.
    return p < g ? p : g;
}

void TripLogic::trip(const std::array<bool, 3>& phases, bool single_pole, double t)
{
    // Phases already tripped stay tripped. Clearing the timers makes any later trip from Tripped
    // wait its full zone delay again.
    for (int k = 0; k < 3; ++k) trip_[k] = trip_[k] || phases[k];
    trip_time_ = t;
    opened_ = false;
    single_pole_ = single_pole;
    state_ = State::Tripped;
    clear_timers();
}

Commands TripLogic::step(const Measurement& m)
{
    Commands out;
    // A dead relay outputs no trip at all, not even the frequency trip.
    if (s_.dead) return out;
    const std::array<bool, 3> all{true, true, true};

    switch (state_) {
    case State::Ready:
        if (expired_zone(m) != 0) {
            // A reclose follows only a single-phase pickup with reclosing set. Any other pickup
            // trips all three poles as a final trip.
            final_trip_ = !s_.reclose || !m.pickup.single_phase;
            trip(m.pickup.single_phase ? m.pickup.phases : all, m.pickup.single_phase, m.t);
        }
        break;
    case State::Tripped:
        // A fault spreading to other phases while tripping: three-pole.
        if (single_pole_ && expired_zone(m) != 0 && !m.pickup.single_phase) {
            final_trip_ = true;
            trip(all, false, m.t);
        }
        break;
    case State::DeadTime:
        if (expired_zone(m) != 0) {
            final_trip_ = true;
            trip(all, false, m.t);
        } else if (m.t - open_time_ >= s_.tch - 1e-9) {
            out.reclose = true;
            reclose_time_ = m.t;
            state_ = State::Reclaim;
            clear_timers();
        }
        break;
    case State::Reclaim:
        if (m.valid && m.pickup.any()) {
            final_trip_ = true;
            trip(all, false, m.t);
        } else if (m.t - reclose_time_ >= kReclaimTime) {
            state_ = State::Ready;
            clear_timers();
        }
        break;
    case State::Lockout:
        // Any active trip command restarts the idle time, so Lockout lasts at least kReclaimTime
        // after the last command drops.
        if (trip_[0] || trip_[1] || trip_[2]) idle_since_ = m.t;
        else if (m.t - idle_since_ >= kReclaimTime) {
            state_ = State::Ready;
            clear_timers();
        }
        break;
    }

    // The breaker has opened when no tripped phase carries current; trip
    // commands reset once their phase's current has gone.
    if (state_ == State::Tripped && !opened_) {
        bool flowing = false;
        for (int k = 0; k < 3; ++k) flowing = flowing || (trip_[k] && m.current[k]);
        // opened_ keeps open_time_ at the first sample without tripped current, so later samples
        // do not move it.
        if (!flowing) {
            opened_ = true;
            open_time_ = m.t;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (trip_[k] && !m.current[k] && m.t - trip_time_ >= kMinTripPulse - 1e-9) trip_[k] = false;
    if (state_ == State::Tripped && !trip_[0] && !trip_[1] && !trip_[2]) {
        idle_since_ = m.t;
        // Tripped ends only once every trip command is off.
        state_ = final_trip_ ? State::Lockout : State::DeadTime;
        clear_timers();
    }

    out.trip = trip_;
    // The frequency trip reaches only the output, not trip_, so it never moves the state machine.
    for (int k = 0; k < 3; ++k) out.trip[k] = out.trip[k] || m.frequency_trip;
    return out;
}

} // namespace sim
