/*
 * Reads and writes the rows of a COMTRADE data file. read_data builds a mask of the analog
 * channels to convert and hands the data to read_ascii or read_binary according to the
 * configuration's type. Each reader delivers exactly c.samples rows, scales every wanted value as
 * a x + b and passes the row index, the stamp and a reused values buffer to the callback. The
 * first short or malformed row is reported through error. append_row writes one row in the same
 * layout, turning NaN into the type's missing code and packing the digital states sixteen to a
 * word.
 */
#include "comtrade/data_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "comtrade/fields.h"

namespace comtrade {
namespace {

// Value given to a channel that is missing in the file or left out of the mask.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Puts the four bytes at p together with p[0] lowest, so the result does not depend on the host's
// byte order.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// The two-byte counterpart of le32, with p[0] as the low byte.
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A number of an ASCII data file: strict, as from_chars reads it, a leading
// '+' allowed.
bool ascii_number(std::string_view f, double& out) {
    // from_chars refuses a sign of '+', so one is dropped first. A lone "+" becomes empty and
    // fails below, as do trailing text, partial reads, "inf" and "nan".
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    const auto r = std::from_chars(f.data(), f.data() + f.size(), out);
    return !f.empty() && r.ec == std::errc() && r.ptr == f.data() + f.size() && std::isfinite(out);
}

// The channels to convert, as a mask.
std::vector<char> mask_of(const config& c, const std::vector<int>& wanted) {
    // With nothing wanted every channel starts set; otherwise all start clear and each listed
    // index is set, indexes outside c.analog being skipped.
    std::vector<char> m(c.analog.size(), wanted.empty() ? 1 : 0);
    for (int i : wanted)
        if (i >= 0 && static_cast<std::size_t>(i) < m.size()) m[static_cast<std::size_t>(i)] = 1;
    return m;
}

// Field 1 is the stamp and fields 2 to 1 + na are the analog values. The sample number in field 0
// is passed over unparsed, the digital fields are only counted, and fields beyond need are
// ignored.
bool read_ascii(const config& c, std::string_view data, const std::vector<char>& mask, const row_fn& row,
                std::string& error) {
    const std::size_t na = c.analog.size();
    // Sample number and stamp, then one field per analog and per digital channel; 2 analog and 1
    // digital channels need 5 fields.
    const std::size_t need = 2 + na + c.digital.size();
    // Overwritten for every row, so a callback must copy whatever it keeps.
    std::vector<double> values(na);
    line_reader lines(data);
    std::string_view line;
    std::uint64_t rows = 0;
    // 99999 marks a missing value up to 1999 (999999 in 1991); from 2013
    // the numbers span the float range and only an empty field is missing.
    const bool coded_missing = c.revision < 2013;
    while (rows < c.samples && lines.next(line)) {
        // Blank lines are not rows, but the reader still numbers them for messages.
        if (trim(line).empty()) continue;
        std::size_t field = 0;
        std::int64_t stamp = kNoStamp;
        std::string_view rest = line;
        bool more = true;
        // Too few commas end the loop through more; "1,0,3.5,4" with need 5 leaves field at 4 and
        // fails below with "5 fields needed, 4 found".
        for (; field < need && more; ++field) {
            const std::size_t comma = rest.find(',');
            const std::string_view f = trim(rest.substr(0, comma));
            more = comma != std::string_view::npos;
            if (more) rest.remove_prefix(comma + 1);
            if (field == 1) {
                double t = 0.0;
                if (f.empty()) continue;
                // The 9.2e18 bound keeps the cast within std::int64_t; a fractional stamp is
                // truncated, and an empty stamp field leaves kNoStamp.
                if (!ascii_number(f, t) || t < 0.0 || t > 9.2e18) {
                    error = at_line(lines.number(), "time stamp \"" + std::string(f.substr(0, 24)) + "\" is not a number");
                    return false;
                }
                stamp = static_cast<std::int64_t>(t);
            } else if (field >= 2 && field < 2 + na) {
                const std::size_t ch = field - 2;
                // Cleared first, so a field that is skipped, empty or coded as missing leaves NaN
                // instead of the previous row's value.
                values[ch] = kMissing;
                // Unwanted channels are not parsed at all, so a bad field in one of them does not
                // fail the read.
                if (!mask[ch] || f.empty()) continue;
                double x = 0.0;
                if (!ascii_number(f, x)) {
                    error = at_line(lines.number(), "value of channel " + std::to_string(c.analog[ch].index) + " \"" +
                                                        std::string(f.substr(0, 24)) + "\" is not a number");
                    return false;
                }
                // Before 2013 both codes count as missing, whatever the revision. They are
                // compared before scaling.
                if (coded_missing && (x == 99999.0 || x == 999999.0)) continue;
                values[ch] = c.analog[ch].a * x + c.analog[ch].b;
            }
        }
        if (field < need) {
            error = at_line(lines.number(), std::to_string(need) + " fields needed, " + std::to_string(field) + " found");
            return false;
        }
        row(rows++, stamp, values.data());
    }
    // Running out of lines before c.samples rows is an error; lines after the last needed row are
    // never read.
    if (rows < c.samples) {
        error = "data file ends after line " + std::to_string(lines.number()) + " with " + std::to_string(rows) +
                " rows; the configuration names " + std::to_string(c.samples);
        return false;
    }
    return true;
}

// Each row has a fixed size. A 4-byte sample number comes first, then a 4-byte stamp at offset 4,
// then the analog values from offset 8; the digital words after them are not decoded. The length
// is checked before any row is delivered.
bool read_binary(const config& c, std::string_view data, const std::vector<char>& mask, const row_fn& row,
                 std::string& error) {
    const std::size_t size = binary_row_bytes(c);
    const std::size_t na = c.analog.size();
    // Only whole rows count. With 12-byte rows, 30 bytes and 3 samples, whole is 2 and the message
    // names byte 30 and row 3, starting at byte 24.
    if (data.size() / size < c.samples) {
        const std::uint64_t whole = data.size() / size;
        error = "data file ends at byte " + std::to_string(data.size()) + " in row " + std::to_string(whole + 1) +
                " (starting at byte " + std::to_string(whole * size) + "); the configuration names " +
                std::to_string(c.samples) + " rows of " + std::to_string(size) + " bytes";
        return false;
    }
    std::vector<double> values(na);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    // The 16-bit missing code depends on the revision; 1991's 0xFFFF would otherwise read as -1.
    const std::uint16_t missing16 = c.revision == 1991 ? 0xFFFF : 0x8000;
    for (std::uint64_t r = 0; r < c.samples; ++r, p += size) {
        const std::uint32_t t = le32(p + 4);
        const unsigned char* v = p + 8;
        for (std::size_t ch = 0; ch < na; ++ch) {
            double x = 0.0;
            bool present = true;
            switch (c.type) {
                case data_type::binary: {
                    const std::uint16_t u = le16(v + 2 * ch);
                    present = u != missing16;
                    x = static_cast<std::int16_t>(u);
                    break;
                }
                case data_type::binary32: {
                    const std::uint32_t u = le32(v + 4 * ch);
                    present = u != 0x80000000u;
                    x = static_cast<std::int32_t>(u);
                    break;
                }
                case data_type::float32: {
                    const std::uint32_t u = le32(v + 4 * ch);
                    float f = 0.0f;
                    std::memcpy(&f, &u, sizeof f);
                    // Any NaN or infinity counts as missing.
                    present = std::isfinite(f);
                    x = f;
                    break;
                }
                // Not reached, since read_data sends ASCII files to read_ascii.
                case data_type::ascii:
                    break;
            }
            // Missing and unwanted channels both become NaN; only present, wanted values are
            // scaled.
            values[ch] = present && mask[ch] ? c.analog[ch].a * x + c.analog[ch].b : kMissing;
        }
        // 0xFFFFFFFF is the missing stamp; any other value fits std::int64_t unchanged.
        row(r, t == 0xFFFFFFFFu ? kNoStamp : static_cast<std::int64_t>(t), values.data());
    }
    return true;
}

// Appends the low bytes of v, least significant first: put(out, 0x1234, 2) adds 0x34 then 0x12.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out += static_cast<char>((v >> (8 * b)) & 0xFF);
}

} // namespace

bool read_data(const config& c, std::string_view data, const std::vector<int>& wanted, const row_fn& row,
               std::string& error) {
    const std::vector<char> mask = mask_of(c, wanted);
    return c.type == data_type::ascii ? read_ascii(c, data, mask, row, error) : read_binary(c, data, mask, row, error);
}

// x holds one stored number per analog channel, taken before a x + b. digital holds one state per
// digital channel, and any nonzero state is written as 1.
void append_row(const config& c, std::uint32_t number, std::int64_t stamp, const double* x, const int* digital,
                std::string& out) {
    const std::size_t na = c.analog.size(), nd = c.digital.size();
    if (c.type == data_type::ascii) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%u,", number);
        out += buf;
        // A missing stamp leaves the field empty, which read_ascii reads back as kNoStamp.
        if (stamp != kNoStamp) {
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(stamp));
            out += buf;
        }
        for (std::size_t ch = 0; ch < na; ++ch) {
            out += ',';
            if (std::isfinite(x[ch])) {
                std::snprintf(buf, sizeof buf, "%.12g", x[ch]);
                out += buf;
            } else if (c.revision < 2013) {
                out += "99999";
            }
        }
        for (std::size_t d = 0; d < nd; ++d) out += digital[d] ? ",1" : ",0";
        out += "\r\n";
        return;
    }
    put(out, number, 4);
    // Other stamps keep only their low 32 bits.
    put(out, stamp == kNoStamp ? 0xFFFFFFFFu : static_cast<std::uint32_t>(stamp), 4);
    for (std::size_t ch = 0; ch < na; ++ch) {
        const bool present = std::isfinite(x[ch]);
        switch (c.type) {
            case data_type::binary:
                // Rounded to the nearest integer and stored as 16-bit two's complement; NaN takes
                // the revision's missing code, the one read_binary tests.
                put(out, present ? static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x[ch])))
                                 : (c.revision == 1991 ? 0xFFFFu : 0x8000u), 2);
                break;
            case data_type::binary32:
                put(out, present ? static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(x[ch]))) : 0x80000000u, 4);
                break;
            case data_type::float32: {
                const float f = present ? static_cast<float>(x[ch]) : std::numeric_limits<float>::quiet_NaN();
                std::uint32_t u = 0;
                std::memcpy(&u, &f, sizeof u);
                put(out, u, 4);
                break;
            }
            case data_type::ascii:
                break;
        }
    }
    // Channel 16 w + b goes to bit b of word w, and the word count rounds up: 17 channels make two
    // words, the second holding only channel 16 in bit 0.
    for (std::size_t w = 0; w < (nd + 15) / 16; ++w) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 16 && 16 * w + b < nd; ++b) word |= (digital[16 * w + b] ? 1u : 0u) << b;
        put(out, word, 2);
    }
}

} // namespace comtrade
