// The calculation steps of linput: from the test parameter block to the
// filled sample tables (normal and conversion faults), and the impedance
// guards xr0/xr1.
#include <cmath>
#include "synthesis/calc.h"

namespace synthesis {

namespace {

// Moves a value within ±0.001 of zero 0.001 further away from it, so that
// the ratios and angles built on it stay defined.
template <class Real>
void off_zero(Real& v)
{
    if (v >= Real(-0.001) && v <= Real(0.001))
        v = v < Real(0) ? v - Real(0.001) : v + Real(0.001);
}

// Row of the conversion table for a K1 fault converting into a
// two-phase-to-ground fault.
struct conversion_row {
    std::uint8_t dfphas;   // sound phase of the K20
    std::uint8_t sfphas;   // second faulted phase
    bool negate_gc3;       // which of dtgc2/dtgc3 is negated
    std::uint8_t dcq;
};

// Indexed by [fphas - 1][bzz == 1 ? 0 : 1].
constexpr conversion_row kConversion[3][2] = {
    {{3, 2, true, 1}, {2, 3, false, 0}},  // A: A-B to ground, C-A to ground
    {{1, 3, true, 1}, {3, 1, false, 0}},  // B: B-C to ground, A-B to ground
    {{2, 1, true, 1}, {1, 2, false, 0}},  // C: C-A to ground, B-C to ground
};

} // namespace

template <class M>
void calc<M>::xr0()
{
    for (Real* v : {&x1, &r1, &r0, &x0})
        off_zero(*v);
    if (x0 <= x1)
        x0 += Real(0.001);
    if (r0 <= r1)
        r0 += Real(0.001);
    if (bityj == 2)
        bityj = 0;
    if (fsort == 3 && bzh == 2)
        bzh = 0;
}

template <class M>
void calc<M>::xr1()
{
    for (Real* v : {&x1, &r1, &r0, &x0})
        off_zero(*v);
    if (x0 == x1)
        x0 += Real(0.001);
    if (r0 == r1)
        r0 += Real(0.001);
    if (bityj == 2)
        bityj = 0;
    if (fsort == 3 && bzh == 2)
        bzh = 0;
    // Phases B and C number their two pairs the other way round.
    if (fsort == 3 && (fphas == 2 || fphas == 3))
        bzz = bzz == 1 ? 2 : 1;
}

// Refuses a block the calculation cannot take: a value that is not a
// number or beyond kBlockLimit, and the two times that become tick counts
// outside the forms' ranges. Checked before anything is computed, so no
// conversion to float or to an integer can overflow.
template <class M>
void calc<M>::check_block(const test_para& p)
{
    double values[] = {p.ii1, p.x1, p.r1, p.gu0, p.x0, p.r0, p.detim, p.ii0, 0, 0};
    if constexpr (M::load) {
        values[8] = p.il;
        values[9] = p.gl;
    }
    for (double v : values) {
        if (!std::isfinite(v) || std::abs(v) > kBlockLimit) {
            refuse(LINPUT_VALUE, v);
            return;
        }
    }
    if (mode1 == 1 && !(p.r0 >= 0 && p.r0 <= kBreakerTimeMax)) {
        refuse(LINPUT_BREAKER_TIME, p.r0);
        return;
    }
    const bool conversion = (p.fsort & 0xFF) == 3 && (p.bzh & 0xFF) == 1;
    if (conversion && !(p.detim >= 0 && p.detim <= kConversionTimeMax))
        refuse(LINPUT_CONVERSION_TIME, p.detim);
}

template <class M>
int calc<M>::linput_tables()
{
    using std::abs;
    using std::hypot;
    refusal = LINPUT_OK;
    refusal_value = 0;
    refusal_compared = 0;

    // 1. Local copy of the block; nominal voltage.
    const test_para p = s1_para;
    check_block(p);
    if (refusal != LINPUT_OK)
        return refusal;
    uf = Real(57.78);

    // 2. Fault type and special phase (K3 always computes as phase A).
    fsort = static_cast<u8>(p.fsort & 0xFF);
    if (fsort == 1)
        fphas = 1;
    else if (fsort >= 2 && fsort <= 4)
        fphas = static_cast<u8>(p.fphas & 0xFF);

    // 3. Currents and impedances.
    ii1 = Real(p.ii1);
    ii0 = Real(p.ii0);
    x1 = Real(p.x1);
    r1 = Real(p.r1);
    x0 = Real(p.x0);
    r0 = Real(p.r0);
    if constexpr (M::load) {
        il = Real(p.il);
        gl = Real(p.gl);
    }

    // 4. Impedances in ohms.
    if (mode1 == 1) {
        zzz1 = x1;
        zph1 = r1;
        zzz0 = zzz1 * (Real(3) * x0 + Real(1));
        zph0 = zph1;
        reclose_tm = static_cast<u16>(static_cast<int>(r0 * Real(2.5)));
        const Real deg = Real(kPi) / Real(180);
        x1 = zzz1 * std::sin(zph1 * deg);
        r1 = zzz1 * std::cos(zph1 * deg);
        x0 = zzz0 * std::sin(zph0 * deg);
        r0 = zzz0 * std::cos(zph0 * deg);
    } else {
        x0 = (Real(3) * x0 + Real(1)) * x1;
        r0 = (Real(3) * r0 + Real(1)) * r1;
    }

    // 5. Angle, nature, conversion flag (honoured for K1 only).
    gu0 = Real(p.gu0);
    bityj = static_cast<u8>(p.bityj & 0xFF);
    bzh = fsort == 3 ? static_cast<u8>(p.bzh & 0xFF) : u8(0);

    auto healthy = [] {
        if constexpr (M::load)
            fh1_js();
        fh_js();
    };

    if (bzh != 1) {
        // 6. Normal fault.
        dtii1 = dtii2 = 0;
        bzh = 0;
        xr0();
        if (fsort >= 1 && fsort <= 4) {
            fadd = 1;
            healthy();
            switch (fsort) {
            case 1: k3_js(ii1, gu0); break;
            case 2: k2_js(ii1, gu0); break;
            case 3: k1_js(ii1, gu0); break;
            case 4: k20_js(ii1, ii0, gu0); break;
            }
        }
        return refusal;
    }

    // 7. Conversion fault: the K1 fault in X, the converted fault in Y, the
    // fault that remains once the first phase has opened in Z.
    detim = Real(p.detim);
    if (static_cast<long>(detim) % 2 != 0)
        detim += Real(1);
    detyp = static_cast<u8>(p.detyp & 0xFF);
    bzz = static_cast<u8>(p.bzz & 0xFF);
    xr1();
    if (detim < Real(200)) {
        dten = 1;
        ttm = static_cast<u16>(static_cast<long>(Real(2) * detim * Real(50) * Real(50) / Real(1000)));
        ittm = static_cast<u32>(ttm >> 1);
    } else {
        dten = 0;
        ttm1 = static_cast<u32>(static_cast<long>(Real(2) * detim * Real(50) * Real(50) / Real(1000)));
        ittm = ttm1 / 2;
        ttm = static_cast<u16>(ttm1 % 100);
    }
    if (detyp == 1) {
        dtgc2 = dtgc3 = Real(kPi23);
        if (fphas >= 1 && fphas <= 3) {
            const conversion_row& row = kConversion[fphas - 1][bzz == 1 ? 0 : 1];
            dfphas = row.dfphas;
            sfphas = row.sfphas;
            if (row.negate_gc3)
                dtgc3 = -dtgc3;
            else
                dtgc2 = -dtgc2;
            dcq = row.dcq;
        }
    }

    const Real rad = Real(180) / Real(kPi);
    const Real zk1 = hypot(Real(2) * x1 + x0, Real(2) * r1 + r0);  // |2Z1 + Z0|
    // Sequence currents of the two-phase-to-ground fault that the same
    // source drives: negative, zero and the faulted-phase current.
    auto k20_currents = [&] {
        dii2 = std::sqrt(Real(3)) * zk1 * abs(ii1) / hypot(Real(6) * x1, Real(6) * r1);
        dii0 = zk1 * abs(ii1) / hypot(Real(2) * x0 + x1, Real(2) * r0 + r1);
        dii1 = hypot(dii0 / Real(2), dii2);
    };

    if (detyp != 1) {
        fadd = 1;
        healthy();
        k1_js(ii1, gu0);
        fadd = 2;
        dii1 = abs(ii1) * zk1 / hypot(Real(3) * x1, Real(3) * r1);
        k3_js(dii1, dtgu0 * rad);
        fadd = 3;
        k20_currents();
        dtii1 = dtii2 = 0;
        k20_js(dii1, dii0, dtgu0 * rad);
    } else {
        fadd = 1;
        healthy();
        k1_js(ii1, gu0);
        fadd = 2;
        afphas = fphas;
        fphas = dfphas;
        k20_currents();
        dtii2 = dcq == 1 ? dtii1 : -dtii1;
        dtgc2 = dtgu0 + dtgc2;
        k20_js(dii1, dii0, dtgc2 * rad);
        fadd = 3;
        fphas = sfphas;
        dtgc3 = dtgu0 + dtgc3;
        k1_js(ii1, dtgc3 * rad);
        fphas = afphas;
    }
    return refusal;
}

template struct calc<wholetest_model>;
template struct calc<advsim_model>;

} // namespace synthesis
