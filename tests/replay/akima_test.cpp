// Akima resampling of one block of record samples into a store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "replay/akima.h"
#include "replay_fixture.h"

namespace {

using namespace replaytest;

// Resamples consecutive four-point blocks of f (record sample r at r / 800 s)
// into one store and returns the write position reached.
unsigned long resample(oXMS& store, double (*f)(double), unsigned long blocks) {
    unsigned long pos = 0;
    for (unsigned long k = 0; k < blocks; ++k) {
        double y[4];
        for (int j = 0; j < 4; ++j) y[j] = f((3 * k + j) * kRecordInterval);
        Akima(y, &store, k, pos, 4);
    }
    return pos;
}

TEST(Akima, ConstantAndLinearChannelsAreReproduced) {
    platform::MachineScope scope;
    Stores st;
    struct Case {
        const char* name;
        double (*f)(double);
    } cases[] = {
        {"constant", [](double) { return 37.25; }},
        {"rising", [](double t) { return -80.0 + 40.0 * t; }},
        {"falling steeply", [](double t) { return 120.0 - 9000.0 * t; }},
    };
    for (const Case& c : cases) {
        oXMS& s = *st.ptr[0];
        EXPECT_EQ(resample(s, c.f, 40), 420u) << c.name;  // 40 x 3 x 3.5
        for (unsigned long i = 0; i < 420; ++i)
            ASSERT_NEAR(s.RDDbl(i), c.f(i / 2800.0), 1e-9 * (1 + std::fabs(c.f(i / 2800.0)))) << c.name << " " << i;
    }
}

// Every store sample belongs to exactly one record interval: a whole
// record's 1120 blocks write samples 0 ... 11759 once each, in order, and
// never report a count error.
TEST(Akima, WholeRecordWritesEveryStoreSampleOnce) {
    platform::MachineScope scope;
    Stores st;
    testing::internal::CaptureStdout();
    const unsigned long pos = resample(*st.ptr[0], [](double t) { return std::sin(314.159 * t); }, 1120);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pos, kStoreSamples);
}

TEST(Akima, StoreSampleSevenIsRecordSampleTwo) {
    platform::MachineScope scope;
    Stores st;
    double y[4] = {3.0, -11.0, 17.5, 2.0};
    unsigned long pos = 0;
    Akima(y, st.ptr[0], 0, pos, 4);
    EXPECT_EQ(pos, 11u);  // 0 ... 10: times below 3 x 1.25 ms
    EXPECT_EQ(st.at(0, 0), 3.0);
    EXPECT_EQ(st.at(0, 7), 17.5);  // t = 0.0025 s
}

// Slopes: where the neighbouring secant slopes differ the weighted formula
// applies; where both weights vanish the mean of the two secant slopes.
TEST(Akima, SlopesOfASpikeAndOfFlatStretches) {
    struct Case {
        const char* name;
        int n;
        double y[5];
        double t[5];  // expected, in units per record interval
    } cases[] = {
        {"flat", 4, {5, 5, 5, 5}, {0, 0, 0, 0}},
        // Spike at point 1: m = 8, -8, 0; extended m[-2] = 40, m[-1] = 24,
        // m[3] = 8, m[4] = 16.
        {"spike", 4, {0, 8, 0, 0}, {16, -8.0 / 3, -8.0 / 3, 4}},
        // Point 2 between a ramp and a flat stretch: both weights zero, the
        // mean of its two secant slopes.
        {"ramp then flat", 5, {0, 1, 2, 2, 2}, {1, 1, 0.5, 0, 0}},
    };
    for (const Case& c : cases) {
        double t[5];
        akima_slopes(c.y, c.n, t);
        for (int i = 0; i < c.n; ++i) EXPECT_NEAR(t[i] * kRecordInterval, c.t[i], 1e-9) << c.name << " point " << i;
    }
}

TEST(Akima, CountErrorWhenTheWritePositionLiesBeforeTheBlock) {
    platform::MachineScope scope;
    Stores st;
    double y[4] = {1, 2, 3, 4};
    unsigned long pos = 5;  // block 10 starts at store sample 105
    testing::internal::CaptureStdout();
    Akima(y, st.ptr[0], 10, pos, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Count Error...");
    EXPECT_EQ(pos, 5u);
}

} // namespace
