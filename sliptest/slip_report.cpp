/*
 * Builds the slip test's result strings with printf-style appends: a one-line form text of df/dt
 * and the operate time, and the line-per-item report, where the direction is the only branched
 * text and the disturbance line is optional.
 */
#include "sliptest/slip_report.h"

#include <cstdio>

#include "platform/gb2312.h"
#include "platform/text_format.h"

namespace slip {
using platform::append;

std::string result_text(float datfrq, float operate_time)
{
    std::string t;
    append(t, "df/dt=%6.3f,time=%6.3f", datfrq, operate_time);
    return t;
}

std::string report_text(const frqpara& p, float operate_time, const std::string& relay_type,
                        const dosdate_t& date, const dostime_t& time, const std::string& disturbed)
{
    std::string r;
    append(r, "%s\n", "7");
    append(r, "%s\n", "1");
    r += "Relay type:" + relay_type + "\n";
    append(r, "Testing Date and Time:%04d.%02d.%02d,", static_cast<int>(date.year), date.month, date.day);
    append(r, "%02d:%02d:%02d.%02d\n", time.hour, time.minute, time.second, time.hsecond);
    append(r, "V=%f\n", p.uua);
    // Any non-zero direc takes the rising text.
    r += p.direc != 0 ? GB("direction:正向增加") : GB("direction:反向减小");
    r += "\n";
    append(r, "df/dt=%f\n", p.datfrq);
    append(r, "I=%f\n", p.iia);
    append(r, "time=%f\n", operate_time);
    // An empty disturbed adds no line, so the report ends at the operate time.
    if (!disturbed.empty()) r += disturbed + "\n";
    return r;
}

} // namespace slip
