/*
 * Turns waveforms into fault record bytes and reads waveforms from CSV text. parse_waveform_csv
 * splits the text into lines and hands each data line to parse_row, which yields twelve doubles
 * per frame. encode_record then places the header fields at the offsets record_format defines and
 * quantises every sample through encode_sample. The full scale comes from channel_peak and the
 * range flags, so samples and header always agree. parse_digits supplies the six date and time
 * digits.
 */
#include "record_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "replay/record_format.h"

namespace recordtool {

// The code is round(value / peak * 128) + 128. Zero gives 128, -peak gives 0, and +peak gives 256,
// which clips to 255. For example, half the peak gives round(64) + 128 = 192.
std::uint8_t encode_sample(int channel, double value, double kU, short kI) {
    if (std::isnan(value)) return 128;
    const double code = std::round(value / record::channel_peak(channel, kU, kI) * 128.0) + 128.0;
    if (code < 0.0) return 0;
    if (code > 255.0) return 255;
    return static_cast<std::uint8_t>(code);
}

std::vector<std::uint8_t> encode_record(const header_fields& h, const waveform& w) {
    // Any row count other than kFrames, whether longer or shorter, yields an empty vector.
    if (w.size() != static_cast<std::size_t>(record::kFrames)) return {};
    // Bytes that are not written below stay zero.
    std::vector<std::uint8_t> out(record::kFileBytes, 0);
    for (int i = 0; i < 6; ++i) {
        out[record::kDateAt + i] = h.date[i];
        out[record::kTimeAt + i] = h.time[i];
    }
    out[record::kRangeAt] = h.range_flags;
    out[record::kDeviceAt] = h.device[0];
    out[record::kDeviceAt + 1] = h.device[1];
    for (int g = 0; g < 3; ++g) {
        // Each ratio is stored low byte first. The unsigned cast keeps the two's-complement
        // pattern, so 1000 (0x03E8) is stored as E8 03 and -1 as FF FF.
        const auto word = static_cast<std::uint16_t>(h.ratio[g]);
        out[record::kRatioAt + 2 * g] = static_cast<std::uint8_t>(word & 0xFF);
        out[record::kRatioAt + 2 * g + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    // The ranges are decoded from the same flags that were just written into the header, so the
    // stored codes match what the header declares.
    const record::ranges r = record::decode_ranges(h.range_flags);
    for (int n = 0; n < record::kFrames; ++n)
        for (int c = 0; c < record::kChannels; ++c)
            out[record::sample_offset(n, c)] = encode_sample(c, w[static_cast<std::size_t>(n)][c], r.kU, r.kI);
    return out;
}

namespace {

// Line numbers start at 1 and also count the comment and blank lines that are skipped.
std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r") == std::string::npos; }

// Twelve numbers of one line.
bool parse_row(const std::string& line, frame_values& row, std::string& what) {
    std::size_t at = 0;
    for (int c = 0; c < record::kChannels; ++c) {
        std::size_t end = line.find(',', at);
        // The last value must not be followed by a comma. Too few values leave no comma before the
        // last one, and too many, or a trailing comma, leave a comma after it.
        if ((end == std::string::npos) != (c == record::kChannels - 1)) {
            what = "expected 12 values separated by commas";
            return false;
        }
        std::string field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Empty fields are caught before strtod so they get their own message.
        if (blank(field)) {
            what = "value " + std::to_string(c + 1) + " is empty";
            return false;
        }
        const char* s = field.c_str();
        char* stop = nullptr;
        errno = 0;
        const double v = std::strtod(s, &stop);
        // Trailing blanks or '\r' are allowed, but any other trailing text is rejected. ERANGE
        // rejects values like 1e400, and isfinite rejects "inf" and "nan", which strtod accepts.
        if (stop == s || !blank(stop) || errno == ERANGE || !std::isfinite(v)) {
            what = "value " + std::to_string(c + 1) + " is not a number";
            return false;
        }
        row[static_cast<std::size_t>(c)] = v;
        // On the last value end is npos, so at wraps around, but the loop ends there.
        at = end + 1;
    }
    return true;
}

} // namespace

bool parse_waveform_csv(const std::string& text, waveform& out, std::string& error) {
    out.clear();
    int line_no = 0;
    std::size_t at = 0;
    // A final line without '\n' is still read; end + 1 then steps past the text and ends the loop.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_no;
        const std::size_t first = line.find_first_not_of(" \t\r");
        // Skipped lines are passed over before any other check, so a '#' line containing a NUL is
        // not reported.
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.find('\0') != std::string::npos) {
            error = at_line(line_no, "not text");
            return false;
        }
        // The check runs before a 3361st data line is parsed, so the error names that line.
        if (out.size() == static_cast<std::size_t>(record::kFrames)) {
            error = at_line(line_no, "more than 3360 rows");
            return false;
        }
        frame_values row{};
        std::string what;
        if (!parse_row(line, row, what)) {
            error = at_line(line_no, what);
            return false;
        }
        out.push_back(row);
    }
    // This reports a file with fewer data rows than kFrames.
    if (out.size() != static_cast<std::size_t>(record::kFrames)) {
        error = "3360 rows needed, " + std::to_string(out.size()) + " found";
        return false;
    }
    return true;
}

// When a later character fails, out may already be partly overwritten.
bool parse_digits(const std::string& s, std::uint8_t (&out)[6]) {
    if (s.size() != 6) return false;
    for (int i = 0; i < 6; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out[i] = static_cast<std::uint8_t>(s[i] - '0');
    }
    return true;
}

} // namespace recordtool
