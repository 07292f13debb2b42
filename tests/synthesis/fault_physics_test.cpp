// Independent check of wholetest's fault model: the phasors recovered from
// the tables by a one-cycle Fourier sum must be what symmetrical components
// say the relay sees for each fault type.
#include <gtest/gtest.h>
#include <cmath>
#include "table_probe.h"

namespace {

using namespace synth_test;
using synthesis::LINPUT_OK;
using C = wt::calc;

constexpr double kNominal = 57.78;

// Channel index of a phase (1..3): voltage, current.
int uch(int phase) { return phase - 1; }
int ich(int phase) { return phase + 2; }
// Phase lagging/leading `phase` by 120°.
int lag(int phase) { return phase % 3 + 1; }
int lead(int phase) { return (phase + 1) % 3 + 1; }

// Relative agreement of two complex values, the tolerance covering the
// 16-bit code step.
void expect_close(cplx got, cplx want, double rel, const char* what)
{
    EXPECT_LE(std::abs(got - want), rel * std::abs(want) + 2e-3)
        << what << ": got " << got << " want " << want;
}

struct Line { double x1, r1, kx, kr; };
const Line kLines[] = {
    {3.0, 1.0, 0.5, 0.5},
    {8.0, 0.8, 0.67, 0.67},
    {1.5, 2.0, 1.2, 0.3},     // resistive line, large Kx
    {-2.0, 1.0, 0.5, 0.5},    // reverse (negative reactance) fault
};

cplx z1_of(const Line& l) { return cplx(l.r1, l.x1); }
cplx z0_of(const Line& l) { return cplx((3 * l.kr + 1) * l.r1, (3 * l.kx + 1) * l.x1); }

TEST(FaultPhysics, PhaseToPhaseLoopImpedanceEqualsZ1AndSoundPhaseStaysNominal)
{
    for (const Line& line : kLines) {
        for (int sound = 1; sound <= 3; ++sound) {
            ASSERT_EQ(compute<C>(block<C>(2, sound, 6, line.x1, line.r1, 20, line.kx, line.kr)), LINPUT_OK);
            const int b = lag(sound), c = lead(sound);
            const cplx ub = phasor(C::daxp[uch(b)], 0), uc = phasor(C::daxp[uch(c)], 0);
            const cplx ib = phasor(C::daxp[ich(b)], 3), ic = phasor(C::daxp[ich(c)], 3);
            expect_close((ub - uc) / (ib - ic), z1_of(line), 2e-3, "loop impedance");
            expect_close(ib, -ic, 1e-3, "faulted currents opposite");
            EXPECT_NEAR(std::abs(ib), 6.0, 6e-3);
            EXPECT_NEAR(std::abs(phasor(C::daxp[uch(sound)], 0)), kNominal, 0.02);
            EXPECT_NEAR(std::abs(phasor(C::daxp[ich(sound)], 3)), 0.0, 2e-3);
            // The sound phase leads the loop voltage by 90° at a K2 of a bolted line.
            EXPECT_NEAR(angle_deg(phasor(C::daxp[uch(sound)], 0)), 20.0, 0.05);
        }
    }
}

TEST(FaultPhysics, SingleLineToGroundVoltageIsCurrentTimesTwoZ1PlusZ0OverThree)
{
    for (const Line& line : kLines) {
        for (int ph = 1; ph <= 3; ++ph) {
            ASSERT_EQ(compute<C>(block<C>(3, ph, 5, line.x1, line.r1, -40, line.kx, line.kr)), LINPUT_OK);
            const cplx ua = phasor(C::daxp[uch(ph)], 0);
            const cplx ia = phasor(C::daxp[ich(ph)], 3);
            expect_close(ua, ia * (2.0 * z1_of(line) + z0_of(line)) / 3.0, 2e-3, "faulted voltage");
            EXPECT_NEAR(std::abs(ia), 5.0, 5e-3);
            // Ground loop: U = Z1·(I + K·3I0), K = (Z0 - Z1)/(3·Z1), 3I0 = I.
            const cplx kk = (z0_of(line) - z1_of(line)) / (3.0 * z1_of(line));
            expect_close(ua / (ia + kk * ia), z1_of(line), 3e-3, "ground loop impedance");
            for (int s : {lag(ph), lead(ph)}) {
                EXPECT_NEAR(std::abs(phasor(C::daxp[uch(s)], 0)), kNominal, 0.02);
                EXPECT_NEAR(std::abs(phasor(C::daxp[ich(s)], 3)), 0.0, 2e-3);
            }
            // Sound phases keep their place in the nominal three-phase set.
            EXPECT_NEAR(wrap_deg(angle_deg(phasor(C::daxp[uch(lag(ph))], 0)) - (-40 - 120)), 0, 0.05);
        }
    }
}

TEST(FaultPhysics, ThreePhaseCurrentsAreBalancedAndLagTheirVoltagesByTheLineAngle)
{
    for (const Line& line : kLines) {
        ASSERT_EQ(compute<C>(block<C>(1, 3, 7, line.x1, line.r1, 75, line.kx, line.kr)), LINPUT_OK);
        for (int ph = 1; ph <= 3; ++ph) {
            const cplx u = phasor(C::daxp[uch(ph)], 0);
            const cplx i = phasor(C::daxp[ich(ph)], 3);
            expect_close(u / i, z1_of(line), 2e-3, "phase impedance");
            EXPECT_NEAR(std::abs(i), 7.0, 7e-3);
            const cplx next = phasor(C::daxp[ich(lag(ph))], 3);
            expect_close(next, i * std::polar(1.0, -2 * kPiExact / 3), 2e-3, "balanced set");
        }
        EXPECT_NEAR(angle_deg(phasor(C::daxp[uch(1)], 0)), 75.0, 0.05) << "K3 is computed on phase A";
    }
}

TEST(FaultPhysics, TwoPhaseToGroundGroundLoopsSeeZ1AndResidualIsTheGivenCurrent)
{
    for (const Line& line : kLines) {
        for (int sound = 1; sound <= 3; ++sound) {
            ASSERT_EQ(compute<C>(block<C>(4, sound, 8, line.x1, line.r1, 10, line.kx, line.kr, 5)), LINPUT_OK);
            const cplx kk = (z0_of(line) - z1_of(line)) / (3.0 * z1_of(line));
            const int b = lag(sound), c = lead(sound);
            const cplx ib = phasor(C::daxp[ich(b)], 3), ic = phasor(C::daxp[ich(c)], 3);
            const cplx i3i0 = ib + ic;
            EXPECT_NEAR(std::abs(i3i0), 5.0, 8e-3) << "residual current";
            EXPECT_NEAR(std::abs(ib), 8.0, 8e-3);
            EXPECT_NEAR(std::abs(ic), 8.0, 8e-3);
            for (int ph : {b, c}) {
                const cplx u = phasor(C::daxp[uch(ph)], 0);
                const cplx i = phasor(C::daxp[ich(ph)], 3);
                expect_close(u / (i + kk * i3i0), z1_of(line), 3e-3, "ground loop impedance");
            }
            expect_close((phasor(C::daxp[uch(b)], 0) - phasor(C::daxp[uch(c)], 0)) / (ib - ic),
                         z1_of(line), 3e-3, "phase-to-phase loop");
            EXPECT_NEAR(std::abs(phasor(C::daxp[uch(sound)], 0)), kNominal, 0.02);
        }
    }
}

TEST(FaultPhysics, PreFaultIsNominalThreePhaseAtTheInitialAngleWithNoCurrent)
{
    for (int ph = 1; ph <= 3; ++ph) {
        ASSERT_EQ(compute<C>(block<C>(3, ph, 5, 3, 1, 33)), LINPUT_OK);
        const cplx u = phasor(C::dahp[uch(ph)], 0);
        EXPECT_NEAR(std::abs(u), kNominal, 0.02);
        EXPECT_NEAR(angle_deg(u), 33.0, 0.05);
        expect_close(phasor(C::dahp[uch(lag(ph))], 0), u * std::polar(1.0, -2 * kPiExact / 3), 1e-3, "lagging");
        for (int s = 0; s < 100; ++s)
            EXPECT_EQ(word_at(C::dahp[ich(ph)], s), 32768);
        // Both cycles of the pre-fault table are the same cycle.
        for (int t = 0; t < 6; ++t)
            for (int s = 0; s < 50; ++s)
                ASSERT_EQ(word_at(C::dahp[t], s), word_at(C::dahp[t], s + 50));
    }
}

// The fault table starts at the initial angle of the special phase's voltage
// and, in wholetest, is the periodic cycle played ten times.
TEST(FaultPhysics, FaultTableRepeatsItsFirstCycleExactlyForEveryType)
{
    struct Case { int type, phase; double ii0; };
    const Case cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 1, 3}};
    for (const auto& c : cases) {
        ASSERT_EQ(compute<C>(block<C>(c.type, c.phase, 9, 4, 1.5, 47, 0.4, 0.6, c.ii0)), LINPUT_OK);
        for (int t = 0; t < 6; ++t) {
            for (int s = 0; s < 500; ++s)
                ASSERT_EQ(word_at(C::dax[t], s), word_at(C::daxp[t], s % 50))
                    << "type " << c.type << " table " << t << " sample " << s;
        }
        const int special = c.type == 1 ? 1 : c.phase;
        const double u0 = volts(word_at(C::dax[uch(special)], 0));
        const double peak = std::abs(phasor(C::dax[uch(special)], 0)) * std::sqrt(2.0);
        EXPECT_NEAR(u0, peak * std::sin(47 * kPiExact / 180), 0.01) << "type " << c.type;
    }
}

TEST(FaultPhysics, ConversionSetsHoldTheInitialConvertedAndRemainingFaults)
{
    const Line line{3.0, 1.0, 0.5, 0.5};
    // K1 on A converting into A-B to ground at 40 ms (two cycles: angle 0 again).
    auto p = block<C>(3, 1, 5, line.x1, line.r1, 0, line.kx, line.kr);
    p.bzh = 1;
    p.detim = 40;
    p.detyp = 1;
    p.bzz = 1;
    ASSERT_EQ(compute<C>(p), LINPUT_OK);
    const cplx z1 = z1_of(line), z0 = z0_of(line);
    // X: the K1 on A.
    expect_close(phasor(C::daxp[0], 0), phasor(C::daxp[3], 3) * (2.0 * z1 + z0) / 3.0, 2e-3, "X is the K1");
    // Y: A-B to ground, C sound; the same source behind it.
    const cplx ia = phasor(C::dayp[3], 3), ib = phasor(C::dayp[4], 3);
    EXPECT_NEAR(std::abs(phasor(C::dayp[5], 3)), 0.0, 2e-3) << "C is the sound phase";
    expect_close((phasor(C::dayp[0], 0) - phasor(C::dayp[1], 0)) / (ia - ib), z1, 3e-3, "Y loop");
    const cplx kk = (z0 - z1) / (3.0 * z1);
    for (int ph : {0, 1}) {
        const cplx u = phasor(C::dayp[ph], 0), i = phasor(C::dayp[3 + ph], 3);
        expect_close(u / (i + kk * (ia + ib)), z1, 3e-3, "Y ground loop");
    }
    // Z: K1 on B (the second faulted phase) at the K1 current.
    expect_close(phasor(C::dazp[1], 0), phasor(C::dazp[4], 3) * (2.0 * z1 + z0) / 3.0, 2e-3, "Z is the K1 on B");
    EXPECT_NEAR(std::abs(phasor(C::dazp[4], 3)), 5.0, 5e-3);
    EXPECT_NEAR(std::abs(phasor(C::dazp[3], 3)), 0.0, 2e-3);

    // Three-phase target: Y a balanced K3, Z a K20 with A as the sound phase.
    // The K3 is driven by the same source as the K1: its current is the K1
    // current times |2·Z1 + Z0| / |3·Z1|.
    p.detyp = 4;
    ASSERT_EQ(compute<C>(p), LINPUT_OK);
    const double k3_current = 5.0 * std::abs(2.0 * z1 + z0) / std::abs(3.0 * z1);
    for (int ph = 1; ph <= 3; ++ph)
        EXPECT_NEAR(std::abs(phasor(C::dayp[ich(ph)], 3)), k3_current, 5e-3) << "phase " << ph;
    for (int ph = 1; ph <= 3; ++ph)
        expect_close(phasor(C::dayp[uch(ph)], 0) / phasor(C::dayp[ich(ph)], 3), z1, 2e-3, "Y is a K3");
    EXPECT_NEAR(std::abs(phasor(C::dazp[3], 3)), 0.0, 2e-3) << "A is sound in Z";
    EXPECT_NEAR(std::abs(phasor(C::dazp[0], 0)), kNominal, 0.02);
}

} // namespace
