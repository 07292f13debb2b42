// The calculation steps of linput: fault type and special phase, impedance
// conversion, the zero guards, the conversion instant and table, refusals.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <unistd.h>
#include <vector>
#include "platform/gb2312.h"
#include "table_probe.h"

namespace {

using namespace synth_test;
using namespace synthesis;

template <class C>
class LinputSteps : public ::testing::Test {};
using Variants = ::testing::Types<wt::calc, adv::calc>;
TYPED_TEST_SUITE(LinputSteps, Variants);

template <class C>
std::vector<std::uint8_t> snapshot()
{
    std::vector<std::uint8_t> s;
    auto add = [&](const auto& block) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&block);
        s.insert(s.end(), p, p + sizeof block);
    };
    add(C::dax); add(C::daxp); add(C::day); add(C::dayp);
    add(C::daz); add(C::dazp); add(C::dahp); add(C::dahp_open);
    return s;
}

TYPED_TEST(LinputSteps, ThreePhaseFaultComputesAsPhaseAWhateverPhaseIsGiven)
{
    using C = TypeParam;
    ASSERT_EQ(compute<C>(block<C>(1, 2, 5, 3, 1, 30)), LINPUT_OK);
    EXPECT_EQ(C::fphas, 1);
    const auto as_b = snapshot<C>();
    ASSERT_EQ(compute<C>(block<C>(1, 1, 5, 3, 1, 30)), LINPUT_OK);
    EXPECT_EQ(snapshot<C>(), as_b);
}

TYPED_TEST(LinputSteps, ConversionFlagIsIgnoredForTypesOtherThanK1)
{
    using C = TypeParam;
    for (int type : {1, 2, 4}) {
        auto p = block<C>(type, 2, 5, 3, 1, 30, 0.5, 0.5, 2);
        ASSERT_EQ(compute<C>(p), LINPUT_OK);
        const auto plain = snapshot<C>();
        p.bzh = 1;
        p.detim = 40;
        p.detyp = 4;
        ASSERT_EQ(compute<C>(p), LINPUT_OK);
        EXPECT_EQ(C::bzh, 0) << "type " << type;
        EXPECT_EQ(snapshot<C>(), plain) << "type " << type;
    }
}

TYPED_TEST(LinputSteps, ConversionTimeGivesInstantInTicksAndTablePosition)
{
    using C = TypeParam;
    struct Case { double ms; double detim; int dten; unsigned ttm; unsigned ittm; };
    const Case cases[] = {
        {15, 16, 1, 80, 40},       // odd milliseconds are raised by one
        {198, 198, 1, 990, 495},   // last instant inside the fault table
        {200, 200, 0, 0, 500},     // taken from the periodic table
        {201, 202, 0, 10, 505},
        {1000, 1000, 0, 0, 2500},
    };
    for (const auto& c : cases) {
        auto p = block<C>(3, 1, 5, 3, 1, 0, 0.5, 0.5);
        p.bzh = 1;
        p.detim = c.ms;
        p.detyp = 4;
        ASSERT_EQ(compute<C>(p), LINPUT_OK) << c.ms;
        EXPECT_EQ(double(C::detim), c.detim) << c.ms;
        EXPECT_EQ(C::dten, c.dten) << c.ms;
        EXPECT_EQ(C::ttm, c.ttm) << c.ms;
        EXPECT_EQ(std::uint32_t(seq::ittm), c.ittm) << c.ms;
    }
}

// The block's pair number means, per faulted phase: A 1 = A-B, 2 = C-A;
// B 1 = A-B, 2 = B-C; C 1 = B-C, 2 = C-A.
TYPED_TEST(LinputSteps, ConversionTableNamesSoundAndSecondFaultedPhase)
{
    using C = TypeParam;
    struct Case { int fphas, bzz; int dfphas, sfphas, dcq; bool gc3_negated; };
    const Case cases[] = {
        {1, 1, 3, 2, 1, true},  {1, 2, 2, 3, 0, false},
        {2, 1, 3, 1, 0, false}, {2, 2, 1, 3, 1, true},
        {3, 1, 1, 2, 0, false}, {3, 2, 2, 1, 1, true},
    };
    for (const auto& c : cases) {
        // At 40 ms (two whole cycles) the K1 phase's voltage is back at its
        // initial angle of 30°.
        auto p = block<C>(3, c.fphas, 5, 3, 1, 30, 0.5, 0.5);
        p.bzh = 1;
        p.detim = 40;
        p.detyp = 1;
        p.bzz = static_cast<std::int16_t>(c.bzz);
        ASSERT_EQ(compute<C>(p), LINPUT_OK);
        const auto where = ::testing::Message() << "phase " << c.fphas << " pair " << c.bzz;
        EXPECT_EQ(C::dfphas, c.dfphas) << where;
        EXPECT_EQ(C::sfphas, c.sfphas) << where;
        EXPECT_EQ(C::dcq, c.dcq) << where;
        EXPECT_EQ(C::fphas, c.fphas) << "special phase restored, " << where;
        // dtgc2/dtgc3 end as the K1 phase's angle at the instant ± 2π/3.
        const double at_instant = 30 * kPi / 180;
        const double d2 = double(C::dtgc2) - at_instant;
        const double d3 = double(C::dtgc3) - at_instant;
        EXPECT_NEAR(d2, c.gc3_negated ? kPi23 : -kPi23, 1e-5) << where;
        EXPECT_NEAR(d3, c.gc3_negated ? -kPi23 : kPi23, 1e-5) << where;
    }
}

TYPED_TEST(LinputSteps, ImpedancesFromCompensationFactorsAndPolarForm)
{
    using C = TypeParam;
    // XR: X0 = (3Kx + 1)·X1, R0 = (3Kr + 1)·R1.
    ASSERT_EQ(compute<C>(block<C>(3, 1, 5, 4, 2, 0, /*Kx*/ 0.5, /*Kr*/ 1.0)), LINPUT_OK);
    EXPECT_NEAR(C::x0, 10.0, 1e-5);
    EXPECT_NEAR(C::r0, 8.0, 1e-5);
    // Kx = 0 makes X0 equal X1; the guard raises it by 0.001.
    ASSERT_EQ(compute<C>(block<C>(3, 1, 5, 4, 2, 0, 0, 1.0)), LINPUT_OK);
    EXPECT_NEAR(C::x0, 4.001, 1e-5);
    // ZΦ: |Z| and angle, K0, breaker time 40 ms = 100 ticks.
    ASSERT_EQ(compute<C>(block<C>(3, 1, 5, 10, 30, 0, /*K0*/ 1.0, /*ms*/ 40), 1), LINPUT_OK);
    EXPECT_EQ(std::uint16_t(seq::reclose_tm), 100);
    EXPECT_NEAR(C::x1, 5.0, 1e-4);
    EXPECT_NEAR(C::r1, 8.660254, 1e-4);
    EXPECT_NEAR(C::x0, 20.0, 1e-4);
    EXPECT_NEAR(C::r0, 34.641016, 1e-3);
}

TYPED_TEST(LinputSteps, ZeroGuardsMoveImpedancesOffZero)
{
    using C = TypeParam;
    struct Case { double x1, r1, x0, r0; double ex1, er1, ex0, er0; bool conversion; };
    const Case cases[] = {
        // xr0: values within ±0.001 move away from zero, then X0 > X1, R0 > R1.
        {0.0, 0.0, 0.0, 0.0, 0.001, 0.001, 0.002, 0.002, false},
        {-0.0005, 2, 5, 1, -0.0015, 2, 5, 1.001, false},
        {3, 1, 3, 5, 3, 1, 3.001, 5, false},
        // xr1 raises X0/R0 only when equal.
        {3, 1, 2, 1, 3, 1, 2, 1.001, true},
        {3, 1, 3, 0.5, 3, 1, 3.001, 0.5, true},
    };
    for (const auto& c : cases) {
        C::x1 = typename C::Real(c.x1); C::r1 = typename C::Real(c.r1);
        C::x0 = typename C::Real(c.x0); C::r0 = typename C::Real(c.r0);
        C::bityj = 2;
        c.conversion ? C::xr1() : C::xr0();
        EXPECT_NEAR(C::x1, c.ex1, 1e-6);
        EXPECT_NEAR(C::r1, c.er1, 1e-6);
        EXPECT_NEAR(C::x0, c.ex0, 1e-6);
        EXPECT_NEAR(C::r0, c.er0, 1e-6);
        EXPECT_EQ(C::bityj, 0) << "nature 2 is taken as transient";
    }
}

TYPED_TEST(LinputSteps, Xr1SwapsThePairNumberForPhasesBAndC)
{
    using C = TypeParam;
    struct Case { int fphas, bzz, expected; };
    const Case cases[] = {{1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 1}, {3, 1, 2}, {3, 5, 1}};
    for (const auto& c : cases) {
        C::fsort = 3;
        C::fphas = static_cast<std::uint8_t>(c.fphas);
        C::bzz = static_cast<std::uint8_t>(c.bzz);
        C::x1 = 1; C::r1 = 1; C::x0 = 2; C::r0 = 2;
        C::xr1();
        EXPECT_EQ(C::bzz, c.expected) << c.fphas << "/" << c.bzz;
    }
}

TYPED_TEST(LinputSteps, ResidualAboveTwiceTheFaultCurrentIsRefused)
{
    using C = TypeParam;
    // advsim compares with the fault component, the whole current without load.
    const int refused = std::is_same_v<C, adv::calc> ? LINPUT_RESIDUAL_LOADED : LINPUT_RESIDUAL;
    EXPECT_EQ(compute<C>(block<C>(4, 1, 5, 3, 1, 0, 0.5, 0.5, 10.5)), refused);
    EXPECT_DOUBLE_EQ(C::refusal_value, 10.5);
    EXPECT_NEAR(C::refusal_compared, 5.0, 1e-5);
    EXPECT_EQ(compute<C>(block<C>(4, 1, 5, 3, 1, 0, 0.5, 0.5, -10.5)), refused)
        << "the residual's sign does not matter";
    EXPECT_EQ(compute<C>(block<C>(4, 1, 5, 3, 1, 0, 0.5, 0.5, 10.0)), LINPUT_OK)
        << "exactly twice is the limit, both faulted currents in phase";
    EXPECT_EQ(compute<C>(block<C>(4, 1, 5, 3, 1, 0, 0.5, 0.5, 4)), LINPUT_OK);
    // A refusal does not linger into the next test.
    EXPECT_EQ(compute<C>(block<C>(3, 1, 5, 3, 1, 0, 0.5, 0.5)), LINPUT_OK);
}

// Kx = Kr = -0.5 puts 2·Z0 + Z1 at exactly zero: the conversion's residual
// current is undefined, and the test is refused instead of playing it.
TYPED_TEST(LinputSteps, ImpedancesThatLeaveAQuantityUndefinedAreRefused)
{
    using C = TypeParam;
    auto p = block<C>(3, 1, 5, 2, 1, 0, -0.5, -0.5);
    p.bzh = 1;
    p.detim = 40;
    p.detyp = 4;
    EXPECT_EQ(compute<C>(p), LINPUT_UNDEFINED);
}

// Values no form can give (not a number, huge, times beyond the forms'
// ranges) are refused before anything is computed: the tables stay as
// they were and no conversion to float or to a tick count can overflow.
TYPED_TEST(LinputSteps, ValuesTheCalculationCannotTakeAreRefusedBeforeComputing)
{
    using C = TypeParam;
    using P = typename C::test_para;
    const double nan = std::nan("");
    struct Case { const char* what; int mode; void (*set)(P&, double); double v; int expected; };
    const Case cases[] = {
        {"current nan", 0, [](P& p, double v) { p.ii1 = v; }, nan, LINPUT_VALUE},
        {"X infinite", 0, [](P& p, double v) { p.x1 = v; }, INFINITY, LINPUT_VALUE},
        {"angle 1e10", 0, [](P& p, double v) { p.gu0 = v; }, 1e10, LINPUT_VALUE},
        {"residual nan", 0, [](P& p, double v) { p.ii0 = v; }, nan, LINPUT_VALUE},
        {"XR Kr 1e10", 0, [](P& p, double v) { p.r0 = v; }, 1e10, LINPUT_VALUE},
        {"ZF breaker time 1e10", 1, [](P& p, double v) { p.r0 = v; }, 1e10, LINPUT_VALUE},
        {"ZF breaker time 2000 ms", 1, [](P& p, double v) { p.r0 = v; }, 2000, LINPUT_BREAKER_TIME},
        {"ZF breaker time -1 ms", 1, [](P& p, double v) { p.r0 = v; }, -1, LINPUT_BREAKER_TIME},
        {"ZF breaker time 1000 ms", 1, [](P& p, double v) { p.r0 = v; }, 1000, LINPUT_OK},
        {"conversion time nan", 0, [](P& p, double v) { p.bzh = 1; p.detim = v; }, nan, LINPUT_VALUE},
        {"conversion time 6000 ms", 0, [](P& p, double v) { p.bzh = 1; p.detim = v; }, 6000, LINPUT_CONVERSION_TIME},
        {"conversion time -2 ms", 0, [](P& p, double v) { p.bzh = 1; p.detim = v; }, -2, LINPUT_CONVERSION_TIME},
        {"conversion time 5000 ms", 0, [](P& p, double v) { p.bzh = 1; p.detim = v; }, 5000, LINPUT_OK},
        {"no conversion: time unused", 0, [](P& p, double v) { p.detim = v; }, 6000, LINPUT_OK},
    };
    for (const auto& c : cases) {
        std::memset(C::dax, 0x5A, sizeof C::dax);
        auto p = block<C>(3, 1, 5, 3, 1, 0, 0.5, 0.5);
        p.detyp = 4;
        c.set(p, c.v);
        EXPECT_EQ(compute<C>(p, c.mode), c.expected) << c.what;
        if (c.expected != LINPUT_OK) {
            EXPECT_EQ(C::dax[0][0], 0x5A) << c.what << ": nothing computed";
            EXPECT_FALSE(synthesis::refusal_text(c.expected, C::refusal_value).empty()) << c.what;
        }
    }
    if constexpr (requires(P p) { p.il; }) {
        auto p = block<C>(3, 1, 5, 3, 1, 0, 0.5, 0.5);
        p.il = nan;
        EXPECT_EQ(compute<C>(p), LINPUT_VALUE) << "load current nan";
        p.il = 1;
        p.gl = -INFINITY;
        EXPECT_EQ(compute<C>(p), LINPUT_VALUE) << "load angle infinite";
    }
}

// The manual forms write "m.dat" and "zzt.dat" after the run: a working
// directory that can take no file (here one that has been removed, which
// stops root as well) refuses the test before any output.
TYPED_TEST(LinputSteps, ManualTestWhoseFilesCannotBeWrittenIsRefusedBeforeTheRun)
{
    using C = TypeParam;
    const std::filesystem::path back = std::filesystem::current_path();
    const std::filesystem::path gone = ::testing::TempDir() + "faultline-gone-" + std::to_string(::getpid());
    std::filesystem::create_directories(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    for (int mode : {0, 1}) {
        C::s1_para = block<C>(3, 1, 5, 3, 1, 0, 0.5, 0.5);
        seq::mode1 = static_cast<std::uint8_t>(mode);
        EXPECT_EQ(C::linput(), LINPUT_DIRECTORY) << "mode " << mode;
    }
    std::filesystem::current_path(back);
    EXPECT_FALSE(synthesis::refusal_text(LINPUT_DIRECTORY, 0).empty());
}

TYPED_TEST(LinputSteps, UnknownFaultTypeComputesNothing)
{
    using C = TypeParam;
    std::memset(C::dax, 0x5A, sizeof C::dax);
    std::memset(C::dahp, 0x5A, sizeof C::dahp);
    EXPECT_EQ(compute<C>(block<C>(7, 2, 5, 3, 1, 0)), LINPUT_OK);
    EXPECT_EQ(C::dax[0][0], 0x5A);
    EXPECT_EQ(C::dahp[3][10], 0x5A);
}

// advsim's K20 compares the residual current with the fault component left
// once the load is taken out of the entered current, and its message says so
// with both values: a residual below twice the entered current can be refused.
TEST(RefusalText, AdvsimResidualNamesTheFaultComponentItWasComparedWith)
{
    auto p = block<adv::calc>(4, 1, 5, 3, 1, 0, 0.5, 0.5, 9.5);
    p.il = 2;
    p.gl = 30;
    ASSERT_EQ(compute<adv::calc>(p), LINPUT_RESIDUAL_LOADED);
    const double component = adv::calc::refusal_compared;
    EXPECT_GT(component, 0.0);
    EXPECT_LT(2 * component, 9.5);
    char named[16];
    std::snprintf(named, sizeof named, "%.3f", component);
    const std::string t = platform::gb2312_to_utf8(adv::calc::refusal_message());
    EXPECT_NE(t.find("9.500"), std::string::npos) << t;
    EXPECT_NE(t.find(named), std::string::npos) << t;
    EXPECT_NE(t.find("扣除负荷后的故障分量"), std::string::npos) << t;
}

TEST(RefusalText, NamesTheValue)
{
    const std::string t = platform::gb2312_to_utf8(synthesis::refusal_text(LINPUT_RESIDUAL, 12.5, 6));
    EXPECT_NE(t.find("12.500"), std::string::npos);
    EXPECT_NE(t.find("故障电流 6.000"), std::string::npos) << t;
    EXPECT_FALSE(synthesis::refusal_text(LINPUT_LOAD, 3).empty());
    EXPECT_FALSE(synthesis::refusal_text(LINPUT_UNDEFINED, 0).empty());
    EXPECT_TRUE(synthesis::refusal_text(LINPUT_OK, 0).empty());
}

} // namespace
