// Conversion (evolving) faults run closed-loop against the simulated relay,
// in virtual time: one case for each way the run driver can go once the K1
// fault has tripped or the conversion instant has come — reclosed before the
// conversion, converted after one, two or three breakers opened, converted
// before any breaker opened — with the table sets the driver chose, the
// number of open phases it saw at the conversion instant, whether it closed
// the breakers again itself, the times in tt and the contact flags.
//
// The simulated relay recloses only after a single-pole trip; its frequency
// element (FUNDER/TUNDER) trips all three poles without taking part in the
// reclose cycle, which is how the cases get more than one phase open.
// advsim's pre-fault load current lets a phase the relay did not trip for
// the fault carry current, so that its breaker opens first.
#include <gtest/gtest.h>
#include <array>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <type_traits>
#include <string>
#include <vector>
#include <unistd.h>

#include "closed_loop_rig.h"
#include "link/link_state.h"
#include "scratch.h"
#include "link/output_interrupt.h"
#include "link/run_state.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim/relay.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"

namespace {

namespace fs = std::filesystem;

// Where a time of tt must lie; {0, 0}: the contact did not operate.
struct Window {
    double lo = 0, hi = 0;
};
constexpr Window kNone{};
// First trip of the K1 phase: one cycle of measuring plus the contact delay,
// less the 5 ms allowance.
constexpr Window kFirstTrip{0.015, 0.030};
// Reclose: breaker time 40 ms, the next current zero, the relay seeing the
// current gone, then TCH (0.8 s).
constexpr Window kReclose{0.85, 0.90};

enum class Program { Wholetest, Advsim };

struct Case {
    const char* path;
    Program program;
    int fphas;
    double detim;        // ms after inception
    int detyp;           // 1 two-phase-to-ground, 4 three-phase
    int bityj;
    double tunder;       // frequency element trips all poles after this, s; 0 = off
    // What the run driver did.
    int adflg_at_conversion;              // -1: it did not look (reclosed first)
    std::array<int, 3> open_at_conversion; // phases open then (A, B, C)
    std::vector<int> sets;                // table sets asked for, from the fault on
    bool closed_again;                    // it closed the breakers after the reclose
    int bityj_after;
    std::array<Window, 9> tt;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.path; }

// K1 fault of 5 A at 2 + j0.5 ohm, Kx = Kr = 0.67 as the relay's.
template <class P>
P conversion_fault(const Case& c)
{
    P p{};
    p.fsort = 3;
    p.fphas = static_cast<std::int16_t>(c.fphas);
    p.ii1 = 5;
    p.x1 = 2;
    p.r1 = 0.5;
    p.x0 = 0.67;
    p.r0 = 0.67;
    p.bityj = static_cast<std::int16_t>(c.bityj);
    p.bzh = 1;
    p.detim = c.detim;
    p.detyp = static_cast<std::int16_t>(c.detyp);
    p.bzz = 1;
    return p;
}

// What the run looked like from the sequencer's side of the port, taken
// once per tick while the run is timed.
struct Trace {
    std::vector<int> sets;
    int adflg_at_conversion = -1;
    std::array<int, 3> open_at_conversion{-1, -1, -1};
    bool closed_again = false;

    void tick()
    {
        if (seq::begin != 1) return;
        const int set = seq::bitadd;
        if (sets.empty() || sets.back() != set) sets.push_back(set);
        const std::array<int, 3> open{seq::ta1, seq::tb1, seq::tc1};
        // The driver reads adflg between ticks: the value after the tick
        // that raised ibzh is the one this hook saw on that tick.
        if (seq::ibzh == 1 && adflg_at_conversion < 0 && seq::biclos == 0) {
            adflg_at_conversion = prev_adflg_;
            open_at_conversion = prev_open_;
        }
        // Closing the breakers again clears the trip flags, which only the
        // driver does; the next breaker time is 100 ticks away.
        const bool tripping = seq::tripa == 1 || seq::tripb == 1 || seq::tripc == 1;
        if (seq::biclos == 1 && prev_tripping_ && !tripping)
            closed_again = true;
        prev_adflg_ = seq::adflg;
        prev_open_ = open;
        prev_tripping_ = tripping;
    }

private:
    int prev_adflg_ = 0;
    std::array<int, 3> prev_open_{};
    bool prev_tripping_ = false;
};

class ConversionPaths : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        kr_in = 1;
    }

    template <class C>
    void run(const Case& c)
    {
        sim::RelaySettings s;
        if (c.tunder > 0) {
            s.funder = 51.0;   // 50 Hz is under it: operates after TUNDER
            s.tunder = c.tunder;
        }
        linktest::ClosedLoopRig rig(s);
        rig.ts.set_sample_hook([this](const sim::AnalogSample&) { trace_.tick(); });
        auto p = conversion_fault<typename C::test_para>(c);
        if constexpr (std::is_same_v<C, adv::calc>) {
            p.il = 1.0;
            p.gl = 20;
        }
        C::s1_para = p;
        seq::mode1 = 0;
        ASSERT_EQ(C::linput(), synthesis::LINPUT_OK);
        C::lbegin();
        delay(200);
        C::lsent();
        ended_at_ = seq::j;
        EXPECT_FALSE(lpt::installed());
        EXPECT_EQ(rig.ts.anomalies(), 0u) << rig.ts.last_anomaly();
        bityj_after_ = C::bityj;
        for (int n = 0; n < 9; ++n) tt_[n] = C::tt[n];
    }

    Trace trace_;
    std::uint32_t ended_at_ = 0;
    int bityj_after_ = -1;
    double tt_[9] = {};
    ScratchCwd scratch_{"conv"};
};

TEST_P(ConversionPaths, RunDriverFollowsThePathAndCapturesTheContacts)
{
    const Case& c = GetParam();
    if (c.program == Program::Wholetest)
        run<wt::calc>(c);
    else
        run<adv::calc>(c);

    EXPECT_EQ(ended_at_, 25000u) << "no conversion path looks at the keyboard: the run goes to 10 s";
    EXPECT_EQ(trace_.sets, c.sets);
    EXPECT_EQ(trace_.adflg_at_conversion, c.adflg_at_conversion);
    if (c.adflg_at_conversion >= 0) {
        EXPECT_EQ(trace_.open_at_conversion, c.open_at_conversion);
    }
    EXPECT_EQ(trace_.closed_again, c.closed_again);
    EXPECT_EQ(bityj_after_, c.bityj_after);

    static const char* const names[9] = {"first trip A", "first trip B", "first trip C",
                                         "reclose",      "reclose",      "reclose",
                                         "second trip A", "second trip B", "second trip C"};
    for (int n = 0; n < 9; ++n) {
        const Window w = c.tt[n];
        if (w.hi == 0) {
            EXPECT_EQ(tt_[n], 0.0) << names[n] << " did not operate";
        } else {
            EXPECT_GE(tt_[n], w.lo) << names[n];
            EXPECT_LE(tt_[n], w.hi) << names[n];
        }
    }
    // The three reclose times are one value.
    EXPECT_EQ(tt_[3], tt_[4]);
    EXPECT_EQ(tt_[5], tt_[4]);
    // The flags say the same as the times.
    const std::uint8_t flags[7] = {seq::siga1, seq::sigb1, seq::sigc1, seq::sigclo,
                                   seq::siga2, seq::sigb2, seq::sigc2};
    const int of_tt[7] = {0, 1, 2, 4, 6, 7, 8};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(flags[n], tt_[of_tt[n]] != 0.0 ? 1 : 0) << "flag of " << names[of_tt[n]];
}

// Windows relative to the events of each case.
constexpr Window after(double t, double within) { return {t, t + within}; }
constexpr Window kSecondOnReclose{kReclose.lo, kReclose.hi + 0.06};

const Case kCases[] = {
    // Reclosed before the conversion instant.
    {"reclosed first, transient: no set change, the opened phase stays open",
     Program::Wholetest, 1, 2000, 1, 0, 0,
     -1, {}, {1}, false, 0,
     {kFirstTrip, kNone, kNone, kReclose, kReclose, kReclose, kNone, kNone, kNone}},
    {"reclosed first, permanent: breakers closed onto the first fault, three-pole second trip",
     Program::Wholetest, 1, 2000, 1, 1, 0,
     -1, {}, {1}, true, 1,
     {kFirstTrip, kNone, kNone, kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},

    // Conversion after the faulted phase's breaker opened: the remaining fault.
    {"first phase open, remaining K1 trips the others in the dead time: lockout",
     Program::Wholetest, 1, 300, 1, 0, 0,
     1, {1, 0, 0}, {1, 3}, false, 0,
     {kFirstTrip, after(0.30, 0.04), after(0.30, 0.04), kNone, kNone, kNone, kNone, kNone, kNone}},
    {"first phase open, remaining two-phase-to-ground fault trips the others: lockout",
     Program::Wholetest, 1, 300, 4, 0, 0,
     1, {1, 0, 0}, {1, 3}, false, 0,
     {kFirstTrip, after(0.30, 0.04), after(0.30, 0.04), kNone, kNone, kNone, kNone, kNone, kNone}},
    // The relay recloses before it has measured the remaining fault: the
    // reclose with one phase open counts as onto a permanent fault, and the
    // converted fault follows.
    {"first phase open, reclose with adflg still 1: counted permanent, converted fault after it",
     Program::Wholetest, 1, 870, 1, 0, 0,
     1, {1, 0, 0}, {1, 3, 2}, true, 1,
     {kFirstTrip, kNone, kNone, kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},
    {"first phase open, more phases open by the reclose, transient: not counted permanent",
     Program::Advsim, 1, 110, 1, 0, 0.25,
     1, {1, 0, 0}, {1, 3}, false, 0,
     {kFirstTrip, after(0.06, 0.02), after(0.06, 0.02), kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},
    {"first phase open, more phases open by the reclose, permanent: converted fault after it",
     Program::Advsim, 1, 110, 1, 1, 0.25,
     1, {1, 0, 0}, {1, 3, 2}, true, 1,
     {kFirstTrip, after(0.06, 0.02), after(0.06, 0.02), kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},

    // Conversion after another phase's breaker opened, or after several.
    {"one phase open but not the faulted one: healthy set, no reclose",
     Program::Advsim, 1, 70, 1, 0, 0.2,
     1, {0, 1, 0}, {1, 0}, false, 0,
     {kFirstTrip, after(0.015, 0.015), after(0.015, 0.015), kNone, kNone, kNone, kNone, kNone, kNone}},
    {"two phases open: healthy set, no reclose",
     Program::Advsim, 1, 120, 1, 0, 0.25,
     2, {1, 1, 0}, {1, 0}, false, 0,
     {kFirstTrip, after(0.06, 0.02), after(0.06, 0.02), kNone, kNone, kNone, kNone, kNone, kNone}},
    {"three phases open, transient: waits for the reclose, sets left as they are",
     Program::Advsim, 1, 80, 1, 0, 0.2,
     3, {1, 1, 1}, {1}, false, 0,
     {kFirstTrip, after(0.015, 0.015), after(0.015, 0.015), kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},
    {"three phases open, permanent: breakers closed onto the first fault after the reclose",
     Program::Advsim, 1, 80, 1, 1, 0.2,
     3, {1, 1, 1}, {1}, true, 1,
     {kFirstTrip, after(0.015, 0.015), after(0.015, 0.015), kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},

    // Conversion before any breaker opening was due.
    {"converted before the trip: two-phase-to-ground trips three-pole, lockout",
     Program::Wholetest, 1, 10, 1, 0, 0,
     0, {0, 0, 0}, {1, 2}, false, 0,
     {kFirstTrip, kFirstTrip, kFirstTrip, kNone, kNone, kNone, kNone, kNone, kNone}},
    {"converted before the breaker, three-phase: the other phases trip, lockout",
     Program::Wholetest, 1, 40, 4, 0, 0,
     0, {0, 0, 0}, {1, 2}, false, 0,
     {kFirstTrip, after(0.04, 0.03), after(0.04, 0.03), kNone, kNone, kNone, kNone, kNone, kNone}},
    {"converted before the breaker, one phase open at the reclose: counted permanent",
     Program::Wholetest, 1, 40, 1, 0, 0,
     0, {0, 0, 0}, {1, 2}, true, 1,
     {kFirstTrip, kNone, kNone, kReclose, kReclose, kReclose,
      after(0.9, 0.06), after(0.9, 0.06), after(0.9, 0.06)}},
    {"converted before the breaker, two phases open at the reclose, transient: left open",
     Program::Wholetest, 1, 40, 1, 0, 0.3,
     0, {0, 0, 0}, {1, 2}, false, 0,
     {kFirstTrip, after(0.10, 0.03), after(0.10, 0.03), kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},
    {"converted before the breaker, two phases open at the reclose, permanent: converted fault again",
     Program::Wholetest, 1, 40, 1, 1, 0.3,
     0, {0, 0, 0}, {1, 2}, true, 1,
     {kFirstTrip, after(0.10, 0.03), after(0.10, 0.03), kReclose, kReclose, kReclose,
      kSecondOnReclose, kSecondOnReclose, kSecondOnReclose}},
};

std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
    std::string n = std::to_string(info.index) + "_";
    for (const char* p = info.param.path; *p != '\0' && n.size() < 60; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ConversionPaths, ::testing::ValuesIn(kCases), case_name);

} // namespace
