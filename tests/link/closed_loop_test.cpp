// Whole runs against the simulated test set and relay, in virtual time:
// linput, lbegin, pre-fault output, lsent, result block and files.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "scratch.h"
#include "link/output_interrupt.h"
#include "link/run_state.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"
#include "tests/link/closed_loop_rig.h"

namespace {

namespace fs = std::filesystem;

class ClosedLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is reset before every test so that each run starts from the same global value.
        kr_in = 1;
    }

    // Runs one test; returns the test set's anomaly count.
    template <class C>
    unsigned run(const typename C::test_para& p, int mode, sim::RelaySettings s = {},
                 double prefault = 0.2, bool esc = false)
    {
        // The rig lives only for this call. Its destructor clears seq::tdta and seq::pdta before
        // the caller inspects results, so the checks use tt and other state that survives the rig.
        linktest::ClosedLoopRig rig(s);
        C::s1_para = p;
        seq::mode1 = static_cast<std::uint8_t>(mode);
        EXPECT_EQ(C::linput(), synthesis::LINPUT_OK);
        C::lbegin();
        // The pre-fault output runs for prefault seconds of virtual time: 0.2 gives 200 ms. An Esc
        // key (0x011B) is queued before lsent when asked for.
        delay(static_cast<unsigned>(prefault * 1000));
        if (esc) platform::push_key(0x011B);
        EXPECT_EQ(C::lsent(), synthesis::RUN_OK) << C::files_error;
        // seq::j is where the run stopped. A full run reaches 25000.
        ended_at_ = seq::j;
        // lsent must have removed the output interrupt before it returns.
        EXPECT_FALSE(lpt::installed());
        if (rig.ts.anomalies() != 0) ADD_FAILURE() << rig.ts.last_anomaly();
        return rig.ts.anomalies();
    }

    template <class C>
    static typename C::test_para k1(int phase, int bityj)
    {
        typename C::test_para p{};
        p.fsort = 3;
        p.fphas = static_cast<std::int16_t>(phase);
        p.ii1 = 5;
        p.x1 = 2;
        p.r1 = 0.5;
        p.gu0 = 0;
        p.bityj = static_cast<std::int16_t>(bityj);
        p.x0 = 0.67;   // Kx, as the relay's KX
        p.r0 = 0.67;   // Kr
        return p;
    }

    std::uint32_t ended_at_ = 0;
    ScratchCwd scratch_{"loop"};
};

// In tt, entries 0-2 are the first trip of phases A, B and C. Entries 3-5 hold the one reclose
// time, and 6-8 the second trips.
template <class C>
void expect_transient_single_pole_reclose(const double* tt)
{
    // Phase B trips after about one cycle (measuring) plus the contact delay,
    // the 5 ms contact allowance taken off.
    EXPECT_GT(tt[1], 0.015);
    EXPECT_LT(tt[1], 0.045);
    EXPECT_EQ(tt[0], 0.0);
    EXPECT_EQ(tt[2], 0.0);
    // Reclose TCH after the breaker opened (40 ms breaker time, then the
    // next current zero, within half a cycle).
    EXPECT_GT(tt[4], tt[1] + 0.04 + 0.8 - 0.005);
    // With tt[1] = 0.03, the reclose must fall between 0.865 and 0.90 s.
    EXPECT_LT(tt[4], tt[1] + 0.04 + 0.8 + 0.03);
    EXPECT_EQ(tt[3], tt[4]);
    EXPECT_EQ(tt[5], tt[4]);
    for (int n = 6; n < 9; ++n) EXPECT_EQ(tt[n], 0.0) << "no second trip";
}

TEST_F(ClosedLoop, TransientSingleLineFaultTripsOnePhaseAndRecloses)
{
    EXPECT_EQ(run<wt::calc>(k1<wt::calc>(2, 0), 0), 0u);
    expect_transient_single_pole_reclose<wt::calc>(wt::calc::tt);
    EXPECT_EQ(ended_at_, 25000u) << "the run goes on to 10 s";
    // After the reclose all phases are back at the pre-fault table.
    EXPECT_EQ(seq::bitadd.get(), 0);
}

TEST_F(ClosedLoop, AdvsimTransientSingleLineFaultUnderLoad)
{
    auto p = k1<adv::calc>(2, 0);
    p.il = 1.0;
    p.gl = 20;
    EXPECT_EQ(run<adv::calc>(p, 0), 0u);
    expect_transient_single_pole_reclose<adv::calc>(adv::calc::tt);
}

TEST_F(ClosedLoop, PermanentFaultTripsAgainThreePoleAfterTheReclose)
{
    // bityj 1 makes the fault permanent. After the reclose, every phase must trip again within 0.1
    // s.
    EXPECT_EQ(run<wt::calc>(k1<wt::calc>(2, 1), 0), 0u);
    const double* tt = wt::calc::tt;
    ASSERT_GT(tt[4], 0.8);
    for (int n = 6; n < 9; ++n) {
        EXPECT_GT(tt[n], tt[4]) << "second trip of phase " << n - 6;
        EXPECT_LT(tt[n], tt[4] + 0.1);
    }
}

TEST_F(ClosedLoop, ThreePhaseFaultWithoutRecloseRunsToTheEnd)
{
    sim::RelaySettings s;
    s.reclose = false;
    wt::test_para p{};
    // fsort 1 is the three-phase fault. With reclose switched off, all three phases trip and tt[4]
    // stays zero.
    p.fsort = 1;
    p.ii1 = 5;
    p.x1 = 2;
    p.r1 = 0.5;
    p.x0 = 0.67;
    p.r0 = 0.67;
    EXPECT_EQ(run<wt::calc>(p, 0, s), 0u);
    const double* tt = wt::calc::tt;
    for (int ph = 0; ph < 3; ++ph) EXPECT_GT(tt[ph], 0.0);
    EXPECT_EQ(tt[4], 0.0);
    EXPECT_EQ(ended_at_, 25000u);
}

TEST_F(ClosedLoop, EscEndsTheRunWithWhatWasCaptured)
{
    EXPECT_EQ(run<wt::calc>(k1<wt::calc>(2, 0), 0, {}, 0.2, true), 0u);
    // With Esc after 0.2 s of pre-fault output, the run stops almost at once and captures no
    // contact times.
    EXPECT_LT(ended_at_, 100u);
    for (int n = 0; n < 9; ++n) EXPECT_EQ(wt::calc::tt[n], 0.0);
}

TEST_F(ClosedLoop, ConversionIntoThreePhaseFaultCompletesCleanly)
{
    auto p = k1<wt::calc>(1, 0);
    p.bzh = 1;
    p.detim = 300;   // after the first phase has opened
    p.detyp = 4;
    EXPECT_EQ(run<wt::calc>(p, 0), 0u);
    EXPECT_GT(wt::calc::tt[0], 0.0) << "the K1 phase trips first";
}

TEST_F(ClosedLoop, ConversionBeforeAnyTripPlaysTheConvertedFault)
{
    auto p = k1<wt::calc>(1, 0);
    p.bzh = 1;
    p.detim = 10;    // before the relay can measure
    p.detyp = 1;
    p.bzz = 1;       // A-B to ground
    EXPECT_EQ(run<wt::calc>(p, 0), 0u);
    EXPECT_GT(wt::calc::tt[0], 0.0);
    EXPECT_GT(wt::calc::tt[1], 0.0);
}

TEST_F(ClosedLoop, WaveformFilesHaveTheirLineCountsAndFormats)
{
    ASSERT_EQ(run<wt::calc>(k1<wt::calc>(2, 0), 0), 0u);
    std::ifstream m("m.dat", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(m)), std::istreambuf_iterator<char>());
    int lines = 0;
    for (std::size_t p = 0; (p = all.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    // Each line of m.dat ends in CRLF; the file must have 1300 of them.
    EXPECT_EQ(lines, 1300);
    double v[6];
    ASSERT_EQ(std::sscanf(all.c_str(), "%le %le %le %le %le %le", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    // "%e" writes a digit, a point and six decimals before the 'e', which puts the 'e' at index 8
    // in the first field.
    EXPECT_EQ(all.substr(0, all.find(' ')).find('e'), 8u) << "%e: d.dddddde+dd";
    EXPECT_NEAR(v[3], 0.0, 1e-9) << "no current before the fault";

    std::ifstream z("zzt.dat", std::ios::binary);
    std::string zz((std::istreambuf_iterator<char>(z)), std::istreambuf_iterator<char>());
    char expected[200];
    const double* tt = wt::calc::tt;
    // zzt.dat holds one phase per line, in the order first trip, reclose, second trip. A fixed
    // last line follows, and all lines end in CRLF.
    std::snprintf(expected, sizeof expected, "%f %f %f\r\n%f %f %f\r\n%f %f %f\r\n0.000800\r\n",
                  tt[0], tt[3], tt[6], tt[1], tt[4], tt[7], tt[2], tt[5], tt[8]);
    EXPECT_EQ(zz, expected);
}

} // namespace
