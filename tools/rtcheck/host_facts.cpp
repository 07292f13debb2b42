/*
 * Gathers host facts from uname and from procfs and sysfs files into a HostFacts. A file that
 * cannot be opened reads as an empty line or as "not found", so every missing entry simply leaves
 * the field's default.
 */
#include "host_facts.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rtcheck {
namespace {

std::string first_line(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    // An unreadable or missing file gives an empty string.
    std::getline(in, line);
    return line;
}

bool file_has(const std::string& path, const std::string& word)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

HostFacts read_host_facts()
{
    HostFacts f;
    utsname u{};
    if (uname(&u) == 0) {
        f.kernel = std::string(u.release) + " " + u.version;
        f.preempt_rt = f.kernel.find("PREEMPT_RT") != std::string::npos;
    }
    // Either a "PREEMPT_RT" string in the kernel version or a "1" in the sysfs realtime flag
    // counts as real-time.
    f.preempt_rt = f.preempt_rt || first_line("/sys/kernel/realtime") == "1";
    f.isolated_cpus = first_line("/sys/devices/system/cpu/isolated");
    f.governor = first_line("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor");
    // State 0 is polling and state 1 the plain halt; deeper ones take
    // hundreds of microseconds to leave.
    for (int s = 2; s < 16; ++s) {
        // Scanning stops at the first state without a name, or after state 15. A state whose
        // disable file is unreadable counts as enabled.
        const std::string dir = "/sys/devices/system/cpu/cpu0/cpuidle/state" + std::to_string(s);
        const std::string name = first_line(dir + "/name");
        if (name.empty())
            break;
        if (first_line(dir + "/disable") != "1")
            ++f.deep_idle_states;
    }
    // The search matches any line of cpuinfo that contains " hypervisor", with its leading space.
    f.hypervisor = file_has("/proc/cpuinfo", " hypervisor");
    return f;
}

} // namespace rtcheck
