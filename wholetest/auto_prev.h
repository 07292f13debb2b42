// "zhz_auto.dat": the remembered values of the automatic zone test, 178
// bytes — the 15 settings (little-endian doubles) and the form's values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "wholetest/auto_plan.h"

namespace autotest {

#pragma pack(push, 1)
// The form's values, byte for byte as kept.
struct auto_paras {
    double current;     // fault current, A
    double angle;       // impedance angle, degrees
    double gu0;         // fault initial angle, degrees
    std::int16_t nature;  // 1 permanent, 0 transient
    double reset;       // whole-group reset time, s
    double point[3];    // fault points I, II, III, % of the zone reach
};
#pragma pack(pop)
static_assert(sizeof(auto_paras) == 58);

constexpr const char* kPrevFile = "zhz_auto.dat";
constexpr std::size_t kSettingsBytes = kSettings * sizeof(double);  // 120
constexpr std::size_t kPrevBytes = kSettingsBytes + sizeof(auto_paras); // 178

// The settings the manual entry starts from when the file has none.
extern const double kDefaultSettings[kSettings];

// The settings from the first 120 bytes of a file's content; false (dzh
// untouched) when it is shorter. A value that is not a finite number (a
// damaged file) is taken as 0.
bool decode_settings(const std::string& bytes, double (&dzh)[kSettings]);
// The form's values from bytes 120..177; all zero when the content is
// shorter. Values that are not finite numbers are taken as 0.
auto_paras decode_paras(const std::string& bytes);
// The 178 bytes of the file.
std::string encode_prev(const double (&dzh)[kSettings], const auto_paras& paras);

} // namespace autotest
