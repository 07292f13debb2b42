// What the simulated test set is wired to: its six analog outputs go in, four
// contacts come back on the status register (bits 3, 4, 5 trip A, B, C; bit 7
// reclose).
#pragma once
#include <array>

namespace sim {

// The six outputs UA, UB, UC (V) and IA, IB, IC (A) at time t (s, machine clock).
struct AnalogSample {
    double t = 0.0;
    std::array<double, 6> v{};
};

// Contact inputs of the test set; true = operated.
struct ContactInputs {
    std::array<bool, 3> trip{};
    bool reclose = false;
};

class DeviceUnderTest {
public:
    virtual ~DeviceUnderTest() = default;
    virtual void on_sample(const AnalogSample& s) = 0;
    virtual ContactInputs contacts(double t) = 0;
};

} // namespace sim
