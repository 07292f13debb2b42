// The output sequencer's decisions, tick by tick: table choice at cycle
// starts, breaker opening at a current zero after the breaker time, the open
// table's repeated cycle, contact capture against the start state, counters.
#include <gtest/gtest.h>
#include <array>

#include "link/link_state.h"
#include "link/run_state.h"
#include "link/sequencer.h"
#include "link_fixture.h"

namespace {

using namespace linktest;
using Bytes = std::array<std::uint8_t, 12>;

// Tables whose bytes say what they are: high byte = table tag (with the
// current channels' sign pattern), low byte = sample index.
struct Tables {
    std::uint8_t fault[6][1000], periodic[6][100], healthy[6][200], open[6][200];
    seq::table_sets sets;

    Tables()
    {
        auto fill = [](std::uint8_t* t, int len, std::uint8_t tag, bool alternating) {
            for (int p = 0; p < len; p += 2) {
                const int n = p / 2;
                // Alternating tables change sign every 25 samples (a current zero
                // twice per cycle), at samples 0, 25, 50 ...
                t[p] = alternating ? static_cast<std::uint8_t>(((n / 25) % 2 ? 0x70 : 0x90) | (tag & 0x0F)) : tag;
                t[p + 1] = static_cast<std::uint8_t>(n);
            }
        };
        for (int c = 0; c < 6; ++c) {
            fill(fault[c], 1000, 0xF1, c >= 3);
            fill(periodic[c], 100, 0xE2, c >= 3);
            fill(healthy[c], 200, 0xD3, false);
            fill(open[c], 200, 0x14, false);
        }
        sets = {{nullptr, fault, fault, fault}, {nullptr, periodic, periodic, periodic}, healthy, open};
    }
};

class Sequencer : public LinkFixture {
protected:
    Sequencer()
    {
        seq::tables = &t_.sets;
        seq::reset_run_state();
        seq::sampt = 25000;
        seq::mode1 = 0;
        seq::bzh = 0;
        seq::tdta = nullptr;
        seq::sigbak_old = 0x7F;
        port_.status = 0x7F;
        _swon = 1;
        swon_time = 0;
        seq::play_healthy();
        seq::bitadd = 0;
        seq::bitbeg = 1;
    }
    ~Sequencer() override { _swon = 0; }

    // One tick; the twelve DA bytes it sent.
    Bytes tick()
    {
        take();
        seq::SendDA();
        Bytes b{};
        int n = 0;
        for (const Write& w : take())
            if (w.port == 0x378 && n < 12) b[n++] = w.value;
        return b;
    }
    // Starts the fault at the next cycle start, as the run driver does.
    void start_fault()
    {
        while (seq::k != 0) tick();
        seq::bitadd = 1;
        seq::bitbeg = 0;
        seq::biten = 0;
        seq::l = 0;
        seq::j = 0;
        seq::lbg = 1;
        seq::begin = 1;
    }
    // Runs ticks until the predicate holds (at most n).
    template <class P>
    int run_until(P pred, int n = 30000)
    {
        for (int t = 0; t < n; ++t) {
            if (pred()) return t;
            tick();
        }
        ADD_FAILURE() << "condition not reached";
        return -1;
    }

    Tables t_;
};

TEST_F(Sequencer, FaultTablePlaysFiveHundredTicksThenThePeriodicTableAtEachCycleStart)
{
    EXPECT_EQ(tick()[0], 0xD3) << "pre-fault";
    start_fault();
    for (int n = 0; n < 500; ++n) {
        const Bytes b = tick();
        ASSERT_EQ(b[0], 0xF1) << n;
        ASSERT_EQ(b[1], n & 0xFF) << "fault table from its start";
    }
    EXPECT_EQ(seq::biten.get(), 1);
    for (int n = 0; n < 120; ++n) {
        const Bytes b = tick();
        ASSERT_EQ(b[0], 0xE2) << n;
        ASSERT_EQ(b[1], n % 50) << "periodic table restarts at every cycle start";
    }
}

// Tripped at a moment during the fault table: the phase keeps its fault
// current for the breaker time, then opens at the first sign change.
TEST_F(Sequencer, BreakerOpensAtTheFirstCurrentZeroAfterTheBreakerTime)
{
    struct Case { int mode; unsigned breaker_ticks; int trip_at; int opens_at; };
    const Case cases[] = {
        {0, 100, 10, 125},  // 100 ticks to 110, next zero at sample 125
        {0, 0, 26, 150},    // XR: 100 ticks to 126, just past the zero at 125
        {2, 0, 26, 150},    // the automatic test, the same 100 ticks
        {1, 0, 10, 25},     // ZΦ form, breaker time 0: the first zero after the trip
        {1, 15, 10, 25},
        {1, 15, 11, 50},    // ready at 26, just after the zero at 25
    };
    for (const auto& c : cases) {
        seq::reset_run_state();
        seq::play_healthy();
        seq::bitadd = 0;
        seq::bitbeg = 1;
        port_.status = 0x7F;
        seq::mode1 = static_cast<std::uint8_t>(c.mode);
        seq::reclose_tm = static_cast<std::uint16_t>(c.breaker_ticks);
        start_fault();
        run_until([&] { return seq::j == std::uint32_t(c.trip_at); });
        port_.status = 0x77;  // trip contact A operates
        int opened = -1;
        for (int n = 0; n < 400 && opened < 0; ++n) {
            const std::uint32_t at = seq::j;
            const Bytes b = tick();
            if (b[6] == 0x14) opened = static_cast<int>(at);
        }
        EXPECT_EQ(opened, c.opens_at) << "mode " << c.mode << " breaker " << c.breaker_ticks
                                       << " trip at " << c.trip_at;
        EXPECT_EQ(seq::tima1.get(), std::uint32_t(c.trip_at));
        EXPECT_EQ(seq::adflg.get(), 1);
        EXPECT_EQ(seq::tb1.get(), 0) << "other phases stay closed";
    }
}

TEST_F(Sequencer, OpenedPhaseContinuesInTheCycleAndRepeatsOneCycle)
{
    // Phase A's current changes sign at sample 123 and nowhere near it.
    for (int n = 100; n < 150; ++n)
        t_.fault[3][2 * n] = n < 123 ? 0x90 : 0x70;
    start_fault();
    run_until([&] { return seq::j == 110; });
    seq::tripa = 1;
    run_until([&] { return seq::ta1 == 1; });
    EXPECT_EQ(seq::jja.get(), 46) << "switched at j = 123: (2·123) mod 100";
    std::vector<int> sent;
    for (int n = 0; n < 110; ++n) sent.push_back(tick()[7]);
    // Sample index = position / 2: 24 (position 48) onwards, back to 23 (46).
    EXPECT_EQ(sent[0], 24);
    EXPECT_EQ(sent[48], 72) << "position 144";
    EXPECT_EQ(sent[49], 23) << "back to position 46";
    EXPECT_EQ(sent[98], 72);
    EXPECT_EQ(sent[99], 23);
    const Bytes b = tick();
    EXPECT_EQ(b[0], 0x14) << "UA opens with IA";
    EXPECT_EQ(b[6], 0x14);
    for (int c : {2, 4, 8, 10}) EXPECT_NE(b[c], 0x14) << "phases B and C keep playing";
}

TEST_F(Sequencer, ContactsAreComparedWithTheStateAtTheStartOfTheRun)
{
    start_fault();
    tick();
    port_.status = 0x77;            // A operates ...
    tick();
    const std::uint32_t first = seq::tima1;
    port_.status = 0x7F;            // ... and resets
    tick();
    port_.status = 0x77;            // operating again is still the first trip
    tick();
    EXPECT_EQ(seq::tima1.get(), first);
    EXPECT_EQ(seq::siga2.get(), 0);

    port_.status = 0xF7;            // reclose contact operates
    tick();
    const std::uint32_t reclosed = seq::timclo;
    EXPECT_EQ(seq::sigclo.get(), 1);
    port_.status = 0x7F;            // reclose and trip reset
    tick();
    port_.status = 0xFF;            // reclose changes again: no longer watched
    tick();
    EXPECT_EQ(seq::timclo.get(), reclosed);
    EXPECT_EQ(seq::siga2.get(), 0) << "A at rest matches the start state";
    port_.status = 0x67;            // A and B operate: second trips
    tick();
    EXPECT_EQ(seq::siga2.get(), 1);
    EXPECT_EQ(seq::sigb2.get(), 1);
    EXPECT_EQ(seq::sigb1.get(), 0) << "B's first stage is over once reclosed";
    EXPECT_GT(seq::tima2.get(), reclosed);
}

TEST_F(Sequencer, BreakerTakenClosedFiftyTicksAfterTheRecloseContact)
{
    start_fault();
    port_.status = 0xFF;
    tick();
    const int t = run_until([&] { return seq::biclos == 1; });
    EXPECT_EQ(t, 49);
}

TEST_F(Sequencer, RunEndsAtSamptAndRecordsEveryOtherTickUpToTheLimit)
{
    static std::uint8_t record[seq::kRecordBytes];
    seq::tdta = record;
    seq::pdta = record;
    seq::sampt = 3000;
    start_fault();
    const int t = run_until([&] { return seq::bitend == 1; });
    EXPECT_EQ(t, 3001);
    EXPECT_EQ(seq::pdta.get() - record, 1251 * 12) << "1251 records while j <= 2500";
    EXPECT_EQ(record[0], 0xF1);
    EXPECT_EQ(record[1], 0) << "first record is the fault's first sample";
    EXPECT_EQ(record[13], 2) << "every other tick";
    seq::tdta = nullptr;
}

TEST_F(Sequencer, ConversionInstantFlagsTheTickItIsReached)
{
    seq::bzh = 1;
    seq::ittm = 140;
    start_fault();
    run_until([&] { return seq::ibzh == 1; });
    EXPECT_EQ(seq::j.get(), 140u);
    seq::bzh = 0;
}

TEST_F(Sequencer, AutomaticTestCountdownRunsWithOrWithoutOutput)
{
    seq::mode1 = 2;
    seq::qdelay = 3;
    seq::qdelay1 = 0;
    tick();
    tick();
    EXPECT_EQ(seq::qdelay1.get(), 0);
    _swon = 0;
    tick();
    EXPECT_EQ(seq::qdelay1.get(), 1);
    EXPECT_EQ(seq::qdelay.get(), 5000u);
}

} // namespace
