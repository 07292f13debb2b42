/*
 * Reads typed values off a byte range held as a cursor `p_` and its end `end_`. Every reader
 * advances the same cursor, so the order of calls decides which bytes each value takes. At the
 * end, `byte` gives 0, `raw` gives zeros and the strings come back empty.
 */
#include "fuzz/input.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace fuzz {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values where conversions, comparisons and divisions change behaviour.
constexpr double kEdges[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 0.001, -0.001,
    kNaN, -kNaN, kInf, -kInf,
    DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN, 1e300, -1e300, 1e-300,
    FLT_MAX, -FLT_MAX, 3.5e38, -3.5e38, 1e10, -1e10,
    127.5, 255.5, 256.0, 32767.5, 32768.0, -32768.5, 65535.5, 65536.0,
    2147483647.5, 2147483648.0, -2147483649.0, 4294967296.0,
    9.2233720368547758e18, -9.2233720368547758e18, 1.8446744073709552e19,
};
// With these entries the count is 41, so selectors 0–40 pick an edge value.
constexpr std::size_t kEdgeCount = sizeof kEdges / sizeof kEdges[0];
// Selectors from kEdgeCount up to here give everyday values, the rest raw bits.
constexpr std::uint8_t kEverydayEnd = 0xC0;

} // namespace

std::uint8_t Input::byte() { return p_ == end_ ? 0 : *p_++; }

double Input::real()
{
    // With an empty input the selector is 0, so the value is kEdges[0], 0.0. Selectors 41–191 give
    // an everyday value: an int16 of 12345 gives 123.45. Selectors 192–255 take eight bytes as a
    // double.
    const std::uint8_t sel = byte();
    if (sel < kEdgeCount)
        return kEdges[sel];
    if (sel < kEverydayEnd)
        return raw<std::int16_t>() / 100.0;
    return raw<double>();
}

std::string Input::text_until(char stop)
{
    const std::uint8_t* from = p_;
    while (p_ != end_ && *p_ != static_cast<std::uint8_t>(stop))
        ++p_;
    std::string s(reinterpret_cast<const char*>(from), static_cast<std::size_t>(p_ - from));
    // Consumes the stop byte so the next call starts after it.
    if (p_ != end_)
        ++p_;
    return s;
}

std::string Input::rest()
{
    std::string s(reinterpret_cast<const char*>(p_), left());
    p_ = end_;
    return s;
}

} // namespace fuzz
