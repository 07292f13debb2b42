// DA words: splitting a code into its two bytes, clipping to the DA range,
// and the rotation of the frame channels onto UA..IC by the special phase.
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include "synthesis/calc.h"

namespace {

template <class C>
class DaCodes : public ::testing::Test {};
using Variants = ::testing::Types<wt::calc, adv::calc>;
TYPED_TEST_SUITE(DaCodes, Variants);

struct CodeCase {
    double code;
    std::uint8_t high, low;
    const char* why;
};

// Codes in range split as high·256 + low; codes outside 0..65535 are
// clipped to the nearest full scale instead of wrapping.
TYPED_TEST(DaCodes, CodeSplitsIntoHighAndLowByteAndClipsOutOfRange)
{
    using C = TypeParam;
    using Real = typename C::Real;
    const CodeCase cases[] = {
        {32768.0, 0x80, 0x00, "zero"},
        {65535.9, 0xFF, 0xFF, "just below positive full scale"},
        {0.5, 0x00, 0x00, "just above negative full scale"},
        {12345.7, 0x30, 0x39, "ordinary code truncates"},
        {65536.0, 0xFF, 0xFF, "positive overflow clips, not wraps to 0x0000"},
        {70000.0, 0xFF, 0xFF, "far positive overflow clips"},
        {-1.0, 0x00, 0x00, "negative code clips, not two's complement"},
        {-40000.0, 0x00, 0x00, "far negative code clips"},
    };
    for (const auto& c : cases) {
        Real v[6];
        for (auto& e : v) e = Real(c.code);
        C::fc_cov(v);
        for (int ch = 0; ch < 6; ++ch) {
            EXPECT_EQ(C::v0[ch], c.high) << c.why;
            EXPECT_EQ(C::v2[ch], c.low) << c.why;
        }
        EXPECT_EQ(C::v1[0], Real(c.code)) << "v1 keeps the computed value";
    }
}

// Output table that receives each frame channel, per special phase.
TYPED_TEST(DaCodes, RotationPutsTheSpecialPhaseOnItsOwnChannels)
{
    using C = TypeParam;
    using Real = typename C::Real;
    struct Case { int fphas; std::array<int, 6> frame_of_output; };
    const Case cases[] = {
        {1, {0, 1, 2, 3, 4, 5}},
        {2, {2, 0, 1, 5, 3, 4}},  // ch0 (special U) lands in UB, ch3 in IB
        {3, {1, 2, 0, 4, 5, 3}},
    };
    // Frame channel c carries the code 1000·(c+1) + 7: bytes identify it.
    Real v[6];
    for (int c = 0; c < 6; ++c) v[c] = Real(1000 * (c + 1) + 7);
    C::fc_cov(v);
    for (const auto& tc : cases) {
        std::memset(C::dahp, 0, sizeof C::dahp);
        C::fphas = static_cast<std::uint8_t>(tc.fphas);
        C::x = 6;
        C::fc_adh();
        for (int t = 0; t < 6; ++t) {
            const int code = 1000 * (tc.frame_of_output[t] + 1) + 7;
            EXPECT_EQ(C::dahp[t][6], code >> 8) << "fphas " << tc.fphas << " table " << t;
            EXPECT_EQ(C::dahp[t][7], code & 0xFF) << "fphas " << tc.fphas << " table " << t;
            EXPECT_EQ(C::dahp[t][4], 0) << "only offset x is written";
        }
    }
}

TYPED_TEST(DaCodes, InvalidPhaseOrSetStoresNothing)
{
    using C = TypeParam;
    using Real = typename C::Real;
    Real v[6] = {1, 2, 3, 4, 5, 6};
    C::fc_cov(v);
    std::memset(C::dax, 0xAB, sizeof C::dax);
    std::memset(C::daxp, 0xAB, sizeof C::daxp);
    C::x = 0;
    C::fphas = 0;
    C::fc_adf(1);
    C::fphas = 1;
    C::fc_adf(0);
    C::fc_adf(4);
    C::fc_adc(7);
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(C::dax[t][0], 0xAB);
        EXPECT_EQ(C::daxp[t][0], 0xAB);
    }
}

TYPED_TEST(DaCodes, SetNumberSelectsFaultAndPeriodicTables)
{
    using C = TypeParam;
    using Real = typename C::Real;
    Real v[6] = {32768, 32768, 32768, 32768, 32768, 32768};
    C::fc_cov(v);
    C::fphas = 1;
    C::x = 998;
    for (auto* b : {&C::dax, &C::day, &C::daz}) std::memset(*b, 0, sizeof *b);
    C::fc_adf(2);
    EXPECT_EQ(C::day[5][998], 0x80);
    EXPECT_EQ(C::dax[5][998], 0x00);
    EXPECT_EQ(C::daz[5][998], 0x00);
    C::x = 98;
    for (auto* b : {&C::daxp, &C::dayp, &C::dazp}) std::memset(*b, 0, sizeof *b);
    C::fc_adc(3);
    EXPECT_EQ(C::dazp[0][98], 0x80);
    EXPECT_EQ(C::dayp[0][98], 0x00);
    // The named tables are the rows of the blocks.
    EXPECT_EQ(&C::dazp5[0], &C::dazp[5][0]);
    EXPECT_EQ(&C::dahp31[0], &C::dahp_open[3][0]);
}

} // namespace
