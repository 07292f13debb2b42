// The simulated distance relay with auto-reclose and a frequency element,
// wired to the test set's outputs.
//
// Per sample: the one-cycle Fourier filters are updated; a sudden change of
// any output against one cycle earlier marks a disturbance, and measuring
// waits until the window holds one whole cycle after it (the measuring
// delay). A disturbance on an energised line also starts the protection
// (phasors before it are memorised for phase selection) for a while long
// enough for the slowest zone; energising a dead line does not. The trip
// logic turns the measurements into trip and reclose commands, and the
// contacts follow them after the contact delay (with bounce when set).
#pragma once
#include <array>
#include <cstdint>

#include "sim/contact.h"
#include "sim/device_under_test.h"
#include "sim/distance.h"
#include "sim/fourier.h"
#include "sim/frequency_element.h"
#include "sim/relay_settings.h"
#include "sim/trip_logic.h"

namespace sim {

class Relay : public DeviceUnderTest {
public:
    // Length of the reclose pulse on bit 7, s.
    static constexpr double kReclosePulse = 0.1;

    explicit Relay(const RelaySettings& s = {});

    void on_sample(const AnalogSample& s) override;
    ContactInputs contacts(double t) override;

    const RelaySettings& settings() const { return s_; }
    PhasorSet phasors() const;
    double frequency() const { return freq_.frequency(); }
    const FrequencyElement& frequency_element() const { return freq_; }
    TripLogic::State state() const { return logic_.state(); }

private:
    void restart_window();
    bool sudden_change(const AnalogSample& s) const;
    bool energised(const PhasorSet& p) const;

    RelaySettings s_;
    std::array<OneCycleFourier, 6> filters_;
    FrequencyElement freq_;
    TripLogic logic_;
    std::array<Contact, 3> trip_contacts_;
    Contact reclose_contact_;
    double reclose_off_at_ = -1.0;

    bool have_last_ = false;
    double last_t_ = 0.0;
    std::int64_t filled_ = 0;            // samples since the window restarted
    std::int64_t since_change_ = 0;      // samples since the last disturbance onset
    int quiet_ = 0;                      // consecutive samples without change
    double started_at_ = -1.0;           // protection start, -1 = never
    PhasorSet before_;                   // phasors memorised at the start
    std::array<int, 3> no_current_{};    // consecutive samples without current
};

} // namespace sim
