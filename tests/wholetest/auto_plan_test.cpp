// The automatic test's decisions: fault reactance per zone and point, the
// resistance from the impedance angle, the judgement of a trip time; and
// the remembered-values file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "wholetest/auto_plan.h"
#include "wholetest/auto_prev.h"

namespace {

using namespace autotest;

const zone_settings kZones{{4, 6, 9}, {0, 0.5, 1}};

TEST(AutoPlan, FaultReactanceOfEachZoneAndPoint)
{
    const double points[3] = {50, 90, 110};
    // Point I of zones II and III: PII % of the zone before plus PI % of this.
    const double want[3][3] = {{2.0, 3.6, 4.4}, {6.6, 5.4, 6.6}, {9.9, 8.1, 9.9}};
    for (int z = 0; z < 3; ++z)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(fault_reactance(kZones, z, k, points), want[z][k], 1e-12) << z << k;
}

TEST(AutoPlan, ResistanceFollowsTheImpedanceAngle)
{
    EXPECT_NEAR(fault_resistance(2, 90), 0, 1e-7);
    EXPECT_NEAR(fault_resistance(2, 45), 2, 1e-7);
    EXPECT_NEAR(fault_resistance(2, 80), 2 * 0.17632698, 1e-6);
    for (double whole_turn : {0.0, 360.0, 720.0, -360.0, 360.7}) EXPECT_EQ(fault_resistance(2, whole_turn), 0.0) << whole_turn;
}

TEST(AutoPlan, JudgementAgainstTheZoneTimes)
{
    struct Case { int z, k; double t; verdict v; };
    const Case cases[] = {
        {0, 0, 0.03, verdict::passed},  {0, 0, 0.6, verdict::failed},   {0, 1, 0.0, verdict::not_operated},
        {0, 0, 0.5, verdict::failed},   // TX2 itself belongs to zone II
        {0, 2, 0.6, verdict::passed},   // beyond zone I: any trip passes
        {1, 1, 0.52, verdict::passed},  {1, 1, 0.49, verdict::failed},  {1, 0, 1.02, verdict::failed},
        {1, 2, 0.01, verdict::passed},  {1, 2, 0.0, verdict::not_operated},
        {2, 1, 1.0, verdict::passed},   {2, 1, 0.99, verdict::failed},  {2, 2, 3.0, verdict::passed},
        {2, 2, 0.0, verdict::not_operated},
    };
    for (const Case& c : cases) EXPECT_EQ(judge(kZones, c.z, c.k, c.t), c.v) << c.z << c.k << " t=" << c.t;
}

TEST(AutoPrev, FileRoundTripsAndDamageReadsAsZero)
{
    double dzh[kSettings];
    for (int i = 0; i < kSettings; ++i) dzh[i] = i * 1.5;
    auto_paras p{5, 80, -30, 1, 1.5, {50, 90, 110}};
    const std::string bytes = encode_prev(dzh, p);
    ASSERT_EQ(bytes.size(), 178u);

    double back[kSettings] = {};
    ASSERT_TRUE(decode_settings(bytes, back));
    for (int i = 0; i < kSettings; ++i) EXPECT_EQ(back[i], dzh[i]);
    const auto_paras q = decode_paras(bytes);
    EXPECT_EQ(std::memcmp(&q, &p, sizeof p), 0);

    // A value that is no number reads as 0; a short file has no form values
    // and, below 120 bytes, no settings.
    std::string damaged = bytes;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::memcpy(&damaged[8], &nan, 8);
    std::memcpy(&damaged[120 + 26], &inf, 8);
    ASSERT_TRUE(decode_settings(damaged, back));
    EXPECT_EQ(back[1], 0.0);
    EXPECT_EQ(double{decode_paras(damaged).reset}, 0.0);
    EXPECT_EQ(double{decode_paras(bytes.substr(0, 177)).point[2]}, 0.0);
    EXPECT_EQ(double{decode_paras(bytes.substr(0, 177)).current}, 0.0);
    back[0] = -1;
    EXPECT_FALSE(decode_settings(bytes.substr(0, 119), back));
    EXPECT_EQ(back[0], -1.0);
}

} // namespace
