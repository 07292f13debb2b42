// The fault model a manual form runs its test on. wholetest and advsim each
// have their own (double precision and pure sinusoids, or single precision
// with a pre-fault load); the form reaches it through run_engine, which
// make_engine<Calc>() builds for one program's calc.
#pragma once
#include <cstdint>
#include <string>

#include "synthesis/calc.h"
#include "wholetest/zhz_profile.h"

// The values of a form by role, as numbers: lists as index + 1, check boxes
// as their state, fields as their value.
struct form_values {
    double v[kRoles] = {};
    double operator[](role r) const { return v[static_cast<int>(r)]; }
    double& operator[](role r) { return v[static_cast<int>(r)]; }
    int i(role r) const { return static_cast<int>(v[static_cast<int>(r)]); }
};

// The test parameter block as the reports read it (both programs' blocks
// have these members; the PT position is written nowhere).
struct para_view {
    int fsort, fphas, bityj, bzh, detyp, bzz;
    double ii1, x1, r1, gu0, x0, r0, detim, ii0;
};

// Impedances the fault model computed from the block, Ω.
struct model_impedances {
    double x1, r1, x0, r0;
};

struct run_engine {
    // Fills s1_para from the form. The conversion members are written only
    // for a conversion fault; otherwise they keep the previous test's.
    void (*fill)(const form_values& f);
    para_view (*para)();
    int (*linput)();
    void (*lbegin)();
    // RUN_OK, or RUN_FILES_FAILED when the waveform files were not written
    // (run_failure_message then says why).
    int (*lsent)();
    model_impedances (*impedances)();
    std::string (*refusal_message)();  // what linput refused, for the message box
    std::string (*run_failure_message)();
    const double* tt;  // the nine times of the last run, s
};

// fphas of a form's phase choice: K2 and K20 name the sound phase
// ("Ａ－Ｂ" → 3, "Ｂ－Ｃ" → 1, "Ｃ－Ａ" → 2), K1 the faulted one, K3 has one.
inline int special_phase(int type, int phase) {
    if (type == 2 || type == 4) return phase - 1 == 0 ? 3 : phase - 1;
    return phase;
}

template <class C>
const run_engine& make_engine() {
    struct ops {
        static void fill(const form_values& f) {
            auto& p = C::s1_para;
            const int type = f.i(role::type);
            p.fsort = static_cast<std::int16_t>(type);
            p.fphas = static_cast<std::int16_t>(special_phase(type, f.i(role::phase)));
            p.ii1 = f[role::current];
            p.x1 = f[role::x1];
            p.r1 = f[role::r1];
            p.gu0 = f[role::gu0];
            p.bityj = static_cast<std::int16_t>(f.i(role::nature));
            p.ptside = static_cast<std::int16_t>(f.i(role::pt));
            // The compensation values change places between the form and the block.
            p.x0 = f[role::comp_x];
            p.r0 = f[role::comp_r];
            p.bzh = static_cast<std::int16_t>(type == 3 && f.i(role::conv) == 1 ? 1 : 0);
            if (p.bzh == 1) {
                p.detim = f[role::conv_time];
                const int target = f.i(role::target);
                if (target == 3) {
                    p.detyp = 4;
                } else {
                    p.detyp = 1;
                    p.bzz = static_cast<std::int16_t>(target);
                }
            }
            if constexpr (requires { p.il; }) {
                p.il = f[role::load_i];
                p.gl = f[role::load_angle];
            }
            p.ii0 = f[role::ii0];
        }
        static para_view para() {
            const auto& p = C::s1_para;
            return {p.fsort, p.fphas, p.bityj, p.bzh, p.detyp, p.bzz,
                    p.ii1,   p.x1,    p.r1,    p.gu0, p.x0,    p.r0, p.detim, p.ii0};
        }
        static int linput() { return C::linput(); }
        static void lbegin() { C::lbegin(); }
        static int lsent() { return C::lsent(); }
        static model_impedances impedances() {
            return {static_cast<double>(C::x1), static_cast<double>(C::r1), static_cast<double>(C::x0),
                    static_cast<double>(C::r0)};
        }
        static std::string refusal_message() { return C::refusal_message(); }
        static std::string run_failure_message() { return synthesis::run_failure_text(C::files_error); }
    };
    static const run_engine e{ops::fill,       ops::para,          ops::linput,
                              ops::lbegin,     ops::lsent,         ops::impedances,
                              ops::refusal_message, ops::run_failure_message, C::tt};
    return e;
}
