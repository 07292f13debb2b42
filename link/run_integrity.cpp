/*
 * Keeps one measuring window per output over the clock's tick statistics. Opening the window
 * restarts the statistics; while it is open, last_run_integrity and output_failed read live
 * figures. Closing it snapshots them into g_last, which is returned until the next window opens.
 */
#include "link/run_integrity.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/gb2312.h"
#include "platform/machine.h"

namespace lpt {
namespace {

// Late ticks a smooth run may have: one in a thousand.
constexpr std::uint64_t kLatePerMille = 1;

bool g_open = false;
RunIntegrity g_last;

RunIntegrity measured()
{
    const platform::TickStats s = platform::machine().clock().tick_stats();
    RunIntegrity r;
    r.ticks = s.ticks;
    r.late_ticks = s.late;
    r.caught_up_ticks = s.caught_up;
    r.worst_late_ns = s.worst_late_ns;
    // Any overrun at all marks the run as stopped by a stall.
    r.stopped_by_stall = s.overruns > 0;
    return r;
}

} // namespace

bool RunIntegrity::disturbed() const
{
    // Integer comparison with no division. With 1000 ticks, 1 late gives 1000 > 1000, not
    // disturbed; 2 late gives 2000 > 1000, disturbed.
    return stopped_by_stall || caught_up_ticks > 0 || late_ticks * 1000 > ticks * kLatePerMille;
}

RunIntegrity last_run_integrity() { return g_open ? measured() : g_last; }

bool output_failed() { return g_open && platform::machine().clock().tick_stats().overruns > 0; }

void open_integrity_window()
{
    platform::machine().clock().restart_tick_stats();
    g_open = true;
}

void close_integrity_window()
{
    g_last = measured();
    g_open = false;
}

std::string disturbed_run_text(const RunIntegrity& r)
{
    if (!r.disturbed())
        return {};
    char buf[96];
    // Nanoseconds to milliseconds, e.g. 2345000 ns prints "2.3 ms".
    std::snprintf(buf, sizeof buf, "%.1f ms", static_cast<double>(r.worst_late_ns) / 1e6);
    if (r.stopped_by_stall)
        return std::string(GB("输出停顿过久，测试已中止，最大延迟 ")) + buf;
    return std::string(GB("输出时基受扰，最大延迟 ")) + buf;
}

} // namespace lpt
