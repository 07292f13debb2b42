// The fault functions: instantaneous voltages and currents of the six frame
// channels (U special, U lagging, U leading, I special, I lagging, I leading)
// for the healthy state and each fault type, stored as DA codes.
//
// wholetest's physics is pure sinusoids. advsim adds the pre-fault load
// current to every phase current, splits the entered fault current into the
// load and a fault component, and gives the fault table a decaying DC
// component; those terms are branches on Model::load inside the same
// routines.
//
// Sinusoids are evaluated at the position within the cycle (x mod 100), so
// every cycle of a table is the same cycle: the fault table of wholetest
// repeats its first cycle exactly and agrees with the periodic table. Only
// advsim's decay terms count the position from inception; their exponent
// advances by 2π·x/50 per byte position while the sine advances by π·x/50,
// a ratio that belongs to the model.
#include <algorithm>
#include <cmath>
#include "synthesis/calc.h"

namespace synthesis {

namespace {

template <class Real>
struct k {
    static constexpr Real pi = Real(kPi);
    static constexpr Real pi23 = Real(kPi23);
    static constexpr Real pi2 = Real(kPi2);
    static constexpr Real pih = Real(kPiHalf);
    static constexpr Real sq2 = Real(kSqrt2);
};

template <class Real>
Real to_rad(Real deg) { return deg * k<Real>::pi / Real(180); }
template <class Real>
Real to_deg(Real rad) { return rad * Real(180) / k<Real>::pi; }

// Phase advance ωt at byte position x, within the cycle.
template <class Real>
Real omega_t(unsigned x)
{
    return Real(x % 100) * k<Real>::pi / Real(50);
}

// Decay exponent -|x·2π·r/(50·xr)| at byte position x from inception.
template <class Real>
Real decay(unsigned x, Real r, Real xr)
{
    return -std::abs(Real(x) * k<Real>::pi2 * r / (Real(50) * xr));
}

// Codes of the K3 arrays, which hold rms-scaled instantaneous values.
template <class Real>
Real volt_rms_code(Real v) { return v * Real(32768) / Real(100) + Real(32768); }
template <class Real>
Real amp_rms_code(Real a) { return a * Real(32768) / Real(30.001) + Real(32768); }

} // namespace

// Asin of a sine-rule ratio, in degrees. The ratio is at most 1 for any
// real triangle of load and fault quantities; a larger one (only from
// rounding) is taken as 1, and an undefined one refuses the test.
template <class M>
typename calc<M>::Real calc<M>::checked_asin_deg(Real arg)
{
    constexpr Real slack = Real(1e-4);
    if (!std::isfinite(arg) || std::abs(arg) > Real(1) + slack) {
        refuse(LINPUT_LOAD, il);
        return Real(0);
    }
    return to_deg(std::asin(std::clamp(arg, Real(-1), Real(1))));
}

// A current or angle that is not a number (from impedances that leave a
// ratio undefined) refuses the test before anything is computed from it.
template <class M>
bool calc<M>::defined(Real a, Real b, Real c)
{
    if (std::isfinite(a) && std::isfinite(b) && std::isfinite(c))
        return true;
    refuse(LINPUT_UNDEFINED, 0);
    return false;
}

template <class M>
void calc<M>::refuse(int why, double value, double compared)
{
    if (refusal != LINPUT_OK)
        return;
    refusal = why;
    refusal_value = value;
    refusal_compared = compared;
}

// advsim: the entered current i is the total phase current after the fault
// and the load current il is the current before it; `diff_deg` is the angle
// the fault type's formula puts between them. Returns the fault component i′
// and its angle correction β in degrees.
template <class M>
typename calc<M>::load_split calc<M>::split_load(Real i, Real diff_deg)
{
    const Real a = to_rad(diff_deg);
    const Real ifault = std::sqrt(std::max(Real(0), il * il + i * i - Real(2) * il * i * std::cos(a)));
    const Real num = il * std::sin(a);
    const Real beta = num == Real(0) ? Real(0) : checked_asin_deg(num / ifault);
    return {ifault, beta};
}

// Instantaneous load current of the phase k radians from the special one
// (zero in wholetest).
template <class M>
typename calc<M>::Real calc<M>::load_current(Real wt, Real kk)
{
    if constexpr (!M::load) {
        return Real(0);
    } else {
        return k<Real>::sq2 * il * std::sin(wt + to_rad(gu0 - gl) + kk);
    }
}

// ---- healthy state -----------------------------------------------------------

// Two cycles of nominal voltages, with the load currents or none.
template <class M>
void calc<M>::fill_healthy(bool with_load, void (*to)())
{
    using K = k<Real>;
    const Real g = to_rad(gu0);
    x = 0;
    for (int n = 0; n < 100; ++n) {
        const Real wt = omega_t<Real>(x);
        Real ch[6];
        ch[0] = volt_code(K::sq2 * uf * std::sin(wt + g));
        ch[1] = volt_code(K::sq2 * uf * std::sin(wt + g - K::pi23));
        ch[2] = volt_code(K::sq2 * uf * std::sin(wt + g + K::pi23));
        ch[3] = with_load ? amp_code(load_current(wt, Real(0))) : Real(kZeroCode);
        ch[4] = with_load ? amp_code(load_current(wt, -K::pi23)) : Real(kZeroCode);
        ch[5] = with_load ? amp_code(load_current(wt, K::pi23)) : Real(kZeroCode);
        store(ch, to);
    }
}

template <class M>
void calc<M>::fh_js()
{
    fill_healthy(M::load, [] { fc_adh(); });
}

template <class M>
void calc<M>::fh1_js()
{
    fill_healthy(false, [] { fc_adh1(); });
}

// ---- three-phase fault ---------------------------------------------------------

template <class M>
void calc<M>::k3_js(Real i, Real angle)
{
    using K = k<Real>;
    if (!defined(i, angle))
        return;
    i = std::abs(i);
    const Real g = to_rad(angle);
    const Real th1 = std::atan2(x1, r1);
    ud = std::hypot(x1, r1) * i;
    Real ifault = i;
    Real phi = g - th1;
    if constexpr (M::load) {
        const Real th1d = to_deg(th1);
        const load_split s = split_load(i, th1d - gl);
        ifault = s.i_fault;
        phi = g - to_rad(std::abs(th1d + s.beta_deg));
    }
    const Real kph[3] = {Real(0), -K::pi23, K::pi23};
    Real* const du[3] = {duac, dubc, ducc};
    Real* const di[3] = {diac, dibc, dicc};

    // Periodic table first; it also fills the one-cycle arrays.
    x = 0;
    for (int n = 0; n < 50; ++n) {
        const Real wt = omega_t<Real>(x);
        Real ch[6];
        for (int p = 0; p < 3; ++p) {
            du[p][x] = ud * std::sin(wt + g + kph[p]);
            di[p][x] = ifault * std::sin(wt + phi + kph[p]);
            if constexpr (M::load)
                di[p][x] += il * std::sin(wt + to_rad(gu0 - gl) + kph[p]);
            ch[p] = volt_rms_code(du[p][x]);
            ch[3 + p] = amp_rms_code(di[p][x]);
        }
        store(ch, [] { fc_adc(fadd); });
    }

    // Fault table: the cycle of the arrays, less the decaying offset that
    // makes each current start where the state before the fault left it.
    const Real dc[3] = {
        K::sq2 * ifault * std::sin(phi) - Real(2) * dtii1 / Real(3),
        K::sq2 * ifault * std::sin(phi - K::pi23) + dtii1 / Real(3),
        K::sq2 * ifault * std::sin(phi + K::pi23) + dtii1 / Real(3),
    };
    x = 0;
    for (int n = 0; n < 500; ++n) {
        const unsigned e = x % 100;
        efuc = M::load ? std::exp(decay<Real>(x, r1, x1)) : Real(0);
        Real ch[6];
        for (int p = 0; p < 3; ++p) {
            ch[p] = volt_rms_code(du[p][e]);
            ch[3 + p] = amp_code(K::sq2 * di[p][e] - dc[p] * efuc);
        }
        store(ch, [] { fc_adf(fadd); });
    }
}

// ---- one cycle plus decay: the tables of K2, K1 and K20 -----------------------

// Fills the fault table (500 samples) and the periodic table (50 samples) of
// set fadd from one steady cycle of values (volts for channels 0-2, amperes
// for 3-5) and, in the fault table only, the decaying terms. With
// k1_capture the K1 current and angle at the conversion instant are kept.
template <class M>
void calc<M>::play_cycle(const Real (&cycle)[50][6], const decay_term* terms, int nterms,
                         bool k1_capture, Real g)
{
    auto fill = [&](int samples, bool fault) {
        x = 0;
        for (int n = 0; n < samples; ++n) {
            Real v[6];
            for (int c = 0; c < 6; ++c)
                v[c] = cycle[n % 50][c];
            if (fault) {
                for (int t = 0; t < nterms; ++t) {
                    const Real e = std::exp(decay<Real>(x, terms[t].r, terms[t].xr));
                    for (int c = 3; c < 6; ++c)
                        v[c] += terms[t].amp[c] * e;
                }
            }
            // The conversion instant: the current and the phase angle there
            // start the converted fault.
            if (k1_capture && bzh == 1 && x == ttm && (fault ? dten == 1 : dten == 0)) {
                dtii1 = v[3];
                dtgu0 = omega_t<Real>(x) + g;
            }
            Real ch[6];
            for (int c = 0; c < 3; ++c)
                ch[c] = volt_code(v[c]);
            for (int c = 3; c < 6; ++c)
                ch[c] = amp_code(v[c]);
            if (fault)
                store(ch, [] { fc_adf(fadd); });
            else
                store(ch, [] { fc_adc(fadd); });
        }
    };
    fill(500, true);
    fill(50, false);
}

// advsim's sound-phase voltage and faulted-voltage angle under load, and the
// split of the fault current, as K2 and K20 share them.
template <class M>
typename calc<M>::two_phase_load calc<M>::loaded_two_phase(Real i, Real angle)
{
    two_phase_load r;
    const Real th1d = to_deg(std::atan2(x1, r1));
    r.v = std::hypot(x1, r1) * il;
    const Real c = to_rad(th1d - gl);
    uf = std::sqrt(std::max(Real(0), r.v * r.v + uf * uf - Real(2) * r.v * uf * std::cos(c)));
    const Real num = r.v * std::sin(c);
    const Real gamma = num == Real(0) ? Real(0) : checked_asin_deg(num / uf);
    const load_split s = split_load(i, th1d - gl - Real(30));
    r.i_fault = s.i_fault;
    r.phi = to_rad(angle) - to_rad(th1d + s.beta_deg);
    r.gam = to_rad(angle - gamma);
    r.th1d = th1d;
    return r;
}

// ---- phase-to-phase fault (sound phase = special phase) -----------------------

template <class M>
void calc<M>::k2_js(Real i, Real angle)
{
    using K = k<Real>;
    if (!defined(i, angle))
        return;
    i = std::abs(i);
    const Real g = to_rad(angle);
    const Real uf_before = uf;
    Real ifault = i;
    Real phi = g - std::atan2(x1, r1);
    Real gam = g;   // angle of the faulted-phase voltages
    Real v = 0;     // advsim load drop |Z1|·il
    Real vang = 0;  // and its angle
    if constexpr (M::load) {
        const two_phase_load lp = loaded_two_phase(i, angle);
        ifault = lp.i_fault;
        phi = lp.phi;
        gam = lp.gam;
        v = lp.v;
        vang = to_rad(angle - gl + lp.th1d);
    }
    const Real t = i * std::hypot(x1, r1);
    ud = std::hypot(t, Real(0.5) * uf);
    const Real al = std::atan2(t, Real(0.5) * uf);

    Real cycle[50][6];
    for (int n = 0; n < 50; ++n) {
        const Real wt = omega_t<Real>(2 * n);
        Real* ch = cycle[n];
        ch[0] = K::sq2 * uf_before * std::sin(wt + g);
        ch[1] = Real(-1.41421356) * ud * std::sin(wt + gam + al);
        ch[2] = Real(-1.41421356) * ud * std::sin(wt + gam - al);
        ch[3] = load_current(wt, Real(0));
        ch[4] = K::sq2 * ifault * std::sin(wt + phi - K::pih);
        ch[5] = K::sq2 * ifault * std::sin(wt + phi + K::pih);
        if constexpr (M::load) {
            ch[1] += K::sq2 * v * std::sin(wt + vang - K::pi23);
            ch[2] += K::sq2 * v * std::sin(wt + vang + K::pi23);
            ch[4] += load_current(wt, -K::pi23);
            ch[5] += load_current(wt, K::pi23);
        }
    }
    const decay_term dc{r1, x1, {0, 0, 0, 0, -K::sq2 * ifault * std::sin(phi - K::pih),
                                 -K::sq2 * ifault * std::sin(phi + K::pih)}};
    play_cycle(cycle, &dc, M::load ? 1 : 0, false, g);
}

// ---- single-phase-to-ground fault (faulted phase = special phase) -------------

template <class M>
void calc<M>::k1_js(Real i, Real angle)
{
    using K = k<Real>;
    if (!defined(i, angle))
        return;
    i = std::abs(i);
    const Real g = to_rad(angle);
    const Real zx = Real(2) * x1 + x0;
    const Real zr = Real(2) * r1 + r0;
    ud = i / Real(3) * std::hypot(zx, zr);
    Real ifault = i;
    Real phi = g - std::atan2(zx, zr);
    if constexpr (M::load) {
        const Real thz = to_deg(std::atan2(zx, zr));
        const load_split s = split_load(i, thz - gl);
        ifault = s.i_fault;
        phi = g - to_rad(std::abs(thz + s.beta_deg));
    }

    Real cycle[50][6];
    for (int n = 0; n < 50; ++n) {
        const Real wt = omega_t<Real>(2 * n);
        Real* ch = cycle[n];
        ch[0] = K::sq2 * ud * std::sin(wt + g);
        ch[1] = K::sq2 * uf * std::sin(wt + g - K::pi23);
        ch[2] = K::sq2 * uf * std::sin(wt + g + K::pi23);
        ch[3] = K::sq2 * ifault * std::sin(wt + phi) + load_current(wt, Real(0));
        ch[4] = load_current(wt, -K::pi23);
        ch[5] = load_current(wt, K::pi23);
    }
    const decay_term dc{zr, zx, {0, 0, 0, -K::sq2 * ifault * std::sin(phi), 0, 0}};
    play_cycle(cycle, &dc, M::load ? 1 : 0, true, g);
}

// ---- two-phase-to-ground fault (sound phase = special phase) ------------------

template <class M>
void calc<M>::k20_js(Real i, Real i0, Real angle)
{
    using K = k<Real>;
    if (!defined(i, i0, angle))
        return;
    i = std::abs(i);
    i0 = std::abs(i0);
    const Real g = to_rad(angle);
    const Real uf_before = uf;
    Real ifault = i;
    gs = g - std::atan2(x1, r1);
    Real gam = g;   // angle of the faulted-phase voltages
    Real v = 0;     // advsim load drop |Z1|·il
    Real vang = 0;  // and its angle
    if constexpr (M::load) {
        const two_phase_load lp = loaded_two_phase(i, angle);
        ifault = lp.i_fault;
        gs = lp.phi;
        gam = lp.gam;
        v = lp.v;
        vang = to_rad(angle + gl - lp.th1d);
    }
    // The residual current is the sum of the two faulted phases' currents:
    // it cannot exceed twice their magnitude.
    if (i0 > Real(2) * ifault) {
        refuse(M::load ? LINPUT_RESIDUAL_LOADED : LINPUT_RESIDUAL, i0, ifault);
        return;
    }
    ii2 = std::sqrt(std::max(Real(0), ifault * ifault - i0 * i0 / Real(4)));
    gsi = std::atan2(ii2, i0 / Real(2));
    gsu = std::atan2(x0 - x1, r0 - r1);
    u1 = std::hypot(x1, r1) * i;
    u2 = std::hypot(x0 - x1, r0 - r1) * i0 / Real(3);
    csin1 = std::sin(gs - K::pih);
    csin2 = std::sin(gs);
    csin3 = std::sin(gs + K::pih);

    Real cycle[50][6];
    for (int n = 0; n < 50; ++n) {
        const Real wt = omega_t<Real>(2 * n);
        Real* ch = cycle[n];
        const Real zero_seq = K::sq2 * u2 * std::sin(wt + gs + gsu - K::pi);
        ch[0] = K::sq2 * uf_before * std::sin(wt + g);
        ch[1] = K::sq2 * u1 * std::sin(wt + gam + gsi - K::pi) + zero_seq;
        ch[2] = K::sq2 * u1 * std::sin(wt + gam - gsi - K::pi) + zero_seq;
        ch[3] = load_current(wt, Real(0));
        ch[4] = K::sq2 * ifault * std::sin(wt + gs + gsi - K::pi);
        ch[5] = K::sq2 * ifault * std::sin(wt + gs - gsi - K::pi);
        if constexpr (M::load) {
            ch[1] += K::sq2 * v * std::sin(wt + vang - K::pi23);
            ch[2] += K::sq2 * v * std::sin(wt + vang + K::pi23);
            ch[4] += load_current(wt, -K::pi23);
            ch[5] += load_current(wt, K::pi23);
        }
    }
    // Positive/negative-sequence offset with the line's X/R, zero-sequence
    // offset with that of the zero-sequence loop.
    const Real zero_dc = K::sq2 * i0 * csin2 / Real(2) + dtii1 / Real(2);
    const decay_term dc[2] = {
        {r1, x1, {0, 0, 0, 0, -K::sq2 * ii2 * csin1 + dtii2 / Real(2), -K::sq2 * ii2 * csin3 - dtii2 / Real(2)}},
        {Real(2) * r0 + r1, Real(2) * x0 + x1, {0, 0, 0, 0, zero_dc, zero_dc}},
    };
    play_cycle(cycle, dc, M::load ? 2 : 0, false, g);
}

template struct calc<wholetest_model>;
template struct calc<advsim_model>;

} // namespace synthesis
