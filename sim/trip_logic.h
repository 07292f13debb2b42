// Trip and reclose decisions of the simulated relay: a pure state machine
// stepped once per sample with what the measuring elements see at that time.
//
//   Ready --zone timer expired--> Tripped --tripped currents gone-->
//     single-pole trip, reclose on:  DeadTime --TCH--> reclose pulse -> Reclaim
//     otherwise:                     Lockout
//   Reclaim: any zone pickup trips three-pole at once (no zone delay), then
//     Lockout; after the reclaim time without a fault, Ready.
//   Lockout: Ready again once the trip commands are off for the reclaim time.
//   A fault picked up during the dead time trips three-pole and locks out.
//
// A trip command is held at least kMinTripPulse and until the current of its
// phase has gone. The frequency element trips all three poles while it is
// operated; it takes no part in reclosing.
#pragma once
#include <array>

#include "sim/distance.h"
#include "sim/relay_settings.h"

namespace sim {

// Shortest trip command, s: long enough for the test set to read every
// contact of a three-pole trip even where a phase carries no current.
inline constexpr double kMinTripPulse = 0.1;
// Time after a reclose (or after a final trip) before the relay is ready for
// a new fault, s.
inline constexpr double kReclaimTime = 2.0;

struct Measurement {
    double t = 0.0;
    bool valid = false;               // the measuring window holds one steady cycle
    DistancePickup pickup;            // meaningful when valid
    std::array<bool, 3> current{};    // current present in each phase
    bool frequency_trip = false;      // frequency element operated
};

struct Commands {
    std::array<bool, 3> trip{};
    bool reclose = false;  // true on the step that starts the reclose pulse
};

class TripLogic {
public:
    enum class State { Ready, Tripped, DeadTime, Reclaim, Lockout };

    explicit TripLogic(const RelaySettings& s) : s_(s) {}
    Commands step(const Measurement& m);
    State state() const { return state_; }

private:
    struct ZoneTimers {
        std::array<double, 3> since{-1, -1, -1};  // pickup start per zone, -1 = not picked
        void update(int zone, double t);
        // Lowest zone whose time has run out, 0 = none.
        int expired(const std::array<double, 3>& times, double t) const;
        void clear() { since = {-1, -1, -1}; }
    };

    int expired_zone(const Measurement& m);
    void trip(const std::array<bool, 3>& phases, bool single_pole, double t);
    void clear_timers();

    RelaySettings s_;
    State state_ = State::Ready;
    ZoneTimers phase_timers_, ground_timers_;
    std::array<bool, 3> trip_{};
    double trip_time_ = 0.0;
    bool single_pole_ = false;
    bool final_trip_ = false;   // no reclose follows this trip
    bool opened_ = false;       // the tripped currents have gone
    double open_time_ = 0.0;    // when they had gone
    double reclose_time_ = 0.0;
    double idle_since_ = 0.0;   // Lockout: since when all trip commands are off
};

} // namespace sim
