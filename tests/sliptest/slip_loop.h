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

// A falling test of 57.735 V and 5 A at df/dt with the given start value
// and bounce time.
inline frqpara falling(float datfrq, float startfrq, float doutime = 0.004f)
{
    frqpara p;
    p.uua = 57.735f;
    p.direc = 0;
    p.datfrq = datfrq;
    p.iia = 5.0f;
    p.doutime = doutime;
    p.startfrq = startfrq;
    return p;
}

// The rows of an ASCII COMTRADE record: time (s) and the UA code, and
// whether any trip contact was closed.
struct CaptureRow {
    double t;
    int ua;
    bool trip;
};

inline std::vector<CaptureRow> read_capture(const std::string& dat)
{
    std::vector<CaptureRow> rows;
    std::ifstream in(dat);
    std::string line;
    while (std::getline(in, line)) {
        long n = 0, us = 0;
        int w[6] = {}, d[4] = {};
        if (std::sscanf(line.c_str(), "%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &n, &us, &w[0], &w[1], &w[2], &w[3],
                        &w[4], &w[5], &d[0], &d[1], &d[2], &d[3]) != 12)
            continue;
        rows.push_back({us * 1e-6, w[0], d[0] != 0 || d[1] != 0 || d[2] != 0});
    }
    return rows;
}

// Times of the rising zero crossings of UA, interpolated between samples.
inline std::vector<double> rising_crossings(const std::vector<CaptureRow>& rows)
{
    std::vector<double> c;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double a = rows[i - 1].ua, b = rows[i].ua;
        if (a < 0 && b >= 0) c.push_back(rows[i - 1].t + (rows[i].t - rows[i - 1].t) * (-a) / (b - a));
    }
    return c;
}

} // namespace sliptest
