// Output preparation: DA codes, the true-time mapping of output codes onto
// the stores, and predata's buffer sets and channel map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "link/portgene.h"
#include "replay/output_codes.h"
#include "replay/uxglqapp.h"
#include "replay_fixture.h"

namespace {

using namespace replaytest;

TEST(OutputCodes, ValuesBecomeOffsetBinaryCodesClippedAtFullScale) {
    struct Case {
        double value, full;
        std::uint16_t code;
    } cases[] = {
        {0.0, 100.0, 0x8000},     {50.0, 100.0, 0xC000},   {-100.0, 100.0, 0x0000},
        {-50.0, 100.0, 0x4000},   {30.001, 30.001, 0xFFFF}, // would wrap to 0x0000
        {-30.001, 30.001, 0x0000}, {150.0, 100.0, 0xFFFF},  {-1e9, 100.0, 0x0000},
        {NAN, 100.0, 0x8000},
    };
    for (const Case& c : cases) EXPECT_EQ(da_code(c.value, c.full), c.code) << c.value << " of " << c.full;
}

TEST(OutputCodes, BlockIsSentHighByteFirst) {
    double v[kStorePerBlock] = {};
    std::uint8_t out[100];
    block_codes(v, 100.0, out);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[98], 0x80);
}

// Code n of block b goes out at (50 b + n) / 2500 s: a 50 Hz sine stored at
// 2800 samples per second comes out as a 50 Hz sine on the output clock,
// every block continuing the last (no six-sample jump per block).
TEST(OutputCodes, CodesTakeTheStoreAtTheirOwnInstant) {
    const double full = 100.0, amp = 80.0;
    auto stored = [&](double t) { return amp * std::sin(2 * kPi * 50 * t + 0.3); };
    for (int b : {0, 1, 7, 209}) {
        double v[kStorePerBlock];
        for (int i = 0; i < kStorePerBlock; ++i) v[i] = stored((56.0 * b + i) / 2800.0);
        std::uint8_t out[100];
        block_codes(v, full, out);
        for (int n = 0; n < kCodesPerBlock; ++n) {
            const double code = out[2 * n] * 256 + out[2 * n + 1];
            const double played = (code - 32768) * full / 32768;
            // Linear interpolation between samples 1/2800 s apart is within
            // amp (2 pi 50 / 2800)^2 / 8 of the sine.
            EXPECT_NEAR(played, stored((50.0 * b + n) / 2500.0), amp * 0.0016 + full / 32768)
                << "block " << b << " code " << n;
        }
    }
}

TEST(OutputCodes, CodePositionsStepByOneAndTwelveHundredthsOfAStoreSample) {
    double v[kStorePerBlock];
    for (int i = 0; i < kStorePerBlock; ++i) v[i] = i;  // the store position itself
    std::uint8_t out[100];
    block_codes(v, 32768.0 / 100.0, out);  // 100 codes per unit
    for (int n = 0; n < kCodesPerBlock; ++n) {
        const int code = out[2 * n] * 256 + out[2 * n + 1];
        EXPECT_NEAR((code - 32768) / 100.0, 1.12 * n, 0.011) << n;
    }
}

// predata on a screen object with twelve stores of constant values: channel
// c holds c + 1 (volts or amperes), so each code names its channel.
class Predata : public ::testing::Test {
protected:
    void SetUp() override {
        InitAll();
        app.SetUp();
        for (int c = 0; c < kRecordChannels; ++c)
            for (unsigned long i = 0; i < kStoreSamples; ++i) app.stores[c]->WRDbl(i, c + 1.0);
    }
    void TearDown() override { DeleAll(); }

    static std::uint16_t code(const std::uint8_t* buf, int n) {
        return static_cast<std::uint16_t>(buf[2 * n] << 8 | buf[2 * n + 1]);
    }

    platform::MachineScope scope;
    glqapp app;
};

TEST_F(Predata, PrimingFillsSetZeroAndLeavesItToBePlayedFirst) {
    _tsec = -1;
    app.predata(1, 0);
    EXPECT_EQ(_bitbeg, 0);
    EXPECT_EQ(code(_dua0, 0), da_code(1.0, kReplayVoltFull));
    EXPECT_EQ(code(_dua1, 0), 0);  // the other set untouched
    // The next call fills set 1 and names it.
    _tsec = 0;
    app.predata(0, 0);
    EXPECT_EQ(_bitbeg, 1);
    EXPECT_EQ(code(_dua1, 49), da_code(1.0, kReplayVoltFull));
}

TEST_F(Predata, CurrentGroupChoosesTheRecordChannelsOfTheCurrents) {
    struct Case {
        int group;
        int channels[6];
    } cases[] = {{0, {0, 1, 2, 4, 5, 6}}, {1, {0, 1, 2, 8, 9, 10}}};
    for (const Case& c : cases) {
        _tsec = -1;
        app.predata(1, c.group);
        const std::uint8_t* const set0[6] = {_dua0, _dub0, _duc0, _dia0, _dib0, _dic0};
        for (int o = 0; o < 6; ++o) {
            const double full = o < 3 ? kReplayVoltFull : kReplayAmpFull;
            EXPECT_EQ(code(set0[o], 17), da_code(c.channels[o] + 1.0, full)) << "group " << c.group << " output " << o;
        }
    }
}

TEST_F(Predata, NothingIsPreparedOnceTheLastBlockIsPlaying) {
    _tsec = 209;
    _bitbeg = 1;
    std::memset(_dua0, 0xAB, 100);
    app.predata(0, 0);
    EXPECT_EQ(_bitbeg, 1);
    EXPECT_EQ(_dua0[0], 0xAB);
    _tsec = 208;  // block 209 is still prepared
    app.predata(0, 0);
    EXPECT_EQ(_bitbeg, 0);
    EXPECT_EQ(code(_dua0, 49), da_code(1.0, kReplayVoltFull));
}

} // namespace
