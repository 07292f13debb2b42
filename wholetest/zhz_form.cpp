// The manual form: building it from its rows, drawing it, the remembered
// values, and the dependencies between the controls (a fault type, a phase
// or the conversion switch rebuilds the rows that depend on it).
#include "wholetest/zhz_form.h"

#include <cstdio>
#include <cstring>

#include "link/link_state.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"
#include "toolkit/libs.h"
#include "toolkit/uxhz.h"
#include "wholetest/startup/kr_mode.h"
#include "wholetest/zhz_prev.h"

namespace {

char* copy_text(const char* s) {
    char* out = new char[std::strlen(s) + 1];
    std::strcpy(out, s);
    return out;
}

// A list's items through GB().
void set_items(uxhottxt* list, int n, const char* const* utf8) {
    const char* gb[4] = {};
    for (int k = 0; k < n && k < 4; ++k) gb[k] = GB(utf8[k]);
    list->Additems(n, gb);
}

const char* const kPhaseGrounds[3] = {"Ａ－Ｎ", "Ｂ－Ｎ", "Ｃ－Ｎ"};
const char* const kPhasePairs[3] = {"Ａ－Ｂ", "Ｂ－Ｃ", "Ｃ－Ａ"};
// The two two-phase-to-ground faults (AB 0, BC 1, CA 2) a K1 fault on
// phase A, B or C can turn into; their order is the order of bzz.
constexpr int kTargetPairs[3][2] = {{0, 2}, {0, 1}, {1, 2}};

} // namespace

namespace form_text {
const char* const fault_types[4] = {"三相短路 K3", "两相短路 K2", "单相接地 K1", "两相接地 K20"};
const char* const three_phase[1] = {"Ａ－Ｂ－Ｃ"};
const char* const initial_targets[3] = {"Ａ－Ｂ接地", "Ｂ－Ｃ接地", "Ａ－Ｂ－Ｃ三相"};
} // namespace form_text

manual_form::manual_form(const form_profile& p)
    : uxapp(p.layout->nrows, 1, p.help), pf_(p), lay_(*p.layout), var_(*p.variant) {
    for (short& k : index_) k = -1;
    for (int n = 0; n < lay_.nrows; ++n) index_[static_cast<int>(lay_.rows[n].what)] = static_cast<short>(n);
}

manual_form::~manual_form() {
    delete mb;
    delete inlabel;
    delete[] label1;
    delete[] label2;
}

Tuxobj* manual_form::control(role r) const {
    const int n = index_[static_cast<int>(r)];
    return n < 0 || !inters ? nullptr : inters[n];
}

Tuxobj* manual_form::build(const form_row& row) const {
    switch (row.cls) {
    case control_class::button:
        return new button(row.l, row.t, row.r, row.b, GB(row.text), static_cast<int>(row.lo), BLUE);
    case control_class::list: {
        auto* l = new uxhottxt(row.l, row.t, row.r, row.b, YELLOW, 0, 0);
        set_items(l, row.nitems, row.items);
        return l;
    }
    case control_class::number:
        return new uxdbl(row.l, row.t, row.r, row.b, YELLOW, row.lo, row.hi, 3, 3);
    case control_class::check:
        return new uxcheck(row.l, row.t, row.r, row.b, BROWN, CYAN, GB(row.text), GB(row.text0));
    }
    return nullptr;
}

void manual_form::Init() {
    frm = new frame(0, 0, 639, 446, GB(pf_.title));
    mb = new msgbar(0, 449, 639, 479, GREEN);
    label1 = copy_text(GB(var_.label1));
    label2 = copy_text(GB(var_.label2));
    kr_mode();
    inlabel = new uxsttxt(544, 457, 630, 476,
                          GB(dry_contact_inputs() != lay_.contact_label_swapped ? "空接点输入" : "电平或脉冲"),
                          WHITE, LIGHTGRAY, 1);
    for (int n = 0; n < lay_.nrows; ++n) {
        inters[n] = build(lay_.rows[n]);
        if (lay_.rows[n].note) inters[n]->Setmsg(GB(lay_.rows[n].note));
    }
    // ZΦ: the compensation rows take a breaker time and K0. SetRange keeps
    // the step the rows' range gave.
    if (var_.comp_r_lo <= var_.comp_r_hi) {
        number(role::comp_r)->SetRange(var_.comp_r_lo, var_.comp_r_hi);
        control(role::comp_r)->Setmsg(GB(var_.comp_r_note));
    }
    if (var_.comp_x_lo <= var_.comp_x_hi) {
        number(role::comp_x)->SetRange(var_.comp_x_lo, var_.comp_x_hi);
        control(role::comp_x)->Setmsg(GB(var_.comp_x_note));
    }
    for (int n = index_[static_cast<int>(role::comp_r)]; n <= index_[static_cast<int>(role::target)]; ++n)
        inters[n]->Disable();
    curobj = index_[static_cast<int>(role::start)];
    stobjs[0] = nullptr;
    // The breaker time of the ZΦ form is always active.
    if (var_.zf) control(role::comp_r)->Reactive();
}

void manual_form::caption(const char* text, int y) const { puthz16(_hzk16, 25, y, 1, WHITE, text); }

void manual_form::Show() {
    mouse_hidden hide;
    frm->Show();
    mb->Show();
    mb->msg(GB(form_text::back_note), YELLOW);
    inlabel->Show();
    setbkcolor(BLACK);
    shadow(lay_.panel.l, lay_.panel.t, lay_.panel.r, lay_.panel.b, 5, 0);
    for (int k = 0; k < lay_.ncaptions; ++k) caption(GB(lay_.captions[k].text), lay_.captions[k].y);
    drawbox(15, lay_.rule_y, 288, lay_.rule_y + 2, 1, 0);
    puthz16(_hzk16, 25, lay_.confirm_y, 1, LIGHTRED, GB(form_text::confirm));
    uxapp::Show();
    load_prev();
    if (var_.zf) {
        caption(label1, lay_.zf_label1_y);
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(25, 119, 205, 163);
        caption(GB("故障阻抗（Ω）  ："), 122);
        caption(GB("故障阻抗角（°）："), 143);
    }
}

// The remembered values into the controls, in row order; the type, the
// phase and (for K1) the conversion switch rebuild their dependent rows as
// a user's change would, so each later row finds its list.
void manual_form::load_prev() {
    const form_values f = decode_prev(prev, lay_);
    const short focus = curobj;
    inbat = 1;
    for (int n = 0; n < lay_.nrows; ++n) {
        const form_row& row = lay_.rows[n];
        if (row.prev_at < 0) continue;
        switch (row.cls) {
        case control_class::list: {
            auto* l = static_cast<uxhottxt*>(inters[n]);
            // A damaged file's index beyond the list shows the first item.
            int k = f.i(row.what) - 1;
            if (k < 0 || k >= l->items) k = 0;
            l->SetData(k);
            break;
        }
        case control_class::check:
            static_cast<uxcheck*>(inters[n])->SetData(f.i(row.what));
            break;
        case control_class::number:
            static_cast<uxdbl*>(inters[n])->SetData(f[row.what]);
            // SetData redraws only an active field; a deactivated one is on
            // the screen too and shows the value it now holds.
            if (inters[n]->obj_state == UX_DEACTIVATED) inters[n]->Show();
            break;
        case control_class::button:
            break;
        }
        const bool k1 = list(role::type)->GetData() == 2;
        if (row.what == role::type || row.what == role::phase || (row.what == role::conv && k1)) {
            curobj = static_cast<short>(n);
            Deal();
        }
        if (row.what == role::conv) {
            inbat = 0;
            curobj = focus;
        }
    }
}

form_values manual_form::values() const {
    form_values f;
    for (int n = 0; n < lay_.nrows; ++n) {
        const form_row& row = lay_.rows[n];
        switch (row.cls) {
        case control_class::list: f[row.what] = static_cast<uxhottxt*>(inters[n])->GetData() + 1; break;
        case control_class::check: f[row.what] = static_cast<uxcheck*>(inters[n])->GetData(); break;
        case control_class::number: f[row.what] = static_cast<uxdbl*>(inters[n])->GetData(); break;
        case control_class::button: break;
        }
    }
    // The ZΦ form sends a zero-sequence current only with a K20 fault.
    if (var_.zf && f.i(role::type) != 4) f[role::ii0] = -1.0;
    return f;
}

void manual_form::store_prev() { encode_prev(prev, values(), lay_); }

int manual_form::readprev(const char* name) {
    std::memset(prev, 0, sizeof prev);
    std::FILE* f = platform::open_regular(name, "rb");
    if (!f) return -1;
    const std::size_t got = std::fread(prev, 1, lay_.prev_size, f);
    std::fclose(f);
    if (got < lay_.prev_size) {
        std::memset(prev, 0, sizeof prev);
        return -1;
    }
    return 1;
}

void manual_form::saveprev(const char* name) { platform::write_whole_file(name, prev, lay_.prev_size); }

int manual_form::Deal() {
    const int code = inbat == 1 ? 1 : Dealclk();
    // A cancelled edit or list, or the return button.
    if (code < 0) return code;
    if (code == kStartCommand && inbat != 1) return run_test();
    if (curobj < 0 || curobj >= objnums) return code;
    mouse_hidden hide;
    switch (lay_.rows[curobj].what) {
    case role::type:
        type_changed();
        break;
    case role::phase:
        if (list(role::type)->GetData() == 2) {
            fill_targets();
            list(role::target)->Show();
        }
        break;
    case role::conv:
        conversion_toggled();
        break;
    default:
        break;
    }
    return code;
}

void manual_form::disable_dependents() {
    const role first = var_.zf ? role::comp_x : role::comp_r;
    for (int n = index_[static_cast<int>(first)]; n <= index_[static_cast<int>(role::target)]; ++n)
        inters[n]->Disable();
}

void manual_form::type_changed() {
    const rect& c = var_.zf ? lay_.clear_zf : lay_.clear_xr;
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(c.l, c.t, c.r, c.b);
    uxhottxt* phase = list(role::phase);
    switch (list(role::type)->GetData()) {
    case 0:  // K3
        set_items(phase, 1, form_text::three_phase);
        phase->Show();
        disable_dependents();
        break;
    case 1:  // K2
        set_items(phase, 3, kPhasePairs);
        phase->Show();
        disable_dependents();
        break;
    case 2:  // K1: compensation and the conversion rows
        set_items(phase, 3, kPhaseGrounds);
        phase->Show();
        fill_targets();
        if (!var_.zf) control(role::comp_r)->Reactive();
        control(role::comp_x)->Reactive();
        control(role::ii0)->Disable();
        control(role::conv)->Reactive();
        control(role::conv_time)->Reactive();
        control(role::target)->Reactive();
        check(role::conv)->SetData(0);
        control(role::conv_time)->Deactive();
        control(role::target)->Deactive();
        if (!var_.zf) caption(label1, lay_.dep_y[0]);
        caption(label2, lay_.dep_y[1]);
        caption(GB("转换性故障："), lay_.dep_y[2]);
        caption(GB("转换时间："), lay_.dep_y[3]);
        caption(GB("转换后故障类型："), lay_.dep_y[4]);
        break;
    case 3:  // K20: compensation and the zero-sequence current
        set_items(phase, 3, kPhasePairs);
        phase->Show();
        if (!var_.zf) control(role::comp_r)->Reactive();
        control(role::comp_x)->Reactive();
        control(role::ii0)->Reactive();
        control(role::conv)->Disable();
        control(role::conv_time)->Disable();
        control(role::target)->Disable();
        if (!var_.zf) caption(label1, lay_.dep_y[0]);
        caption(label2, lay_.dep_y[1]);
        caption(GB("零序电流："), lay_.dep_y[2]);
        break;
    default:
        break;
    }
}

// The conversion targets of the K1 fault on the chosen phase: the two
// two-phase-to-ground faults that contain it, then the three-phase fault.
void manual_form::fill_targets() {
    int p = list(role::phase)->GetData();
    if (p < 0 || p > 2) p = 0;
    const char* const items[3] = {var_.pair_names[kTargetPairs[p][0]], var_.pair_names[kTargetPairs[p][1]],
                                  "Ａ－Ｂ－Ｃ短路"};
    set_items(list(role::target), 3, items);
}

void manual_form::conversion_toggled() {
    if (check(role::conv)->GetData() == 1) {
        control(role::conv_time)->Reactive();
        control(role::target)->Reactive();
    } else {
        control(role::conv_time)->Deactive();
        control(role::target)->Deactive();
    }
}
