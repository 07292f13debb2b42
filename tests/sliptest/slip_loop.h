// The slip test in a closed loop on the virtual clock: a headless screen
// with the font in a scratch directory (toolkit fixture), the link's
// buffers, and a simulated relay on a simulated test set at 0x378 that
// converts with the slip test's full scales. The sample hook keeps the
// frequency the foreground had set for each cycle the routine played.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "sliptest/ramp_math.h"
#include "sliptest/ramp_run.h"
#include "sliptest/ramp_state.h"
#include "sliptest/capture_reader.h"
#include "sliptest/slip_cases.h"
#include "toolkit/screen_fixture.h"

namespace sliptest {

// A cycle as played: the time of its first sample and the frequency shown
// for it.
struct PlayedCycle {
    double t;
    float vfrq;
};

class SlipLoop : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        kr_in = 1;
        InitAll();
    }
    void TearDown() override
    {
        slip::stop_output();
        handle_ = {};
        ts_.reset();
        relay_.reset();
        DeleAll();
        ScreenTest::TearDown();
    }

    // Wires a relay with settings s to the test set; captures go to
    // `capture` (a path prefix) when not empty.
    void wire(const sim::RelaySettings& s, const std::string& capture = {})
    {
        handle_ = {};
        ts_.reset();
        played.clear();
        relay_ = std::make_unique<sim::Relay>(s);
        ts_ = std::make_unique<sim::TestSet>(0x378);
        ts_->set_full_scale({slip::kVoltFullScale, slip::kAmpFullScale});
        ts_->set_device(relay_.get());
        if (!capture.empty()) ts_->set_capture(capture);
        ts_->set_sample_hook([this](const sim::AnalogSample& smp) {
            if (on_sample) on_sample(smp);
            // The ticks of the output (not the zero codes of a reset).
            if (ts_->state() == sim::TestSet::State::Idle || _isendda != 0) return;
            played.push_back({smp.t, slip::vfrq});
        });
        handle_ = ts_->attach(machine_->bus());
    }

    sim::Relay& relay() { return *relay_; }
    sim::TestSet& test_set() { return *ts_; }

    std::vector<PlayedCycle> played;
    // Further observer of every output sample (after the relay has seen it).
    std::function<void(const sim::AnalogSample&)> on_sample;

private:
    std::unique_ptr<sim::Relay> relay_;
    std::unique_ptr<sim::TestSet> ts_;
    platform::PortHandle handle_;
};

} // namespace sliptest
