#include "link/run_integrity.h"

#include <cstdio>

#include "platform/gb2312.h"

namespace lpt {

bool RunIntegrity::disturbed() const { return stopped_by_stall || caught_up_ticks > 0 || late_ticks > 0; }

RunIntegrity last_run_integrity() { return {}; }

std::string disturbed_run_text(const RunIntegrity& r) {
    if (!r.disturbed()) return {};
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f ms", static_cast<double>(r.worst_late_ns) / 1e6);
    return std::string(GB("输出时基受扰，最大延迟 ")) + buf;
}

} // namespace lpt
