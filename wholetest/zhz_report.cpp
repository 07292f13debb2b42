/*
 * Builds the texts of a manual test from the fault model's parameter block: the run report with
 * the variant's listing, the result file, and the nine result-panel times. Every Chinese text goes
 * through GB before it is returned.
 */
#include "wholetest/zhz_report.h"

#include "platform/gb2312.h"

namespace {

// Names of the fault types 1..4 in the report.
const char* type_name(int fsort) {
    static const char* const names[] = {"三相短路", "两相短路", "单相接地", "两相接地"};
    // A fault type outside 1 to 4, such as 0, gives an empty name instead of reading past the
    // table.
    return fsort >= 1 && fsort <= 4 ? GB(names[fsort - 1]) : "";
}

} // namespace

std::string run_report_text(const form_profile& profile, const reports::test_time& when, const char* phase_text,
                            const para_view& p, const model_impedances& z) {
    std::string out = GB(profile.report_title);
    out += reports::manual_date_line(when);
    out += GB("测试参数为：\n\n");
    const char* nature = GB(p.bityj == 1 ? "永久性故障" : "瞬时故障");
    const char* converted = GB(p.bzh == 1 ? "是" : "否");
    // The report's target names only two types: detyp 4 names type 1, and any other detyp, such as
    // 2, names type 4.
    const char* converted_to = type_name(p.detyp == 4 ? 1 : 4);
    const char* listing = GB(profile.variant->listing);
    // The ZΦ listing also gives the fault's X1 and R1 (the form took |Z|
    // and the angle).
    if (profile.variant->zf)
        reports::append(out, listing, type_name(p.fsort), phase_text, p.ii1, p.x1, p.r1, p.gu0, nature, p.x0, p.r0,
                        z.x1, z.r1, z.x0, z.r0, converted, converted_to, p.bzz, p.ii0);
    else
        reports::append(out, listing, type_name(p.fsort), phase_text, p.ii1, p.x1, p.r1, p.gu0, nature, p.x0, p.r0,
                        z.x0, z.r0, converted, converted_to, p.bzz, p.ii0);
    return out;
}

std::string result_file_text(reports::result_kind kind, const para_view& p, const double* tt) {
    std::string out = reports::result_header(kind);
    // Fourteen parameters follow, one per line, in the order of these two format strings.
    reports::append(out, "%d\n%d\n%f\n%f\n%f\n%f\n%d\n", p.fsort, p.fphas, p.ii1, p.x1, p.r1, p.gu0, p.bityj);
    reports::append(out, "%f\n%f\n%d\n%f\n%d\n%d\n%f\n", p.x0, p.r0, p.bzh, p.detim, p.detyp, p.bzz, p.ii0);
    // The nine times in three lines of three: first trip A, B, C, then reclose, then second trip.
    for (int row = 0; row < 3; ++row)
        reports::append(out, "%f %f %f\n", tt[3 * row], tt[3 * row + 1], tt[3 * row + 2]);
    reports::append(out, "%f\n", 0.0008);
    return out;
}

void result_texts(const double* tt, const bool operated[9], std::string (&out)[9]) {
    // A contact that operated shows its time to three decimals, so 0.0451 becomes "0.045   s"; any
    // other shows the not-operated text.
    for (int k = 0; k < 9; ++k)
        out[k] = operated[k] ? reports::format("%3.3f   s", tt[k]) : std::string(GB(reports::not_operated));
}
