// A closed loop for whole runs, in virtual time unless the configuration
// asks for the real-time clock: a machine with the simulated test set on
// LPT1 (0x378), the simulated relay wired to it, and the run's record buffer
// installed for the life of the rig.
#pragma once
#include <cstdint>
#include <vector>

#include "link/run_state.h"
#include "link/sequencer.h"
#include "platform/machine.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"

namespace linktest {

struct ClosedLoopRig {
    explicit ClosedLoopRig(const sim::RelaySettings& settings = {}, const platform::Config& cfg = {})
        : scope(cfg), relay(settings)
    {
        ts.set_device(&relay);
        port = ts.attach(scope->bus());
        seq::tdta = record.data();
        seq::pdta = record.data();
    }
    ~ClosedLoopRig()
    {
        seq::tdta = nullptr;
        seq::pdta = nullptr;
    }
    ClosedLoopRig(const ClosedLoopRig&) = delete;
    ClosedLoopRig& operator=(const ClosedLoopRig&) = delete;

    platform::MachineScope scope;
    sim::Relay relay;
    sim::TestSet ts{0x378};
    platform::PortHandle port;
    std::vector<std::uint8_t> record = std::vector<std::uint8_t>(seq::kRecordBytes);
};

// The usual closed-loop case: K1 on phase B, 5 A, X 2 ohm, R 0.5 ohm,
// Kx = Kr = 0.67, transient — inside zone I of the default relay.
inline wt::test_para k1_transient()
{
    wt::test_para p{};
    p.fsort = 3;
    p.fphas = 2;
    p.ii1 = 5;
    p.x1 = 2;
    p.r1 = 0.5;
    p.x0 = 0.67;
    p.r0 = 0.67;
    return p;
}

} // namespace linktest
