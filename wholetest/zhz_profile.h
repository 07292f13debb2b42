// The manual whole-group forms as data. wholetest and advsim show the same
// form twice each (XR and ZΦ); what differs between them is given here, so
// the form's code (zhz_form.h) exists once:
//   form_layout  — one per program: the control rows (class, rectangle,
//                  content, note, place in the remembered values), the
//                  panel, the captions and where the dependent rows sit;
//   form_variant — XR or ZΦ: labels, range overrides, run texts, report
//                  listing, result-file kind;
//   form_profile — one per screen: a layout, a variant, the title, help
//                  name, remembered-values file and report title, and the
//                  fault model of the program (run_engine).
// Texts are UTF-8 here and go through GB() where they are drawn or written.
#pragma once
#include <cstddef>

#include "toolkit/form_texts.h"
#include "wholetest/reports.h"

// What a control of the form stands for. The form's dependencies are
// written in these terms, so they hold whatever index a program gives it.
enum class role : unsigned char {
    back,        // the return button
    type,        // fault type list
    phase,       // phase list
    current,     // fault current
    x1,          // X, or |Z| in ZΦ
    r1,          // R, or the impedance angle in ZΦ
    gu0,         // fault initial angle
    nature,      // transient / permanent
    pt,          // PT position
    load_i,      // pre-fault load current (advsim)
    load_angle,  // load angle (advsim)
    comp_r,      // Kr, or the breaker time in ZΦ
    comp_x,      // Kx, or K0 in ZΦ
    ii0,         // zero-sequence current (K20)
    conv,        // conversion fault yes / no
    conv_time,   // conversion time
    target,      // conversion target list
    start,       // the start button
    count
};
constexpr int kRoles = static_cast<int>(role::count);

enum class control_class : unsigned char { button, list, number, check };

// One control of the form.
struct form_row {
    role what;
    control_class cls;
    short l, t, r, b;
    // button: caption; check: caption of state 1; list: unused
    const char* text;
    // check: caption of state 0
    const char* text0;
    // number: range; button: lo is the command code
    double lo, hi;
    // list: initial items
    const char* const* items;
    int nitems;
    const char* note;  // null = none
    // Place in the remembered values (int16 for lists and check boxes,
    // double for numbers); -1 = not kept.
    short prev_at;
};

struct rect {
    short l, t, r, b;
};

struct caption_at {
    const char* text;
    short y;
};

// One program's form.
struct form_layout {
    const form_row* rows;
    int nrows;
    std::size_t prev_size;  // bytes of the remembered values
    // Parameter panel (a raised panel with a black shadow 5 pixels off and a
    // sunken bevel inside).
    rect panel;
    const caption_at* captions;
    int ncaptions;
    short rule_y;     // the rule above the confirmation text
    short confirm_y;  // "确认以上设置正确："
    // Captions of the dependent rows: label1, label2, then the third row
    // (zero-sequence current or conversion), conversion time and target.
    short dep_y[5];
    // Cleared when the fault type changes: XR, and ZΦ (keeps the breaker row).
    rect clear_xr, clear_zf;
    short zf_label1_y;  // where the ZΦ form writes the breaker-time caption
    // The contact-mode label: false "空接点输入" for a non-zero kr_in,
    // true the opposite texts.
    bool contact_label_swapped;
    bool bell_at_start;  // the bell after the first panel text
};

// XR or ZΦ.
struct form_variant {
    bool zf;
    const char* label1;  // caption of comp_r
    const char* label2;  // caption of comp_x
    // Range and note of the two compensation rows where they differ from
    // the layout's rows (ZΦ); lo > hi means "as in the rows".
    double comp_r_lo, comp_r_hi;
    const char* comp_r_note;
    double comp_x_lo, comp_x_hi;
    const char* comp_x_note;
    const char* first_text;    // in the run panel at Start
    const char* running_text;  // while the fault is played
    // Names of the two-phase-to-ground targets AB, BC, CA of a conversion.
    const char* pair_names[3];
    const char* listing;       // run report parameter listing (printf)
    reports::result_kind kind;
    unsigned char mode1;
};

extern const form_variant xr_variant;
extern const form_variant zf_variant;

struct run_engine;

// One screen.
struct form_profile {
    const form_layout* layout;
    const form_variant* variant;
    const char* title;
    const char* help;
    const char* prev_file;
    const char* report_title;
    const run_engine* engine;
};

// Texts the layouts of both programs share.
namespace form_text {
extern const char* const fault_types[4];
extern const char* const three_phase[1];
extern const char* const initial_targets[3];
inline constexpr const char* transient = "瞬时故障";
inline constexpr const char* permanent = "永久性故障";
inline constexpr const char* line_side = "线路侧";
inline constexpr const char* bus_side = "母线侧";
inline constexpr const char* no = "否";
inline constexpr const char* yes = "是";
inline constexpr const char* current_note = "测试范围为(0~30Ａ)";
inline constexpr const char* angle_note = "测试范围为(-360~360°)";
inline constexpr const char* ii0_note = "测试范围为(-30~30Ａ)";
inline constexpr const char* conv_time_note = "测试范围为(0~5000ms)";
inline constexpr const char* type_caption = "故障类型：";
inline constexpr const char* phase_caption = "故障相别：";
inline constexpr const char* current_caption = "故障电流（Ａ）  ：";
inline constexpr const char* x_caption = "故障电抗（Ω）  ：";
inline constexpr const char* r_caption = "故障电阻（Ω）  ：";
inline constexpr const char* gu0_caption = "故障初始角（°）：";
inline constexpr const char* nature_caption = "故障性质：";
inline constexpr const char* pt_caption = "ＰＴ位置：";
} // namespace form_text

// Command of the start button.
constexpr int kStartCommand = 111;
