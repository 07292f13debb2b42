// wholetest's manual forms: the rows of the form, its panel, and the XR and
// ZΦ variants that advsim's forms share.
#include "wholetest/zhz_form.h"

namespace {

using C = control_class;
using namespace form_text;

// Note shared by the X, R, Kr and Kx rows, all four ranged -120 to 120.
constexpr const char* kRange120 = "测试范围为(-120~120)";

// Index, class, rectangle, content, note, place in "prev_xr.dat".
const form_row kRows[] = {
    {role::back, C::button, 5, 454, 90, 476, back, nullptr, -101, 0, nullptr, 0, back_note, -1},
    {role::type, C::list, 140, 60, 280, 80, nullptr, nullptr, 0, 0, fault_types, 4, nullptr, 0},
    {role::phase, C::list, 140, 82, 280, 102, nullptr, nullptr, 0, 0, three_phase, 1, nullptr, 2},
    {role::current, C::number, 212, 102, 280, 122, nullptr, nullptr, 0, 30, nullptr, 0, current_note, 4},
    {role::x1, C::number, 212, 124, 280, 144, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 12},
    {role::r1, C::number, 212, 145, 280, 165, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 20},
    {role::gu0, C::number, 212, 165, 280, 182, nullptr, nullptr, -360, 360, nullptr, 0, angle_note, 28},
    {role::nature, C::check, 200, 185, 280, 205, permanent, transient, 0, 0, nullptr, 0, nullptr, 36},
    {role::pt, C::check, 200, 208, 280, 228, bus_side, line_side, 0, 0, nullptr, 0, nullptr, 38},
    {role::comp_r, C::number, 212, 230, 280, 250, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 40},
    {role::comp_x, C::number, 212, 252, 280, 272, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 48},
    {role::ii0, C::number, 212, 275, 280, 295, nullptr, nullptr, -30, 30, nullptr, 0, ii0_note, 56},
    {role::conv, C::check, 244, 275, 280, 295, yes, no, 0, 0, nullptr, 0, nullptr, 64},
    {role::conv_time, C::number, 212, 300, 280, 320, nullptr, nullptr, 0, 5000, nullptr, 0, conv_time_note, 66},
    {role::target, C::list, 155, 330, 285, 350, nullptr, nullptr, 0, 0, initial_targets, 3, nullptr, 74},
    {role::start, C::button, 180, 365, 280, 385, start, nullptr, kStartCommand, 0, nullptr, 0, start_note, -1},
};

// Each caption is drawn at the top of the row it labels, from the type list down to the PT
// position; kLayout gives their count as 8.
const caption_at kCaptions[] = {
    {type_caption, 60},    {phase_caption, 82},  {current_caption, 102}, {x_caption, 122},
    {r_caption, 145},      {gu0_caption, 165},   {nature_caption, 185},  {pt_caption, 205},
};

// 16 rows; the record is 76 bytes because the last kept row, the target list at 74, is an int16
// and ends at 76. Offsets step by 2 for lists and check boxes and by 8 for numbers: type 0, phase
// 2, current 4, then doubles to gu0 at 28, nature 36, pt 38. dep_y are the tops of the comp_r,
// comp_x, ii0, conv_time and target rows; ii0 and conv share 275. clear_zf starts at 250, one row
// below clear_xr, so the breaker-time row at 230 is left standing.
const form_layout kLayout{
    kRows, 16, 76,
    {10, 45, 295, 395},
    kCaptions, 8, 356, 365,
    {230, 252, 275, 300, 330},
    {25, 230, 280, 350}, {25, 250, 280, 350},
    230,
    false, false,
};

} // namespace

// lo 1 above hi 0 keeps the rows' -120 to 120 for Kr and Kx. The listing has fifteen fields,
// matching the arguments of run_report_text's XR branch. mode1 0 goes to seq::mode1 in
// prepare_test.
const form_variant xr_variant{
    false,
    "零序电阻补偿系数Kr：",
    "零序电抗补偿系数Kx：",
    1, 0, nullptr,
    1, 0, nullptr,
    "故障前状态．．．",
    "正在测试，ＥＳＣ键中断．．．",
    {"Ａ－Ｂ相接地", "Ｂ－Ｃ相接地", "Ｃ－Ａ相接地"},
    "故障类型：      %s\n故障相别：      %s\n故障电流：      %fＡ\n故障电抗：      %fΩ\n故障电阻：      %fΩ\n"
    "故障初始角：    %f°\n故障性质：      %s\n电抗分量零序补偿： %f\n电阻分量零序补偿： %f\n"
    "零序电抗：      %fΩ\n零序电阻：      %fΩ\n是否转换：      %s\n转换后类型：    %s\n转换后相别：    %d\n"
    "零序电流：      %fＡ",
    reports::result_kind::manual_xr,
    0,
};

// Overrides both compensation rows, making the breaker time 0 to 1000 ms and K0 0 to 10. Its
// listing has seventeen fields, two more than XR, for the X1 and R1 the fault model derives from
// |Z| and the angle.
const form_variant zf_variant{
    true,
    "断路器动作时间：",
    "零序补偿系数K0：",
    0, 1000, "测试范围为(0~1000ms)",
    0, 10, "测试范围为(0~10)",
    "正在测试，ＥＳＣ键中断．．．",
    "正在测试，ＥＳＣ键中断．．．zf",
    {"Ａ－Ｂ接地", "Ｂ－Ｃ接地", "Ｃ－Ａ接地"},
    "故障类型  ：      %s\n故障相别  ：      %s\n故障电流  ：      %fＡ\n故障阻抗  ：      %fΩ\n"
    "故障阻抗角：      %f°\n故障初始角：      %f°\n故障性质  ：      %s\n电抗分量零序补偿：%f\n"
    "电阻分量零序补偿：%f\n故障电抗  ：      %fΩ\n故障电阻  ：      %fΩ\n零序电抗  ：      %fΩ\n"
    "零序电阻  ：      %fΩ\n是否转换  ：      %s\n转换后类型：      %s\n转换后相别：      %d\n"
    "零序电流  ：      %fＡ",
    reports::result_kind::manual_zf,
    1,
};

namespace {
// The XR screen: the shared layout with the XR variant and its own title, help name,
// remembered-values file and report title, run by the wt::calc fault model.
const form_profile kXr{&kLayout, &xr_variant, "整组试验(ＸＲ)", "[zhz_xr]", "prev_xr.dat", "测试报告（ＸＲ）：\n\n",
                       &make_engine<wt::calc>()};
// Same layout as kXr, but its own remembered-values file, so XR and ZΦ values never overwrite each
// other.
const form_profile kZf{&kLayout, &zf_variant, "整组试验(ＺΦ)", "[zhz_zf]", "prev_zf.dat", "测试报告（ＺΦ）：\n\n",
                       &make_engine<wt::calc>()};
} // namespace

zhzappxr::zhzappxr() : manual_form(kXr) {}
// Goes through zhzappxr's protected constructor so the derived screen gets kZf instead of kXr.
zhzappzf::zhzappzf() : zhzappxr(kZf) {}
