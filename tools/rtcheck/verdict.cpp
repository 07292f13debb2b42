/*
 * Weighs a measured run, the clock thread's setup and the host's facts into a Verdict. can_drive
 * depends only on whether the run was marked disturbed. A plain yes also needs no late ticks and a
 * p99 under kGoodP99Us, and it returns with no changes. Any other answer picks one of three
 * summary lines. It then gathers one piece of advice for each unmet condition, in a fixed order,
 * with a general fallback so the list is never empty.
 */
#include "verdict.h"

#include <cstdio>

namespace rtcheck {

Verdict judge(const lpt::RunIntegrity& run, double p99_us, const platform::RealtimeClock::ThreadSetup& setup,
              const HostFacts& host)
{
    Verdict v;
    v.can_drive = !run.disturbed();
    char line[256];
    // For example, an undisturbed run with 0 late ticks and a p99 of 30 us is a plain yes, while a
    // p99 of 80 us gives "yes, with care".
    if (v.can_drive && run.late_ticks == 0 && p99_us < kGoodP99Us) {
        v.summary = "verdict: yes, this PC can drive the test set.";
        return v;
    }
    // A stop by stall is tested before the general disturbed case. worst_late_ns is shown in ms:
    // 1,500,000 ns prints as "1.5 ms".
    if (v.can_drive)
        std::snprintf(line, sizeof line,
                      "verdict: yes, with care: runs stay unmarked, but the output jitters (p99 %.0f us, %llu late "
                      "ticks).",
                      p99_us, static_cast<unsigned long long>(run.late_ticks));
    else if (run.stopped_by_stall)
        std::snprintf(line, sizeof line,
                      "verdict: no: the output stalled for %.1f ms, beyond the clock's bound of one second; a run "
                      "would be stopped as failed.",
                      static_cast<double>(run.worst_late_ns) / 1e6);
    else
        std::snprintf(line, sizeof line,
                      "verdict: no, not as it is: runs on this PC would be marked disturbed (ticks late or caught "
                      "up after stalls of up to %.1f ms).",
                      static_cast<double>(run.worst_late_ns) / 1e6);
    v.summary = line;

    if (host.hypervisor)
        v.changes.emplace_back(
            "this is a virtual machine, whose host can stop it at any moment: give the test set a PC of its own");
    if (!setup.fifo)
        v.changes.emplace_back("give the program real-time priority: run it as root, or allow it in "
                               "/etc/security/limits.conf (\"@users - rtprio 95\") and log in again");
    if (!setup.memory_locked)
        v.changes.emplace_back("let it lock its memory: \"@users - memlock unlimited\" in /etc/security/limits.conf");
    if (!host.preempt_rt)
        v.changes.emplace_back("boot a PREEMPT_RT kernel (Debian: apt install linux-image-rt-amd64)");
    // Advice about the clock CPU appears only once: how to isolate a CPU when none is isolated, or
    // which isolated CPU to choose when the thread is not pinned (cpu < 0).
    if (host.isolated_cpus.empty())
        v.changes.emplace_back("keep one CPU for the clock: boot with isolcpus=N nohz_full=N and set FAULTLINE_RT_CPU=N");
    else if (setup.cpu < 0)
        v.changes.emplace_back("CPUs " + host.isolated_cpus +
                               " are kept apart: set FAULTLINE_RT_CPU to one of them so the clock runs there");
    // An empty governor counts as unknown and does not trigger this advice; any deep idle state
    // does.
    if ((!host.governor.empty() && host.governor != "performance") || host.deep_idle_states > 0)
        v.changes.emplace_back("turn power saving off: frequency governor \"performance\" (cpupower frequency-set -g "
                               "performance), deep C-states off in the BIOS or with processor.max_cstate=1 "
                               "intel_idle.max_cstate=0");
    // Reached only on a non-plain answer, so every such answer carries at least one change.
    if (v.changes.empty())
        v.changes.emplace_back("close the other programs that load this PC, and run faultline-rtcheck again");
    return v;
}

} // namespace rtcheck
