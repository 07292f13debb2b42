// The report of the automatic zone test ("~temp.tmp", kept as "test.rpt" or
// the name the user gives) and its rows in the dBASE table. All texts are
// GB2312 with "\n" line ends.
#pragma once
#include <string>

#include "wholetest/auto_plan.h"
#include "wholetest/auto_prev.h"
#include "wholetest/reports.h"
#include "wholetest/result_table.h"

namespace autotest {

// "4", "2", the title, the date, the group number, the settings, the test
// parameters and the head of the table.
std::string report_head(const reports::test_time& when, const double (&dzh)[kSettings], const auto_paras& p);

// A fault point as the report shows it: "%-6.1f" of the percentage.
std::string point_text(double percent);
// A trip time as the report shows it: vtos(t, 6), or "未动作" for 0; six
// bytes at most.
std::string time_text(double t);

// One run: zone z, phase pair p, its texts and verdict.
struct run_row {
    int zone;
    int phase;
    std::string point;  // point_text
    std::string time;   // time_text
    verdict result;
};
// The run's row of the report table and the separator after it.
std::string report_row(const run_row& r);
// The closing line of a test that ran to its end, and of one the user
// stopped (UTF-8).
inline constexpr const char* kDoneText = "测试完成！";
inline constexpr const char* kInterruptedText = "用户中断测试......";

// The foot of the table and the closing line.
std::string report_tail(bool interrupted);
// The run's record of the table: a space, zone (8), phase (4), the first
// five characters of the point (5), time (6) and verdict (6).
dbf::record table_record(const run_row& r);

} // namespace autotest
