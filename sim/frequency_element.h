// Frequency element of the simulated relay: the frequency of UA from the
// times of its rising zero crossings (interpolated between samples), an
// under-frequency stage (below FUNDER for TUNDER) and an over-frequency stage
// (above FOVER for TOVER). A stage set to 0 Hz is off; the element is blocked
// while UA is below kMinVoltage.
#pragma once
#include "sim/relay_settings.h"

namespace sim {

class FrequencyElement {
public:
    static constexpr double kMinVoltage = 10.0;  // V peak

    explicit FrequencyElement(const RelaySettings& s) : s_(s) {}
    void sample(double t, double ua);
    // Forget the waveform (a gap in the samples).
    void clear();
    bool operated() const { return operated_; }
    double frequency() const { return freq_; }  // 0 until measured

private:
    void judge(double t);

    RelaySettings s_;
    bool have_last_ = false;
    double last_t_ = 0.0, last_u_ = 0.0;
    double last_cross_ = -1.0;
    double freq_ = 0.0;
    double peak_ = 0.0, cycle_peak_ = 0.0;
    double under_since_ = -1.0, over_since_ = -1.0;
    bool operated_ = false;
};

} // namespace sim
