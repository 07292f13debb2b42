/*
 * Builds the texts of the automatic test's report and its dBASE rows. report_head is written once
 * per test, report_row once per run and report_tail at the end, while point_text and time_text
 * give the fixed-width fields that both report_row and table_record place. Chinese literals pass
 * through GB before they are written.
 */
#include "wholetest/auto_report.h"

#include <algorithm>
#include <cstring>

#include "platform/gb2312.h"
#include "toolkit/libs.h"
#include "wholetest/zhz_profile.h"

namespace autotest {

namespace {

// A verdict in a field of six bytes ("通过  ", "失败  ", "未动作").
std::string verdict_field(verdict v) {
    std::string s = GB(verdict_text(v));
    // Each GB2312 character here is two bytes, so "通过" takes four bytes plus two spaces and "未动作"
    // fills all six.
    s.resize(6, ' ');
    return s;
}

} // namespace

std::string report_head(const reports::test_time& when, const double (&dzh)[kSettings], const auto_paras& p) {
    std::string out = reports::result_header(reports::result_kind::automatic);
    out += GB("测试报告：\n\n");
    out += reports::auto_date_line(when);
    // The group number is the SNO double cut to an int.
    reports::append(out, GB("定值区号： %d\n"), static_cast<int>(dzh[SNO]));
    reports::append(out,
                    GB("相间距离Ⅰ段电抗分量=%4f; 相间距离Ⅰ段时间定值%4f;\n接地距离Ⅰ段电抗分量=%4f; "
                       "接地距离Ⅰ段时间定值%4f;\n相间距离Ⅱ段电抗分量=%4f; 相间距离Ⅱ段时间定值%4f;\n"
                       "接地距离Ⅱ段电抗分量=%4f; 接地距离Ⅱ段时间定值%4f;\n相间距离Ⅲ段电抗分量=%4f; "
                       "相间距离Ⅲ段时间定值%4f;\n重合闸时间定值=%4f;\n电抗分量零序补偿=%4f; "
                       "电阻分量零序补偿=%4f;\n"),
                    dzh[XX1], dzh[TX1], dzh[XD1], dzh[TD1], dzh[XX2], dzh[TX2], dzh[XD2], dzh[TD2], dzh[XX3], dzh[TX3],
                    dzh[TCH], dzh[KX], dzh[KR]);
    out += GB("\n测试参数为：\n");
    reports::append(out,
                    GB("故障电流：      %fＡ\n阻抗角：        %f°\n故障初始角：    %f°\n故障性质：      %s\n"
                       "整组复归时间：%f\n故障点：%f;%f;%f\n\n\n"),
                    p.current, p.angle, p.gu0, GB(p.nature == 1 ? form_text::permanent : form_text::transient), p.reset, p.point[0],
                    p.point[1], p.point[2]);
    out += GB("┏━━━━━┯━━━━┯━━━━━━━━┯━━━━━━━━┯━━━━━┓\n"
              "┃ 测试区段 │试验相别│  故障地点（％）│  动作时间（Ｓ）│测试情况  ┃\n"
              "┠─────┼────┼────────┼────────┼─────┨\n");
    return out;
}

std::string point_text(double percent) { return reports::format("%-6.1f", percent); }

std::string time_text(double t) {
    // Exactly 0 means no trip, the same case judge reports as not_operated.
    if (t == 0) return GB(reports::not_operated);
    // vtos returns a new[] buffer that is freed here, and only its first six bytes are kept so the
    // time fits the six-byte field of the report and of the table.
    char* v = vtos(t, 6);
    std::string s(v, std::min<std::size_t>(std::strlen(v), 6));
    delete[] v;
    return s;
}

std::string report_row(const run_row& r) {
    std::string out = reports::format(GB("┃%s  │ %s   │   %s       │     %s     │  %s  ┃\n"), GB(zone_names[r.zone]),
                                      GB(phase_names[r.phase]), r.point.c_str(), r.time.c_str(),
                                      verdict_field(r.result).c_str());
    out += GB("┠─────┼────┼────────┼────────┼─────┨  \n");
    return out;
}

std::string report_tail(bool interrupted) {
    std::string out = GB("┗━━━━━┷━━━━┷━━━━━━━━┷━━━━━━━━┷━━━━━┛\n\n");
    out += "\n";
    out += GB(interrupted ? kInterruptedText : kDoneText);
    return out;
}

dbf::record table_record(const run_row& r) {
    dbf::record rec;
    // Spaces first, so byte 0 and any field text shorter than its width stay blank; put copies at
    // most width bytes and no terminator.
    rec.fill(' ');
    auto put = [&rec](std::size_t at, const std::string& text, std::size_t width) {
        std::memcpy(&rec[at], text.data(), std::min(text.size(), width));
    };
    put(1, GB(zone_names[r.zone]), 8);
    put(9, GB(phase_names[r.phase]), 4);
    // Only five bytes of the point text are kept, e.g. "50.0  " becomes "50.0 ".
    put(13, r.point, 5);
    put(18, r.time, 6);
    put(24, verdict_field(r.result), 6);
    return rec;
}

} // namespace autotest
