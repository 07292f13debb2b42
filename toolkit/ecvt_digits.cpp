#include "toolkit/ecvt_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Beyond 17 significant digits a double carries no more information; the
// rest are zeros.
constexpr int kMaxDigits = 17;
} // namespace

ecvt_result ecvt_digits(double v, int ndigit) {
    ecvt_result r;
    if (ndigit < 1) ndigit = 1;
    r.negative = std::signbit(v);
    if (!std::isfinite(v) || v == 0.0) {
        r.digits.assign(static_cast<std::size_t>(ndigit), '0');
        r.dec = v == 0.0 ? 1 : 0;
        r.negative = r.negative && v != 0.0 && std::isfinite(v);
        return r;
    }
    const int shown = ndigit < kMaxDigits ? ndigit : kMaxDigits;
    char buf[64];
    // d.ddddde+XX: rounding to `shown` significant digits, carries included.
    std::snprintf(buf, sizeof buf, "%.*e", shown - 1, std::fabs(v));
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') r.digits += *p;
    r.dec = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    r.digits.resize(static_cast<std::size_t>(ndigit), '0');
    return r;
}
