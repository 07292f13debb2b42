// advsim's fault model: the pre-fault load, the split of the entered fault
// current into load and fault component, the decaying DC component, and
// the agreement with wholetest when there is no load.
#include <gtest/gtest.h>
#include <cmath>
#include "table_probe.h"

namespace {

using namespace synth_test;
using synthesis::LINPUT_OK;
using synthesis::LINPUT_LOAD;
using A = adv::calc;
using W = wt::calc;

adv::test_para loaded(int type, int phase, double i, double x1, double r1, double gu0,
                      double il, double gl, double kx = 0.5, double kr = 0.5, double ii0 = 0)
{
    auto p = block<A>(type, phase, i, x1, r1, gu0, kx, kr, ii0);
    p.il = il;
    p.gl = gl;
    return p;
}

TEST(AdvsimPhysics, PreFaultCurrentsAreTheLoadAtTheLoadAngle)
{
    struct Case { int phase; double il, gl, gu0; };
    const Case cases[] = {{1, 2.0, 30, 0}, {2, 5.0, -20, 45}, {3, 0.5, 80, 200}};
    for (const auto& c : cases) {
        ASSERT_EQ(compute<A>(loaded(3, c.phase, 10, 3, 1, c.gu0, c.il, c.gl)), LINPUT_OK);
        for (int ph = 1; ph <= 3; ++ph) {
            const cplx u = phasor(A::dahp[ph - 1], 0);
            const cplx i = phasor(A::dahp[ph + 2], 3);
            EXPECT_NEAR(std::abs(i), c.il, 3e-3);
            EXPECT_NEAR(wrap_deg(angle_deg(u) - angle_deg(i)), c.gl, 0.1) << "current lags by the load angle";
            EXPECT_NEAR(std::abs(u), 57.78, 0.02);
        }
        // The open-phase table is the healthy voltage with no current.
        for (int s = 0; s < 100; ++s) {
            ASSERT_EQ(word_at(A::dahp_open[3], s), 32768);
            ASSERT_EQ(word_at(A::dahp_open[0], s), word_at(A::dahp[0], s)) << "voltages as before the fault";
        }
    }
}

// Load plus fault component make the entered current, lagging the faulted
// voltage by the loop angle: the relay measures the same loop as without load.
TEST(AdvsimPhysics, SteadyFaultCurrentIsTheEnteredCurrentAtTheLoopAngle)
{
    struct Case { int type; int phase; double il, gl; };
    const Case cases[] = {{3, 1, 2.0, 30}, {3, 2, 4.0, -10}, {1, 1, 2.0, 30}, {1, 1, 3.0, 60}};
    for (const auto& c : cases) {
        const double x1 = 3, r1 = 1, kx = 0.5, kr = 0.5;
        ASSERT_EQ(compute<A>(loaded(c.type, c.phase, 10, x1, r1, 15, c.il, c.gl, kx, kr)), LINPUT_OK);
        const int ph = c.type == 1 ? 1 : c.phase;
        const cplx u = phasor(A::daxp[ph - 1], 0);
        const cplx i = phasor(A::daxp[ph + 2], 3);
        EXPECT_NEAR(std::abs(i), 10.0, 0.02) << "type " << c.type;
        const cplx z1(r1, x1), z0((3 * kr + 1) * r1, (3 * kx + 1) * x1);
        const cplx loop = c.type == 1 ? z1 : (2.0 * z1 + z0) / 3.0;
        EXPECT_NEAR(wrap_deg(angle_deg(u) - angle_deg(i)), angle_deg(loop), 0.1) << "type " << c.type;
    }
}

// The fault component starts at zero: the current at inception continues the
// pre-fault load current without a step.
TEST(AdvsimPhysics, FaultedCurrentsContinueThePreFaultCurrentAtInception)
{
    struct Case { int type; int phase; std::initializer_list<int> currents; };
    const Case cases[] = {{1, 1, {3, 4, 5}}, {3, 2, {4}}, {2, 1, {4, 5}}};
    for (const auto& c : cases) {
        for (double gu0 : {0.0, 60.0, 135.0}) {
            ASSERT_EQ(compute<A>(loaded(c.type, c.phase, 10, 6, 1, gu0, 3.0, 25)), LINPUT_OK);
            for (int t : c.currents)
                EXPECT_NEAR(word_at(A::dax[t], 0), word_at(A::dahp[t], 0), 3)
                    << "type " << c.type << " table " << t << " angle " << gu0;
        }
    }
}

// The offset (fault table minus steady cycle) falls by the same factor from
// each cycle to the next, set by the line's R/X; the exponent advances by
// 2π·x/50 per byte position, so one cycle (x += 100) is exp(-4π·R/X).
TEST(AdvsimPhysics, FaultTableOffsetDecaysWithTheLinesXOverR)
{
    struct Case { double x1, r1; };
    const Case cases[] = {{10.0, 0.5}, {6.0, 0.6}, {4.0, 0.1}};
    for (const auto& c : cases) {
        // 8 A keeps the fully offset current inside the DA range.
        ASSERT_EQ(compute<A>(loaded(1, 1, 8, c.x1, c.r1, 0, 0.0, 0)), LINPUT_OK);
        auto offset_sum = [&](int cycle) {
            double s = 0;
            for (int n = 0; n < 50; ++n)
                s += amps(word_at(A::dax[3], cycle * 50 + n)) - amps(word_at(A::daxp[3], n));
            return s;
        };
        const double expected = std::exp(-4 * synthesis::kPi * c.r1 / c.x1);
        const double s0 = offset_sum(0), s1 = offset_sum(1);
        ASSERT_GT(std::abs(s0), 1.0) << "an offset exists at angle 0";
        EXPECT_NEAR(s1 / s0, expected, 0.01) << c.x1 << "/" << c.r1;
        // Beyond the fault table the periodic cycle takes over without a step.
        EXPECT_NEAR(amps(word_at(A::dax[3], 499)), amps(word_at(A::daxp[3], 49)),
                    8 * std::sqrt(2.0) * std::exp(-4 * synthesis::kPi * c.r1 / c.x1 * 9.98) + 0.01);
    }
}

// Each fault type's offset decays with the X/R of the loop its current
// flows in: the line's for K3 and K2, the ground loop's (2·Z1 + Z0) for K1.
TEST(AdvsimPhysics, FaultTableOffsetDecaysWithTheXOverROfTheFaultLoop)
{
    const double x1 = 6.0, r1 = 0.6, kx = 0.5, kr = 1.0;  // Kx != Kr: the loop differs from the line
    const double x0 = (3 * kx + 1) * x1, r0 = (3 * kr + 1) * r1;
    struct Case { int type; int table; double r, x; };
    const Case cases[] = {
        {1, 3, r1, x1},                       // K3, phase A
        {2, 4, r1, x1},                       // K2 B-C (A sound), phase B
        {3, 3, 2 * r1 + r0, 2 * x1 + x0},     // K1 on A
    };
    for (const auto& c : cases) {
        ASSERT_EQ(compute<A>(loaded(c.type, 1, 8, x1, r1, 0, 0.0, 0, kx, kr)), LINPUT_OK);
        auto offset_sum = [&](int cycle) {
            double sum = 0;
            for (int n = 0; n < 50; ++n)
                sum += amps(word_at(A::dax[c.table], cycle * 50 + n)) - amps(word_at(A::daxp[c.table], n));
            return sum;
        };
        const double s0 = offset_sum(0), s1 = offset_sum(1);
        ASSERT_GT(std::abs(s0), 1.0) << "type " << c.type << ": an offset exists at angle 0";
        EXPECT_NEAR(s1 / s0, std::exp(-4 * synthesis::kPi * c.r / c.x), 0.01) << "type " << c.type;
    }
}

// At the conversion instant the converted fault's currents start from the
// K1 current there (dtii1): a two-phase-to-ground fault carries it on in
// the K1 phase and starts the newly faulted phase at 0; a three-phase
// fault starts from it less its zero-sequence third (2/3 in the K1 phase,
// -1/3 in the two others).
TEST(AdvsimPhysics, ConvertedFaultStartsFromTheK1CurrentAtTheConversionInstant)
{
    struct Case { int fphas, detyp, bzz; double a, b, c; };  // IA, IB, IC at inception, in units of dtii1
    const Case cases[] = {
        {1, 1, 1, 1, 0, 0},              // A-N converts to A-B-N
        {1, 1, 2, 1, 0, 0},              // A-N converts to C-A-N
        {2, 1, 2, 0, 1, 0},              // B-N converts to B-C-N
        {1, 4, 1, 2.0 / 3, -1.0 / 3, -1.0 / 3},
        {3, 4, 1, -1.0 / 3, -1.0 / 3, 2.0 / 3},
    };
    for (const auto& c : cases) {
        auto p = loaded(3, c.fphas, 8, 6, 0.6, 30, 0.0, 0);
        p.bzh = 1;
        p.detim = 12;  // inside the fault table, the K1 current well away from 0
        p.detyp = static_cast<std::int16_t>(c.detyp);
        p.bzz = static_cast<std::int16_t>(c.bzz);
        ASSERT_EQ(compute<A>(p), LINPUT_OK);
        // The K1 current at the instant, as the K1 fault table holds it
        // (12 ms: byte 60, sample 30).
        const double d = amps(word_at(A::dax[3 + c.fphas - 1], 30));
        ASSERT_GT(std::abs(d), 2.0) << "phase " << c.fphas;
        const double expected[3] = {c.a * d, c.b * d, c.c * d};
        for (int ph = 0; ph < 3; ++ph)
            EXPECT_NEAR(amps(word_at(A::day[3 + ph], 0)), expected[ph], 0.01)
                << "phase " << c.fphas << " target " << c.detyp << "/" << c.bzz << ", current " << ph;
    }
}

// With no load the two programs compute the same steady fault.
TEST(AdvsimPhysics, WithoutLoadTheSteadyTablesMatchWholetest)
{
    struct Case { int type, phase; double ii0; };
    const Case cases[] = {{1, 1, 0}, {2, 3, 0}, {3, 2, 0}, {4, 1, 4}};
    for (const auto& c : cases) {
        ASSERT_EQ(compute<W>(block<W>(c.type, c.phase, 8, 3, 1, 25, 0.5, 0.5, c.ii0)), LINPUT_OK);
        ASSERT_EQ(compute<A>(loaded(c.type, c.phase, 8, 3, 1, 25, 0.0, 0, 0.5, 0.5, c.ii0)), LINPUT_OK);
        for (int t = 0; t < 6; ++t)
            for (int s = 0; s < 50; ++s)
                EXPECT_NEAR(word_at(A::daxp[t], s), word_at(W::daxp[t], s), 2)
                    << "type " << c.type << " table " << t << " sample " << s;
    }
}

TEST(AdvsimPhysics, PhaseToPhaseUnderLoadLeavesUfAtTheLoadedValue)
{
    ASSERT_EQ(compute<A>(loaded(2, 1, 8, 3, 1, 0, 2.0, 20)), LINPUT_OK);
    const double v = std::hypot(3.0, 1.0) * 2.0;
    const double th = std::atan2(3.0, 1.0) * 180 / kPiExact;
    const double expected = std::sqrt(v * v + 57.78 * 57.78 - 2 * v * 57.78 * std::cos((th - 20) * kPiExact / 180));
    EXPECT_NEAR(A::uf, expected, 1e-3);
    EXPECT_NEAR(std::abs(phasor(A::daxp[0], 0)), 57.78, 0.02) << "the sound phase uses uf before the call";
    // The next calculation starts from the nominal voltage again.
    ASSERT_EQ(compute<A>(loaded(3, 1, 8, 3, 1, 0, 2.0, 20)), LINPUT_OK);
    EXPECT_FLOAT_EQ(A::uf, 57.78f);
}

// A fault current that equals the load current to within the float
// resolution of their angle leaves no fault component to take an angle
// from; the test is refused rather than computed from an infinite ratio.
TEST(AdvsimPhysics, LoadThatLeavesNoFaultAngleIsRefused)
{
    const double thz = std::atan2(2 * 3.0 + 7.5, 2 * 1.0 + 2.5) * 180 / synthesis::kPi;
    EXPECT_EQ(compute<A>(loaded(3, 1, 5, 3, 1, 0, 5.0, thz + 1e-4)), LINPUT_LOAD);
    EXPECT_EQ(compute<A>(loaded(3, 1, 5, 3, 1, 0, 4.0, thz + 1e-4)), LINPUT_OK);
}

} // namespace
