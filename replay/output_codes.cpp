/*
 * Turns store samples into the output's 16-bit DA codes, two bytes per code, high byte first.
 */
#include "replay/output_codes.h"

#include <cmath>

std::uint16_t da_code(double value, double full) {
    double c = value * 32768.0 / full + 32768.0;
    if (std::isnan(c)) return 0x8000;
    if (c < 0.0) c = 0.0;
    if (c > 65535.0) c = 65535.0;
    return static_cast<std::uint16_t>(c);
}

void block_codes(const double* v, double full, std::uint8_t* out) {
    for (int n = 0; n < kCodesPerBlock; ++n) {
        const int at = 28 * n;  // store position x 25
        const int i = at / 25;
        const double frac = (at % 25) / 25.0;
        // Code 49 sits at 1372 / 25: v[54] plus 22/25 of the step to v[55], so all 56 samples are
        // read.
        const double value = frac == 0.0 ? v[i] : v[i] + frac * (v[i + 1] - v[i]);
        const std::uint16_t code = da_code(value, full);
        out[2 * n] = static_cast<std::uint8_t>(code >> 8);
        out[2 * n + 1] = static_cast<std::uint8_t>(code & 0xFF);
    }
}
