// What the PC offers a real-time thread, read from /proc and /sys: the
// kernel's preemption model, isolated CPUs, the frequency governor and idle
// states, and whether it runs under a hypervisor. Empty or "unknown" where
// the file is not there.
#pragma once
#include <string>

namespace rtcheck {

struct HostFacts {
    bool preempt_rt = false;
    std::string kernel;          // uname release and version
    std::string isolated_cpus;   // e.g. "1" or "2-3"; empty = none
    std::string governor;        // cpufreq governor of CPU 0; empty = not exposed
    int deep_idle_states = 0;    // enabled idle states deeper than C1 on CPU 0
    bool hypervisor = false;     // a virtual machine
};

HostFacts read_host_facts();

} // namespace rtcheck
