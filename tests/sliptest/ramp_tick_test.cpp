// The slip test's output routine, tick by tick: what goes on the wire, the
// operate time from the start value to the confirming tick, the debounce
// count of changed contacts and the overload guard.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "link/link_fixture.h"
#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "scratch.h"
#include "sliptest/ramp_math.h"
#include "sliptest/ramp_state.h"
#include "sliptest/ramp_tick.h"

namespace {

using linktest::Expect;

constexpr std::uint8_t kRest = 0x47;  // status register, no contact operated

// The link's buffers with a recognisable cycle (channel c, sample k: high
// byte 0x10 c + k / 4, low byte k), and the routine's state of a running
// test at the start of its first cycle.
void arm_routine()
{
    std::uint8_t* const set[6] = {_dua1, _dub1, _duc1, _dia1, _dib1, _dic1};
    isr_shared<const std::uint8_t*>* const dap[6] = {&_dap0, &_dap1, &_dap2, &_dap3, &_dap4, &_dap5};
    for (int c = 0; c < 6; ++c) {
        for (int k = 0; k < 50; ++k) {
            set[c][2 * k] = static_cast<std::uint8_t>(0x10 * c + k / 4);
            set[c][2 * k + 1] = static_cast<std::uint8_t>(k);
        }
        *dap[c] = set[c];
    }
    _ksendda = 0;
    _isendda = 0;
    _swon = 1;
    _swon_time = 0;
    _over = 0;
    trip_flg = 0;
    pre_fault_tm = 0;
    slip::sigbak_old = kRest;
    slip::vfrq = 50.0f;
    slip::tswon = 0.0004f;
    slip::time_end = 0.0f;
    slip::iia = 5.0f;
    slip::startfrq = 49.0f;
    slip::frqdirec = 0;
    slip::ramp_cycles = 0;
}

class SlipTick : public linktest::LinkFixture {
protected:
    SlipTick()
    {
        InitAll();
        port1 = 0x378;
        port3 = 0x379;
        port2 = 0x37A;
        arm_routine();
        port_.status = kRest;
    }
    ~SlipTick() override { DeleAll(); }
};

TEST_F(SlipTick, EveryTickSendsTheSwitchByteTheCommandTheStrobeAndTheCycleSample)
{
    struct Case { short kr; std::uint8_t sw; };
    for (const Case c : {Case{1, 0xC0}, Case{0, 0xE0}}) {
        SCOPED_TRACE(c.kr);
        kr_in = c.kr;
        arm_routine();
        take();
        for (int tick = 0; tick < 52; ++tick) {
            slip::huacha_intf();
            const std::vector<linktest::Write> w = take();
            // The first cycle carries the start command, the later ones 0xCA.
            Expect e;
            e.switch_byte(c.sw).data(tick < 50 ? 0xE9 : 0xCA).control({0x0E}).long_strobe();
            const int k = tick % 50;
            for (int ch = 0; ch < 6; ++ch)
                e.da_a(static_cast<std::uint8_t>(0x10 * ch + k / 4)).da_a(static_cast<std::uint8_t>(k));
            ASSERT_EQ(w, e.w) << "tick " << tick;
        }
        EXPECT_EQ(slip::ramp_cycles, 1u);
    }
}

// The output's start (sw_on) adds the level-input bits 0x30, as replay
// does; the slip test's ticks add 0x20.
TEST_F(SlipTick, LevelInputsStartWithF0AndTickWithE0)
{
    ScratchCwd cwd("slip-start");
    kr_in = 0;
    take();
    sw_on(&slip::huacha_intf);
    for (int n = 0; n < 3; ++n) idle();
    edac();
    const std::vector<linktest::Write> w = take();
    int starts = 0, ticks = 0;
    for (std::size_t i = 0; i + 5 < w.size(); ++i) {
        if (w[i] != linktest::Write{0x378, 0xE9} || w[i + 1].value != 0x0E || w[i + 2].value != 0x0F) continue;
        // The start command strobe, then the switch byte of the start.
        if (w[i + 3].value == 0x0E && w[i + 4].port == 0x378) {
            EXPECT_EQ(w[i + 4].value, 0xF0);
            ++starts;
        }
    }
    for (std::size_t i = 0; i + 2 < w.size(); ++i)
        if (w[i].port == 0x378 && w[i + 1] == linktest::Write{0x37A, 0x0C} && w[i].value != 0xF0) {
            EXPECT_EQ(w[i].value, 0xE0);
            ++ticks;
        }
    EXPECT_EQ(starts, 1);
    EXPECT_GE(ticks, 3);
}

// Runs one cycle of ticks with the cycle's frequency; `changed(t)` says
// whether the contacts differ from their rest state on tick t (1-based,
// counted over the whole run); returns the tick on which the trip was
// confirmed, 0 when not.
class Ticker {
public:
    explicit Ticker(linktest::RecordingPort& port) : port_(port) {}
    int cycle(float vfrq, const std::function<bool(int)>& changed = {})
    {
        slip::vfrq = vfrq;
        int confirmed = 0;
        for (int k = 0; k < 50; ++k) {
            ++tick_;
            port_.status = changed && changed(tick_) ? kRest | 0x08 : kRest;
            const bool before = trip_flg != 0;
            slip::huacha_SendDA();
            if (!before && trip_flg != 0) confirmed = tick_;
        }
        port_.writes.clear();
        return confirmed;
    }
    int tick() const { return tick_; }

private:
    linktest::RecordingPort& port_;
    int tick_ = 0;
};

TEST_F(SlipTick, OperateTimeRunsFromTheStartValueUpToTheConfirmingTick)
{
    struct Case { short direc; float start; float before, at, after; };
    const Case cases[] = {{1, 52.0f, 51.98f, 52.0f, 52.02f}, {0, 49.0f, 49.02f, 49.0f, 48.98f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direc);
        arm_routine();
        slip::frqdirec = c.direc;
        slip::startfrq = c.start;
        Ticker t(port_);
        t.cycle(c.before);
        EXPECT_EQ(slip::time_end, 0.0f) << "before the start value";
        t.cycle(c.at);
        EXPECT_NEAR(slip::time_end, 50 * 0.0004, 1e-6) << "every tick of the first cycle at the start value";
        // The contact changes on the 10th tick of the next cycle; bounce 0.
        const int confirmed = t.cycle(c.after, [](int tick) { return tick >= 110; });
        EXPECT_EQ(confirmed, 110);
        EXPECT_NEAR(slip::time_end, 60 * 0.0004, 1e-6) << "up to and with the confirming tick";
        t.cycle(c.after, [](int) { return true; });
        EXPECT_NEAR(slip::time_end, 60 * 0.0004, 1e-6) << "not beyond it";
    }
}

TEST_F(SlipTick, TripIsConfirmedOnTheBounceCountOfChangedTicks)
{
    struct Case {
        const char* name;
        float doutime;
        std::uint8_t contact;               // status bit that changes
        std::function<bool(int)> changed;   // tick (1-based) with a changed contact
        int confirmed;                      // tick of the confirmation, 0 = none
    };
    const Case cases[] = {
        {"steady from tick 5, 0.004 s", 0.004f, 0x08, [](int t) { return t >= 5; }, 14},
        {"every other tick, 0.004 s", 0.004f, 0x10, [](int t) { return t % 2 == 1; }, 19},
        {"bounce 0: the first changed tick", 0.0f, 0x20, [](int t) { return t == 7 || t > 30; }, 7},
        {"reclose contact does not count", 0.0f, 0x80, [](int) { return true; }, 0},
        {"no change", 0.004f, 0x08, [](int) { return false; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arm_routine();
        pre_fault_tm = slip::bounce_ticks(c.doutime);
        int confirmed = 0;
        for (int tick = 1; tick <= 150; ++tick) {
            port_.status = c.changed(tick) ? static_cast<std::uint8_t>(kRest | c.contact) : kRest;
            slip::huacha_SendDA();
            if (confirmed == 0 && trip_flg != 0) confirmed = tick;
            if (tick % 50 == 0) port_.writes.clear();
        }
        EXPECT_EQ(confirmed, c.confirmed);
    }
}

// A port that only answers: the data latch and a contact-free status.
class QuietPort : public platform::PortDevice {
public:
    std::uint8_t read(std::uint16_t port) override { return port == 0x378 ? latch_ : kRest; }
    void write(std::uint16_t port, std::uint8_t value) override
    {
        if (port == 0x378) latch_ = value;
    }

private:
    std::uint8_t latch_ = 0;
};

// The overload guard adds the current's square once per window of 50
// cycles while it is 10.1 A or more, and stops the output at 24000 A² s.
TEST(SlipOverload, StopsTheOutputAfterTheWholeWindowsThatReachTheLimit)
{
    struct Case { float amps; int windows; };  // windows until the stop, 0 = nothing accumulates
    const Case cases[] = {
        {30.0f, 27},    // 27 x 900 = 24300
        {10.0f, 0},     // below 10.1 A: nothing accumulates
        {10.5f, 218},   // 218 x 110.25 = 24034.5; a sum cut to whole A² would need 219
        {15.0f, 107},   // 107 x 225 = 24075
    };
    platform::MachineScope scope;
    QuietPort port;
    platform::PortHandle handle = scope->bus().claim(0x378, 0x37A, &port);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amps);
        InitAll();
        port1 = 0x378;
        port3 = 0x379;
        port2 = 0x37A;
        arm_routine();
        slip::iia = c.amps;
        const unsigned long quiet_before = platform::nosound_count();
        int stopped_after = 0;
        const int windows = c.windows != 0 ? c.windows + 1 : 5;
        for (int window = 1; window <= windows && stopped_after == 0; ++window) {
            for (int tick = 0; tick < 50 * 50; ++tick) slip::huacha_SendDA();
            if (_over != 0) {
                stopped_after = window;
            } else {
                ASSERT_EQ(_swon, 1);
            }
            if (c.windows == 0) {
                ASSERT_EQ(suma, 0.0);
            }
        }
        EXPECT_EQ(stopped_after, c.windows);
        if (c.windows != 0) {
            EXPECT_EQ(_swon, 0);
            EXPECT_EQ(slip::iia, 0.0f);
            EXPECT_EQ(suma, 0.0);
            EXPECT_GT(platform::nosound_count(), quiet_before);
        }
        DeleAll();
    }
}

} // namespace
