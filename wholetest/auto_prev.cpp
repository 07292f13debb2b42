/*
 * Converts the content of the remembered-values file to and from the settings array and the packed
 * form record. The first 120 bytes are copied raw into the 15 doubles and the next 58 into
 * auto_paras, and every double read back that is not finite becomes 0.
 */
#include "wholetest/auto_prev.h"

#include <cmath>
#include <cstring>

namespace autotest {

const double kDefaultSettings[kSettings] = {0, 4.0, 0, 5.0, 2.0, 6.0, 0.5, 3.0, 0, 9.0, 1, 0, 1, 1, 3.0};

namespace {
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }
} // namespace

bool decode_settings(const std::string& bytes, double (&dzh)[kSettings]) {
    if (bytes.size() < kSettingsBytes) return false;
    std::memcpy(dzh, bytes.data(), kSettingsBytes);
    for (double& v : dzh) v = finite_or_zero(v);
    return true;
}

auto_paras decode_paras(const std::string& bytes) {
    auto_paras p{};
    // The form's values need all 178 bytes, so content of 120 to 177 bytes still gives its
    // settings but all-zero form values.
    if (bytes.size() < kPrevBytes) return p;
    std::memcpy(&p, bytes.data() + kSettingsBytes, sizeof p);
    // Member by member: the record is packed, so no reference to a member.
    p.current = finite_or_zero(p.current);
    p.angle = finite_or_zero(p.angle);
    p.gu0 = finite_or_zero(p.gu0);
    p.reset = finite_or_zero(p.reset);
    for (int k = 0; k < 3; ++k) p.point[k] = finite_or_zero(p.point[k]);
    return p;
}

std::string encode_prev(const double (&dzh)[kSettings], const auto_paras& paras) {
    // Zero-filled first, so the result is always kPrevBytes long before both parts are copied over
    // it.
    std::string out(kPrevBytes, '\0');
    std::memcpy(out.data(), dzh, kSettingsBytes);
    std::memcpy(out.data() + kSettingsBytes, &paras, sizeof paras);
    return out;
}

} // namespace autotest
