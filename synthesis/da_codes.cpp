// DA codes and the sample tables: conversion of one computed sample set into
// bytes and its rotation from the special phase's frame onto UA..IC.
#include <algorithm>
#include <cmath>
#include "synthesis/calc.h"

namespace synthesis {

template <class M>
typename calc<M>::Real calc<M>::volt_code(Real u)
{
    return (u + Real(kVoltFull)) * Real(32768) / Real(kVoltFull);
}

template <class M>
typename calc<M>::Real calc<M>::amp_code(Real a)
{
    return (a + Real(kAmpFull)) * Real(32768) / Real(kAmpFull);
}

// A code outside 0..65535 is clipped to the nearest full scale: a wrapped
// code would turn a positive peak into negative full scale on a live
// amplifier. A value that is not a number (the test is then refused) is
// stored as the zero code.
template <class M>
void calc<M>::fc_cov(const Real values[6])
{
    for (int c = 0; c < 6; ++c) {
        const Real value = values[c];
        v1[c] = value;
        double code = static_cast<double>(value);
        if (!std::isfinite(code)) {
            refuse(LINPUT_UNDEFINED, 0);
            code = kZeroCode;
        }
        code = std::clamp(code, 0.0, 65535.0);
        v0[c] = static_cast<u8>(static_cast<long>(code / 256.0) & 0xFF);
        v2[c] = static_cast<u8>(static_cast<long>(code) % 256);
    }
}

template <class M>
void calc<M>::fc_ad1(u8* t0, u8* t1, u8* t2, u8* t3, u8* t4, u8* t5)
{
    // Frame channel feeding each output table, per special phase.
    static constexpr int route[3][6] = {
        {0, 1, 2, 3, 4, 5}, // A special
        {2, 0, 1, 5, 3, 4}, // B special
        {1, 2, 0, 4, 5, 3}, // C special
    };
    if (fphas < 1 || fphas > 3)
        return;
    u8* const out[6] = {t0, t1, t2, t3, t4, t5};
    const int* r = route[fphas - 1];
    for (int t = 0; t < 6; ++t) {
        out[t][x] = v0[r[t]];
        out[t][x + 1] = v2[r[t]];
    }
}

template <class M>
typename calc<M>::u8 (*calc<M>::fault_set(int set))[1000]
{
    switch (set) {
    case 1: return dax;
    case 2: return day;
    case 3: return daz;
    default: return nullptr;
    }
}

template <class M>
typename calc<M>::u8 (*calc<M>::periodic_set(int set))[100]
{
    switch (set) {
    case 1: return daxp;
    case 2: return dayp;
    case 3: return dazp;
    default: return nullptr;
    }
}

template <class M>
void calc<M>::fc_adf(u8 set)
{
    if (auto* t = fault_set(set))
        fc_ad1(t[0], t[1], t[2], t[3], t[4], t[5]);
}

template <class M>
void calc<M>::fc_adc(u8 set)
{
    if (auto* t = periodic_set(set))
        fc_ad1(t[0], t[1], t[2], t[3], t[4], t[5]);
}

template <class M>
void calc<M>::fc_adh()
{
    fc_ad1(dahp[0], dahp[1], dahp[2], dahp[3], dahp[4], dahp[5]);
}

template <class M>
void calc<M>::fc_adh1()
{
    fc_ad1(dahp_open[0], dahp_open[1], dahp_open[2], dahp_open[3], dahp_open[4], dahp_open[5]);
}

template <class M>
void calc<M>::store(const Real codes[6], void (*to)())
{
    fc_cov(codes);
    to();
    x += 2;
}

template struct calc<wholetest_model>;
template struct calc<advsim_model>;

} // namespace synthesis
