// Values of a manual form for tests and benches, and a reader of the
// remembered-values record.
#pragma once
#include <cstring>

#include "wholetest/zhz_engine.h"

namespace formtest {

// K1 on phase B, 5 A, X 2 Ω, R 0.5 Ω, Kr = Kx = 0.67: inside zone I of the
// default relay.
inline form_values k1_b(bool permanent) {
    form_values v;
    v[role::type] = 3;
    v[role::phase] = 2;
    v[role::current] = 5;
    v[role::x1] = 2;
    v[role::r1] = 0.5;
    v[role::nature] = permanent ? 1 : 0;
    v[role::comp_r] = 0.67;
    v[role::comp_x] = 0.67;
    v[role::target] = 1;
    return v;
}

// A value of the record at its offset.
template <class T>
T at(const unsigned char* prev, int offset) {
    T v;
    std::memcpy(&v, prev + offset, sizeof v);
    return v;
}

} // namespace formtest
