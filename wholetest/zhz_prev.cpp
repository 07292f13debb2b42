/*
 * Converts between the remembered-values record and form_values by walking the layout's rows. Rows
 * with prev_at -1 are skipped. Lists and check boxes are copied as int16 and numbers as double,
 * each by memcpy at the row's offset, so no alignment is needed.
 */
#include "wholetest/zhz_prev.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool kept_as_int(control_class c) { return c == control_class::list || c == control_class::check; }

} // namespace

form_values decode_prev(const unsigned char* bytes, const form_layout& layout) {
    form_values f;
    for (int n = 0; n < layout.nrows; ++n) {
        const form_row& row = layout.rows[n];
        if (row.prev_at < 0) continue;
        double v = 0;
        if (kept_as_int(row.cls)) {
            std::int16_t k;
            std::memcpy(&k, bytes + row.prev_at, sizeof k);
            v = k;
        } else {
            std::memcpy(&v, bytes + row.prev_at, sizeof v);
            // A NaN or infinity read from a damaged file becomes 0 before it can reach a number
            // control.
            if (!std::isfinite(v)) v = 0;
        }
        f[row.what] = v;
    }
    return f;
}

void encode_prev(unsigned char* bytes, const form_values& f, const form_layout& layout) {
    for (int n = 0; n < layout.nrows; ++n) {
        const form_row& row = layout.rows[n];
        if (row.prev_at < 0) continue;
        if (kept_as_int(row.cls)) {
            const auto k = static_cast<std::int16_t>(f.i(row.what));
            std::memcpy(bytes + row.prev_at, &k, sizeof k);
        } else {
            const double v = f[row.what];
            std::memcpy(bytes + row.prev_at, &v, sizeof v);
        }
    }
}
