// The link on the wire: probe, reset, start, tick and stop sequences, the
// switch byte per program, and the PIC/PIT state the stop leaves behind.
#include <gtest/gtest.h>

#include "link/link_state.h"
#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/sequencer.h"
#include "link/wire.h"
#include "link_fixture.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"

namespace {

using namespace linktest;

// take() returns the writes recorded since the previous take, which is why some tests call it only
// to discard.
class Wire : public LinkFixture {};

TEST_F(Wire, ResetSendsResetCommandZeroCodesAndClearedStrobe)
{
    AT_Reset();
    Expect e;
    e.command(0x35);
    // Six channels, each given the pair 0x80, 0x00 as its zero code.
    for (int c = 0; c < 6; ++c) e.da_a(0x80).da_a(0x00);
    e.control({0x0E, 0x0E, 0x0F, 0x0E});
    EXPECT_EQ(take(), e.w);
    // The loc_ entry point must write the same bytes as AT_Reset.
    loc_AT_Reset();
    EXPECT_EQ(take(), e.w) << "wholetest's name is the same sequence";
}

TEST_F(Wire, ClockProgrammingLoadsChannelZeroWithTheLowSixteenBits)
{
    SendTHL(477);
    EXPECT_EQ(scope_->pit().divisor(), 477u);
    // Only the low 16 bits reach channel 0: 0x10000 + 600 loads 600.
    QSendTHL(0x10000 + 600);
    EXPECT_EQ(scope_->pit().divisor(), 600u);
}

struct SwitchCase { const char* program; short kr; std::uint8_t expected; };

// A non-zero low byte of kr_in gives 0xC0 for every program. A zero low byte gives 0xE0 for
// wholetest and 0xF0 for the other two. 256 (0x100) has a zero low byte and 0x101 a low byte of 1,
// so they act like 0 and 1.
TEST_F(Wire, SwitchBytePerProgramAndContactInputMode)
{
    const std::pair<const char*, link_profile> programs[] = {
        {"wholetest", kWholetestLink}, {"advsim", kAdvsimLink}, {"portgene", kPortgeneLink}};
    const SwitchCase cases[] = {
        {"wholetest", 1, 0xC0}, {"advsim", 1, 0xC0}, {"portgene", 1, 0xC0},
        {"wholetest", 0, 0xE0}, {"advsim", 0, 0xF0}, {"portgene", 0, 0xF0},
        {"wholetest", 5, 0xC0},
        // Only the low 8 bits of kr_in count.
        {"wholetest", 256, 0xE0}, {"advsim", 256, 0xF0}, {"portgene", 0x100, 0xF0},
        {"wholetest", 0x101, 0xC0},
    };
    for (const auto& c : cases) {
        for (const auto& [name, profile] : programs) {
            // Each case is checked only against the profile named in it.
            if (std::string(name) != c.program) continue;
            kr_in = c.kr;
            EXPECT_EQ(lpt::switch_byte(profile), c.expected) << name << " kr_in " << c.kr;
        }
    }
}

TEST_F(Wire, StartStopRestoresMaskVectorAndStandardClockRate)
{
    // kr_in 0 makes wholetest's start write the 0xE0 switch byte.
    kr_in = 0;
    outportb(0x21, 0xB9);
    auto before = getvect(8);
    wt::in_f(1);
    EXPECT_EQ(scope_->pic().mask(), 0xB8) << "IRQ0 and IRQ1 unmasked, others kept";
    EXPECT_EQ(getvect(8), &wt::new_intf);
    EXPECT_EQ(take(), Expect().command(0xE9).switch_byte(0xE0).w);
    _swon = 1;
    enable();
    SendTHL(477);
    // Discards the clock writes so the next take holds only the stop sequence.
    take();

    // The stop clears _swon, writes the stop sequence, restores the mask, the vector and the 65536
    // divisor, and marks the link not installed.
    loc_edac();
    EXPECT_EQ(_swon.load(), 0);
    EXPECT_EQ(take(), Expect().stop_sequence().w);
    EXPECT_EQ(scope_->pic().mask(), 0xB9) << "the mask found at installation";
    EXPECT_EQ(scope_->pit().divisor(), 65536u);
    EXPECT_EQ(getvect(8), before);
    EXPECT_FALSE(lpt::installed());
}

TEST_F(Wire, AdvsimStartsWithItsSwitchByteAndStopsLikeWholetest)
{
    kr_in = 0;
    adv::in_f(1);
    // The same start command as wholetest, but with advsim's 0xF0 switch byte for kr_in 0.
    EXPECT_EQ(take(), Expect().command(0xE9).switch_byte(0xF0).w);
    EXPECT_EQ(getvect(8), &adv::new_intf);
    adv::edac();
    const auto w = take();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[w.size() - 2], (Write{0x37A, 0x0E})) << "form B ends the last DA byte";
    EXPECT_EQ(w.back(), (Write{0x37A, 0x0F}));
}

TEST_F(Wire, PortgeneStopUsesFormAAndClosingStrobes)
{
    // The portgene install takes the routine itself; wholetest's tick routine is used here.
    in_f(&wt::new_intf);
    take();
    edac();
    EXPECT_EQ(take(), Expect().stop_sequence(true).w);
    EXPECT_EQ(scope_->pit().divisor(), 65536u);
}

// One tick: switch byte, command byte, long strobe, twelve DA bytes (96
// writes); the first cycle carries the start command, later ones the run
// command; with the output off no command byte is written.
TEST_F(Wire, TickSendsNinetySixWritesAndSwitchesToRunAfterFiftyTicks)
{
    // Even bytes are 0x10 * channel + position / 2 and odd bytes are 0x5A, so channel 2 at
    // position 10 sends 0x25 then 0x5A. A wrong channel or position therefore shows up as a wrong
    // byte.
    static std::uint8_t healthy[6][200];
    for (int c = 0; c < 6; ++c)
        for (int n = 0; n < 200; n += 2) { healthy[c][n] = static_cast<std::uint8_t>(0x10 * c + n / 2); healthy[c][n + 1] = 0x5A; }
    // Static, because seq::tables keeps pointing at it after the test body returns.
    static const seq::table_sets sets{{}, {}, healthy, healthy};
    seq::tables = &sets;
    // Sequencer state is zeroed so the first tick reads table position 0.
    seq::bitadd = 0;
    seq::k = 0;
    seq::begin = 0;
    seq::mode1 = 0;
    _swon = 1;
    swon_time = 0;
    for (int t = 0; t < 52; ++t) {
        wt::new_intf();
        const auto w = take();
        ASSERT_EQ(w.size(), 96u) << "tick " << t;
        Expect e;
        // Ticks 0 to 49 carry command 0xE9 and later ticks carry 0x8A.
        e.switch_byte(0xC0).data(t < 50 ? 0xE9 : 0x8A).control({0x0E}).long_strobe();
        // The table walk wraps every 50 ticks: tick 50 reads position 0 again and tick 51 reads
        // position 2.
        const int pos = 2 * (t % 50);
        for (int c = 0; c < 6; ++c) e.da_a(healthy[c][pos]).da_a(healthy[c][pos + 1]);
        EXPECT_EQ(w, e.w) << "tick " << t;
    }
    // With the output off the tick still writes the switch byte, the strobe and zero codes, but no
    // command byte.
    _swon = 0;
    wt::new_intf();
    Expect off;
    off.switch_byte(0xC0).long_strobe();
    for (int c = 0; c < 6; ++c) off.da_a(0x80).da_a(0x00);
    EXPECT_EQ(take(), off.w) << "output off: zero code, no command byte";
}

// Only a MachineScope, so the bus holds just the ports each case claims.
class Probe : public ::testing::Test {
protected:
    platform::MachineScope scope_;
};

TEST_F(Probe, PrefersThe378ThenThe278ThenThe3BC)
{
    struct Case { std::vector<std::uint16_t> present; std::uint16_t chosen; };
    const Case cases[] = {
        {{0x378, 0x278, 0x3BC}, 0x378},
        {{0x278, 0x3BC}, 0x278},
        {{0x3BC}, 0x3BC},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<RecordingPort>> ports;
        std::vector<platform::PortHandle> handles;
        for (auto base : c.present) {
            ports.push_back(std::make_unique<RecordingPort>(base));
            handles.push_back(scope_->bus().claim(base, static_cast<std::uint16_t>(base + 2), ports.back().get()));
        }
        // Cleared so the previous case's choice cannot satisfy this case's checks.
        port1 = 0;
        ASSERT_TRUE(lpt::probe());
        EXPECT_EQ(port1.get(), c.chosen);
        // The chosen base fixes the other two registers at base + 1 and base + 2.
        EXPECT_EQ(port3.get(), c.chosen + 1);
        EXPECT_EQ(port2.get(), c.chosen + 2);
    }
}

// A data register that keeps 0xAA but will not take 0x55 is no port.
class StuckLatch : public platform::PortDevice {
public:
    // Always reads back 0xAA and ignores writes, so it passes the 0xAA pattern and fails the 0x55
    // one.
    std::uint8_t read(std::uint16_t) override { return 0xAA; }
    void write(std::uint16_t, std::uint8_t) override {}
};

TEST_F(Probe, NoPortOrOneThatFailsTheSecondPatternSelectsNothing)
{
    EXPECT_FALSE(lpt::probe()) << "an empty bus reads 0xFF";
    StuckLatch stuck;
    RecordingPort later(0x278);
    auto h1 = scope_->bus().claim(0x378, 0x37A, &stuck);
    auto h2 = scope_->bus().claim(0x278, 0x27A, &later);
    // A working port at 0x278 is still not chosen, because the probe stopped at the stuck latch at
    // 0x378.
    EXPECT_FALSE(lpt::probe()) << "the probe ends at the first base that echoed 0xAA";
}

} // namespace
