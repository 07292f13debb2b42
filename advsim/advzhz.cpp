// advsim's form: the rows and panel of the manual form with the load
// current and angle, the XR and ZΦ variants of wholetest.
#include "advsim/advzhz.h"

#include "advsim/modes.h"

namespace {

using C = control_class;
using namespace form_text;

// Note shown under each of the four rows limited to -120..120 (x1, r1, comp_r, comp_x).
constexpr const char* kRange120 = "测试范围为(-120~120Ａ)";

// Index, class, rectangle, content, note, place in "adv_xr.dat".
const form_row kRows[] = {
    {role::back, C::button, 5, 454, 90, 476, back, nullptr, -101, 0, nullptr, 0, back_note, -1},
    {role::type, C::list, 140, 50, 280, 72, nullptr, nullptr, 0, 0, fault_types, 4, nullptr, 0},
    {role::phase, C::list, 140, 75, 280, 95, nullptr, nullptr, 0, 0, three_phase, 1, nullptr, 2},
    {role::current, C::number, 212, 97, 280, 117, nullptr, nullptr, 0, 30, nullptr, 0, current_note, 4},
    {role::x1, C::number, 212, 119, 280, 139, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 12},
    {role::r1, C::number, 212, 141, 280, 161, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 20},
    {role::gu0, C::number, 212, 163, 280, 183, nullptr, nullptr, -360, 360, nullptr, 0, angle_note, 28},
    {role::nature, C::check, 200, 185, 280, 205, permanent, transient, 0, 0, nullptr, 0, nullptr, 36},
    {role::pt, C::check, 200, 207, 280, 227, bus_side, line_side, 0, 0, nullptr, 0, nullptr, 38},
    {role::load_i, C::number, 212, 229, 280, 249, nullptr, nullptr, 0, 30, nullptr, 0, current_note, 40},
    {role::load_angle, C::number, 212, 251, 280, 271, nullptr, nullptr, -180, 180, nullptr, 0,
     "测试范围为(-180~180Ａ)", 48},
    {role::comp_r, C::number, 212, 273, 280, 293, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 56},
    {role::comp_x, C::number, 212, 295, 280, 315, nullptr, nullptr, -120, 120, nullptr, 0, kRange120, 64},
    {role::ii0, C::number, 212, 317, 280, 337, nullptr, nullptr, -30, 30, nullptr, 0, ii0_note, 72},
    {role::conv, C::check, 244, 317, 280, 337, yes, no, 0, 0, nullptr, 0, nullptr, 80},
    {role::conv_time, C::number, 212, 339, 280, 359, nullptr, nullptr, 0, 5000, nullptr, 0, conv_time_note, 82},
    {role::target, C::list, 155, 361, 285, 381, nullptr, nullptr, 0, 0, initial_targets, 3, nullptr, 90},
    {role::start, C::button, 180, 399, 280, 419, start, nullptr, kStartCommand, 0, nullptr, 0, start_note, -1},
};

// Each caption is placed at the top coordinate of the row it labels. The last two captions sit at
// 229 and 251, the rows for the load current and its angle.
const caption_at kCaptions[] = {
    {type_caption, 50},   {phase_caption, 75},   {current_caption, 97},          {x_caption, 119},
    {r_caption, 141},     {gu0_caption, 163},    {nature_caption, 185},          {pt_caption, 207},
    {"负荷电流（Ａ）  ：", 229}, {"负荷(功率因数)角(°)：", 251},
};

// The counts 18 and 10 must equal the entries in kRows and kCaptions. Adding or removing a row or
// caption means changing the count here as well.
const form_layout kLayout{
    kRows, 18, 92,
    {10, 35, 295, 430},
    kCaptions, 10, 390, 400,
    {273, 295, 317, 339, 361},
    {25, 273, 280, 383}, {25, 295, 280, 385},
    271,
    true, true,
};

// Both profiles share kLayout and the adv::calc engine. They differ only in the variant, the
// title, the section tag, the data file and the report heading.
const form_profile kXr{&kLayout, &xr_variant, "高级仿真(ＸＲ)", "[advzhz_xr]", "adv_xr.dat",
                       "测试报告（高级仿真ＸＲ）：\n\n", &make_engine<adv::calc>()};
// This profile reuses kLayout, so each row's place is the same offset in "adv_zf.dat" as in
// "adv_xr.dat".
const form_profile kZf{&kLayout, &zf_variant, "高级仿真(ＺΦ)", "[advzhz_zf]", "adv_zf.dat",
                       "测试报告（高级仿真ＺΦ）：\n\n", &make_engine<adv::calc>()};

} // namespace

advappxr::advappxr() : manual_form(kXr) {}
// Goes through the protected constructor, so the form is built once from kZf and kXr is never
// used.
advappzf::advappzf() : advappxr(kZf) {}

// Called by advmain's dispatch for mode 'x'; the 'z' mode below does the same with the ZΦ form.
void advxr() { run_manual_form<advappxr>(); }

void advzf() { run_manual_form<advappzf>(); }
