// faultline-rtcheck's verdict: a run marked disturbed is a no, a smooth run
// on a PC set up for real time is a plain yes, and every shortcoming of the
// PC is named with what to change, and only it.
#include <gtest/gtest.h>

#include <string>

#include "tools/rtcheck/verdict.h"

namespace {

using ClockThread = platform::RealtimeClock::ThreadSetup;

// A PC set up as the advice asks: nothing left to change.
ClockThread fit_setup() { return ClockThread{true, true, 1}; }
// A host meeting every requirement judge checks: PREEMPT_RT kernel, CPU 1 listed as isolated, the
// performance governor; the fields not set keep their defaults.
rtcheck::HostFacts fit_host()
{
    rtcheck::HostFacts h;
    h.preempt_rt = true;
    h.kernel = "6.1.0-rt PREEMPT_RT";
    h.isolated_cpus = "1";
    h.governor = "performance";
    return h;
}

// 50000 ticks whose worst one came 40 µs late (40000 ns); cases change only the counts they test.
lpt::RunIntegrity smooth_run()
{
    lpt::RunIntegrity r;
    r.ticks = 50000;
    r.worst_late_ns = 40000;
    return r;
}

// True when any listed change contains words as a substring, so a case need name only a telling
// part of the advice; an empty list gives false.
bool says(const rtcheck::Verdict& v, const std::string& words)
{
    for (const std::string& c : v.changes)
        if (c.find(words) != std::string::npos)
            return true;
    return false;
}

TEST(RtcheckVerdict, DisturbedRunIsANoAndASmoothOneOnAFitPcAPlainYes)
{
    struct Case {
        const char* what;
        std::uint64_t late, caught_up;
        bool stopped;
        double p99_us;
        bool can_drive;
        const char* summary;
    } cases[] = {
        {"smooth", 0, 0, false, 12, true, "verdict: yes, this PC can drive the test set."},
        {"jitter below the marking", 0, 0, false, 80, true, "verdict: yes, with care"},
        {"one late tick in 50000", 1, 0, false, 12, true, "verdict: yes, with care"},
        {"ticks caught up after a stall", 3, 2, false, 12, false, "verdict: no, not as it is"},
        {"more than one late tick in a thousand", 51, 0, false, 12, false, "verdict: no, not as it is"},
        {"stall beyond the bound", 1, 0, true, 12, false, "verdict: no: the output stalled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the smooth run on the fit PC and sets only the late, caught-up and
        // stall figures, so any advice left can only concern the load. One late tick in 50000 is
        // still a yes, with care; 51 of 50000 is more than one in a thousand (50) and is a no.
        lpt::RunIntegrity r = smooth_run();
        r.late_ticks = c.late;
        r.caught_up_ticks = c.caught_up;
        r.stopped_by_stall = c.stopped;
        const rtcheck::Verdict v = rtcheck::judge(r, c.p99_us, fit_setup(), fit_host());
        EXPECT_EQ(v.can_drive, c.can_drive);
        // rfind(..., 0) == 0 is a prefix test: the summary must start with the expected words and
        // may go on after them.
        EXPECT_EQ(v.summary.rfind(c.summary, 0), 0u) << v.summary;
        // A plain result with no change to suggest; every other case, even a refused one, must
        // carry exactly the one load advice.
        if (c.can_drive && c.p99_us < rtcheck::kGoodP99Us && c.late == 0) {
            EXPECT_TRUE(v.changes.empty());
        } else {
            // Nothing in the PC to change: the load is what is left.
            ASSERT_EQ(v.changes.size(), 1u);
            EXPECT_TRUE(says(v, "close the other programs"));
        }
    }
}

TEST(RtcheckVerdict, EachShortcomingOfThePcIsNamedWithWhatToChange)
{
    struct Case {
        const char* what;
        void (*spoil)(ClockThread&, rtcheck::HostFacts&);
        const char* advice;
    } cases[] = {
        {"virtual machine", [](ClockThread&, rtcheck::HostFacts& h) { h.hypervisor = true; }, "virtual machine"},
        {"no SCHED_FIFO", [](ClockThread& s, rtcheck::HostFacts&) { s.fifo = false; }, "rtprio"},
        {"memory not locked", [](ClockThread& s, rtcheck::HostFacts&) { s.memory_locked = false; }, "memlock"},
        {"no PREEMPT_RT", [](ClockThread&, rtcheck::HostFacts& h) { h.preempt_rt = false; }, "PREEMPT_RT kernel"},
        {"no isolated CPU",
         [](ClockThread& s, rtcheck::HostFacts& h) {
             // Clearing the isolated list and unpinning the clock thread (cpu -1) together ask for
             // isolcpus=; the next case keeps CPUs isolated but unpinned, and the advice then
             // names the list as given and FAULTLINE_RT_CPU instead.
             h.isolated_cpus.clear();
             s.cpu = -1;
         },
         "isolcpus="},
        {"isolated CPUs but the clock not pinned", [](ClockThread& s, rtcheck::HostFacts& h) { h.isolated_cpus = "2-3"; s.cpu = -1; },
         "CPUs 2-3 are kept apart: set FAULTLINE_RT_CPU"},
        {"frequency scaling", [](ClockThread&, rtcheck::HostFacts& h) { h.governor = "powersave"; }, "power saving off"},
        {"deep idle states", [](ClockThread&, rtcheck::HostFacts& h) { h.deep_idle_states = 2; }, "power saving off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockThread s = fit_setup();
        rtcheck::HostFacts h = fit_host();
        // Each case spoils exactly one fact of the fit thread setup or host.
        c.spoil(s, h);
        lpt::RunIntegrity r = smooth_run();
        // Four caught-up ticks make the run a no, as the first test's stall case shows; the size
        // check then proves the PC's own shortcoming is named in place of the load advice, not
        // beside it.
        r.caught_up_ticks = 4;
        const rtcheck::Verdict v = rtcheck::judge(r, 30, s, h);
        EXPECT_FALSE(v.can_drive);
        ASSERT_EQ(v.changes.size(), 1u) << v.changes.front();
        EXPECT_TRUE(says(v, c.advice)) << v.changes.front();
    }
}

} // namespace
