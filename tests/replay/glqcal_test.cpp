// The replay's output routine: what each tick sends and how it moves
// through the blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "../link/link_fixture.h"
#include "link/portgene.h"
#include "replay/glqcal.h"

namespace {

using linktest::Expect;
using linktest::LinkFixture;

// The routine's state as the run sets it before the output starts, with
// buffer set 0 holding the code 0x1100 + channel and set 1 0x2200 + channel
// at every position.
class GlqRoutine : public LinkFixture {
protected:
    void SetUp() override {
        InitAll();
        port1 = 0x378;
        port3 = 0x379;
        port2 = 0x37A;
        std::uint8_t* const sets[2][6] = {{_dua0, _dub0, _duc0, _dia0, _dib0, _dic0},
                                          {_dua1, _dub1, _duc1, _dia1, _dib1, _dic1}};
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < 6; ++c)
                for (int n = 0; n < 50; ++n) {
                    sets[s][c][2 * n] = static_cast<std::uint8_t>(0x11 * (s + 1));
                    sets[s][c][2 * n + 1] = static_cast<std::uint8_t>(c);
                }
        glq_start_state();
        take();
    }
    void TearDown() override { DeleAll(); }

    // Runs n ticks; returns the high byte of UA's code of each (the set).
    std::vector<int> ticks(int n) {
        std::vector<int> sets;
        for (int i = 0; i < n; ++i) {
            take();
            glq_intf();
            const auto w = take();
            // The first DA byte follows switch byte, command and long strobe.
            for (std::size_t k = 0; k + 1 < w.size(); ++k)
                if (w[k].port == 0x378 && (w[k].value == 0x11 || w[k].value == 0x22)) {
                    sets.push_back(w[k].value == 0x11 ? 0 : 1);
                    break;
                }
        }
        return sets;
    }
};

TEST_F(GlqRoutine, TickSendsSwitchByteCommandStrobeAndSixCodes) {
    struct Case {
        short kr;
        std::uint8_t switch_byte;
    } cases[] = {{1, 0xC0}, {0, 0xF0}};
    for (const Case& c : cases) {
        kr_in = c.kr;
        _ksendda = 0;
        _swon_time = 0;
        take();
        glq_intf();
        Expect e;
        e.switch_byte(c.switch_byte).data(0xE9).control({0x0E}).long_strobe();
        for (int ch = 0; ch < 6; ++ch) e.da_a(0x11).da_a(static_cast<std::uint8_t>(ch));
        auto w = take();
        ASSERT_GE(w.size(), e.w.size());
        w.resize(e.w.size());
        EXPECT_EQ(w, e.w) << "kr_in " << c.kr;
    }
}

TEST_F(GlqRoutine, FirstBlockCarriesTheStartCommandLaterOnesTheRunCommand) {
    std::vector<std::uint8_t> commands;
    for (int i = 0; i < 120; ++i) {
        glq_intf();
        const auto w = take();
        commands.push_back(w[3].value);  // switch byte and its two strobes, then the command
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(commands[static_cast<std::size_t>(i)], 0xE9) << i;
    for (int i = 50; i < 120; ++i) EXPECT_EQ(commands[static_cast<std::size_t>(i)], 0xCA) << i;
}

// While the run waits for the operator the record block never advances and
// the routine takes, at each block start, the set _bitbeg names.
TEST_F(GlqRoutine, WaitStateStaysOnItsBlockAndFollowsTheSetNamed) {
    EXPECT_EQ(ticks(50), std::vector<int>(50, 0));
    _bitbeg = 1;
    EXPECT_EQ(ticks(25), std::vector<int>(25, 1));
    _bitbeg = 0;  // a change within a block waits for the next block
    EXPECT_EQ(ticks(25), std::vector<int>(25, 1));
    EXPECT_EQ(ticks(5), std::vector<int>(5, 0));
    ticks(45 + 50 * 300);
    EXPECT_EQ(_tsec, 0);
    EXPECT_EQ(_swon, 1);
    EXPECT_EQ(_over, 0);
}

TEST_F(GlqRoutine, ReleasedRunStopsAfterBlock209) {
    _wait_state = 0;
    ticks(50 * 209);
    EXPECT_EQ(_tsec, 209);
    EXPECT_EQ(_over, 0);
    ticks(49);
    EXPECT_EQ(_swon, 1);
    glq_intf();  // the last tick of block 209
    EXPECT_EQ(_tsec, 210);
    EXPECT_EQ(_swon, 0);
    EXPECT_EQ(_over, 1);
    // The stop sequence followed the last codes on the wire.
    const auto w = take();
    EXPECT_EQ(w.back(), (linktest::Write{0x37A, 0x0F}));
}

} // namespace
