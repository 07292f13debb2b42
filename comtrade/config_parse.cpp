// Reading a configuration file line by line into the model.
#include <cctype>
#include <cmath>

#include "comtrade/config.h"
#include "comtrade/fields.h"

namespace comtrade {
namespace {

// Rates beyond this are taken for a damaged file, not a recorder.
constexpr double kMaxRate = 10e6;
// Upper bound for the channel counts and for each channel number.
constexpr std::int64_t kMaxChannels = 99999;
constexpr std::int64_t kMaxRates = 999;
// Upper bound for each last-sample number, and so for config::samples.
constexpr std::int64_t kMaxSamples = 4294967295LL;  // sample numbers are 32-bit

// A field as the message shows it: at most 24 characters, printable ASCII.
std::string quoted(std::string_view f) {
    // Longer fields are cut to 24 characters plus "...", and bytes outside printable ASCII become
    // '?', so each message stays one printable line.
    std::string s = "\"";
    for (std::size_t i = 0; i < f.size() && i < 24; ++i) s += (f[i] >= 0x20 && f[i] < 0x7F) ? f[i] : '?';
    if (f.size() > 24) s += "...";
    return s + "\"";
}

// Reads the configuration section by section into c_ and reports the first failure into error_.
// fields_ holds views into the text of the current line, so it is valid only while that text
// lives.
class parser {
public:
    parser(std::string_view text, config& c, std::string& error) : lines_(text), c_(c), error_(error) {}

    bool run() {
        // The steps follow the file's line order; && stops at the first false, leaving the message
        // that step set.
        return header() && counts() && analog_lines() && digital_lines() && frequency() && rates() &&
               stamps() && file_type() && optional_lines();
    }

private:
    bool fail(const std::string& what) {
        error_ = at_line(lines_.number(), what);
        return false;
    }
    // The next line, split into fields; `what` names it when the file ends.
    bool next(const char* what) {
        std::string_view line;
        if (!lines_.next(line)) {
            // At the end of the file the message names the line that should have come next, one
            // past the last line read.
            error_ = at_line(lines_.number() + 1, std::string("the file ends; expected ") + what);
            return false;
        }
        // A NUL byte anywhere in a line rejects it as "not text", so a binary file passed as a
        // configuration fails at its first such line.
        if (line.find('\0') != std::string_view::npos) return fail("not text");
        fields_ = split_fields(line);
        return true;
    }
    bool need(std::size_t n, const char* what) {
        // Only a minimum is checked; extra fields are ignored.
        if (fields_.size() >= n) return true;
        return fail(std::string(what) + ": " + std::to_string(n) + " fields needed, " + std::to_string(fields_.size()) +
                    " found");
    }
    bool number(std::size_t i, const char* name, double& out, bool may_be_empty = false, double empty = 0.0) {
        // A missing or empty field takes `empty` when allowed; for example, a blank offset b
        // becomes 0.
        if (i >= fields_.size() || fields_[i].empty()) {
            if (may_be_empty) {
                out = empty;
                return true;
            }
            return fail(std::string(name) + " is empty");
        }
        if (!parse_number(fields_[i], out)) return fail(std::string(name) + " " + quoted(fields_[i]) + " is not a number");
        return true;
    }
    bool integer(std::size_t i, const char* name, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        // A missing field is reported as "" in the message.
        if (i >= fields_.size() || !parse_integer(fields_[i], lo, hi, out))
            return fail(std::string(name) + " " + quoted(i < fields_.size() ? fields_[i] : "") + " is not a whole number from " +
                        std::to_string(lo) + " to " + std::to_string(hi));
        return true;
    }

    bool header() {
        if (!next("station and device")) return false;
        c_.station = std::string(fields_[0]);
        c_.device = fields_.size() > 1 ? std::string(fields_[1]) : std::string();
        // The revision is 1991 unless a non-empty third field gives 1991, 1999, 2001 or 2013; 2001
        // is stored as 1999, and any other year, such as 2005, fails.
        c_.revision = 1991;
        if (fields_.size() > 2 && !fields_[2].empty()) {
            std::int64_t y = 0;
            if (!parse_integer(fields_[2], 0, 9999, y) || (y != 1991 && y != 1999 && y != 2001 && y != 2013))
                return fail("revision year " + quoted(fields_[2]) + " is not 1991, 1999 or 2013");
            c_.revision = y == 2001 ? 1999 : static_cast<int>(y);
        }
        return true;
    }

    // "TT,##A,##D": the letter after each count says which it is.
    bool counts() {
        // For example, "5,3a,2D": the last character is checked regardless of case, removed, and
        // the rest parsed as 3 and 2, whose sum must equal the total of 5. The counts are kept to
        // drive the channel loops.
        if (!next("channel counts") || !need(3, "channel counts")) return false;
        std::int64_t total = 0, n[2] = {0, 0};
        if (!integer(0, "total channel count", 0, kMaxChannels, total)) return false;
        const char letters[2] = {'A', 'D'};
        for (int k = 0; k < 2; ++k) {
            std::string_view f = fields_[1 + k];
            if (f.empty() || std::toupper(static_cast<unsigned char>(f.back())) != letters[k])
                return fail(std::string("channel count ") + quoted(f) + " does not end in " + letters[k]);
            f.remove_suffix(1);
            if (!parse_integer(f, 0, kMaxChannels, n[k]))
                return fail(std::string("channel count ") + quoted(fields_[1 + k]) + " is not a whole number");
        }
        if (n[0] + n[1] != total)
            return fail("channel counts disagree: " + std::to_string(n[0]) + " analog and " + std::to_string(n[1]) +
                        " digital are not " + std::to_string(total));
        analog_count_ = n[0];
        digital_count_ = n[1];
        return true;
    }

    bool analog_lines() {
        c_.analog.clear();
        for (std::int64_t k = 0; k < analog_count_; ++k) {
            // Ten fields are required, but only multiplier a must be non-empty; offset, skew, min
            // and max default to 0.
            if (!next("an analog channel line") || !need(10, "analog channel")) return false;
            analog_channel a;
            std::int64_t index = 0;
            if (!integer(0, "channel number", 1, kMaxChannels, index)) return false;
            a.index = static_cast<int>(index);
            a.id = std::string(fields_[1]);
            a.phase = std::string(fields_[2]);
            a.circuit = std::string(fields_[3]);
            a.unit = std::string(fields_[4]);
            if (!number(5, "multiplier a", a.a) || !number(6, "offset b", a.b, true) ||
                !number(7, "skew", a.skew, true) || !number(8, "min", a.min, true) || !number(9, "max", a.max, true))
                return false;
            // The factor triple is read only when all three fields are present; with fewer fields
            // the defaults of 1, 1, 'P' and has_factors false stay.
            if (fields_.size() >= 13) {
                // This is taken before number() fills defaults, so blank factor fields still count
                // as not given.
                const bool given = !fields_[10].empty() || !fields_[11].empty();
                if (!number(10, "primary factor", a.primary, true, 1.0) ||
                    !number(11, "secondary factor", a.secondary, true, 1.0))
                    return false;
                const std::string ps = upper(fields_[12]);
                if (ps != "P" && ps != "S" && !ps.empty()) return fail("P/S " + quoted(fields_[12]) + " is neither P nor S");
                a.ps = ps.empty() ? 'P' : ps[0];
                // Factors of zero or below say nothing: taken as missing.
                a.has_factors = given && a.primary > 0.0 && a.secondary > 0.0;
                if (!a.has_factors) a.primary = a.secondary = 1.0;
            }
            c_.analog.push_back(std::move(a));
        }
        return true;
    }

    bool digital_lines() {
        c_.digital.clear();
        for (std::int64_t k = 0; k < digital_count_; ++k) {
            if (!next("a digital channel line") || !need(3, "digital channel")) return false;
            digital_channel d;
            std::int64_t index = 0, y = 0;
            if (!integer(0, "channel number", 1, kMaxChannels, index)) return false;
            d.index = static_cast<int>(index);
            d.id = std::string(fields_[1]);
            // With five or more fields, y is field 4; with three or four fields, it is field 2. An
            // empty y leaves 0, and a present y must be 0 or 1.
            const bool long_form = fields_.size() >= 5;
            if (long_form) {
                d.phase = std::string(fields_[2]);
                d.circuit = std::string(fields_[3]);
            }
            const std::size_t yi = long_form ? 4 : 2;
            if (!fields_[yi].empty() && !integer(yi, "normal state", 0, 1, y)) return false;
            d.normal = static_cast<int>(y);
            c_.digital.push_back(std::move(d));
        }
        return true;
    }

    bool frequency() {
        // A blank line frequency becomes 0.
        return next("the line frequency") && number(0, "line frequency", c_.line_frequency, true);
    }

    bool rates() {
        std::int64_t nrates = 0;
        if (!next("the number of sample rates") || !integer(0, "number of sample rates", 0, kMaxRates, nrates)) return false;
        c_.rates.clear();
        // nrates 0 still has one line, "0,endsamp", which supplies the sample count.
        const std::int64_t lines = nrates == 0 ? 1 : nrates;
        std::uint64_t last = 0;
        for (std::int64_t k = 0; k < lines; ++k) {
            if (!next("a sample rate line") || !need(2, "sample rate")) return false;
            double samp = 0.0;
            std::int64_t end = 0;
            if (!number(0, "sample rate", samp) || !integer(1, "last sample number", 1, kMaxSamples, end)) return false;
            // nrates 0, or a single rate of 0: the samples are timed by
            // their stamps.
            const bool stamped = nrates == 0 || (nrates == 1 && samp == 0.0);
            if (!stamped && !(samp > 0.0 && samp <= kMaxRate))
                return fail("sample rate " + quoted(fields_[0]) + " is not above 0 and at most 10 MHz");
            // Last-sample numbers must rise strictly. For example, "2", then "1000,500", then
            // "2000,1500" gives two rates and samples 1500; "2000,500" as the second line fails.
            if (static_cast<std::uint64_t>(end) <= last)
                return fail("last sample number " + std::to_string(end) + " does not follow " + std::to_string(last));
            last = static_cast<std::uint64_t>(end);
            // Stamp-timed rates are not stored, so rates stays empty and only samples is set. With
            // more than one rate, a samp of 0 fails the range check instead.
            if (!stamped) c_.rates.push_back({samp, last});
        }
        c_.samples = last;
        return true;
    }

    bool date_time(stamp& s) {
        if (!need(2, "date and time")) return false;
        const std::vector<std::string_view> date = split_on(fields_[0], '/');
        const std::vector<std::string_view> time = split_on(fields_[1], ':');
        std::int64_t d[3], h = 0, m = 0;
        double sec = 0.0;
        bool ok = date.size() == 3 && time.size() == 3;
        for (int i = 0; ok && i < 3; ++i) ok = parse_integer(date[static_cast<std::size_t>(i)], 0, 9999, d[i]);
        ok = ok && parse_integer(time[0], 0, 23, h) && parse_integer(time[1], 0, 59, m) &&
             parse_number(time[2], sec) && sec >= 0.0 && sec < 61.0;
        if (!ok) return fail("date and time " + quoted(fields_[0]) + "," + quoted(fields_[1]) + " are not dd/mm/yyyy,hh:mm:ss.ssssss");
        // 1991 writes the month first.
        const bool month_first = c_.revision == 1991;
        // In 1991, "03/04/95" is read as 4 March 1995; in later revisions it is 3 April 1995.
        s.month = static_cast<int>(month_first ? d[0] : d[1]);
        s.day = static_cast<int>(month_first ? d[1] : d[0]);
        // Two-digit years below 70 are read as 2000 onward and the rest as 1900 onward: "05" gives
        // 2005, "95" gives 1995.
        s.year = static_cast<int>(d[2] < 100 ? (d[2] < 70 ? 2000 + d[2] : 1900 + d[2]) : d[2]);
        if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > 31) return fail("date " + quoted(fields_[0]) + " is not a day of a month");
        s.hour = static_cast<int>(h);
        s.minute = static_cast<int>(m);
        s.second = sec;
        const std::size_t dot = time[2].find('.');
        // More than six digits after the dot marks nanoseconds: "05.123456789" has nine.
        s.nanoseconds = dot != std::string_view::npos && trim(time[2]).size() - dot - 1 > 6;
        return true;
    }
    static std::vector<std::string_view> split_on(std::string_view s, char sep) {
        // Always yields at least one element: "a/b/" gives "a", "b" and "", so a trailing
        // separator counts as an empty part.
        std::vector<std::string_view> out;
        for (;;) {
            const std::size_t at = s.find(sep);
            out.push_back(trim(s.substr(0, at)));
            if (at == std::string_view::npos) return out;
            s.remove_prefix(at + 1);
        }
    }

    bool stamps() {
        return next("the first sample's date and time") && date_time(c_.first) &&
               next("the trigger's date and time") && date_time(c_.trigger);
    }

    bool file_type() {
        if (!next("the data file type")) return false;
        // Compared upper-cased, so "binary" is accepted.
        const std::string t = upper(fields_[0]);
        if (t == "ASCII") c_.type = data_type::ascii;
        else if (t == "BINARY") c_.type = data_type::binary;
        else if (t == "BINARY32") c_.type = data_type::binary32;
        else if (t == "FLOAT32") c_.type = data_type::float32;
        else return fail("unknown data file type " + quoted(fields_[0]));
        return true;
    }

    // timemult (1999 on; 1 when absent) and the two time-code lines of 2013.
    bool optional_lines() {
        c_.timemult = 1.0;
        // Blank lines are skipped, and running out of lines here is success. A 1991 file therefore
        // ends after its type line with timemult 1, while a later file may omit the time-code
        // lines.
        if (!more()) return true;
        if (!number(0, "time multiplier", c_.timemult)) return false;
        if (!(c_.timemult > 0.0)) return fail("time multiplier " + quoted(fields_[0]) + " is not above 0");
        if (!more()) return true;
        c_.time_code = std::string(fields_[0]);
        c_.local_code = fields_.size() > 1 ? std::string(fields_[1]) : std::string();
        if (!more()) return true;
        c_.tmq_code = std::string(fields_[0]);
        std::int64_t leap = 0;
        // A missing or empty leap-second field leaves 0; otherwise it must be 0 to 3.
        if (fields_.size() > 1 && !fields_[1].empty() && !integer(1, "leap second", 0, 3, leap)) return false;
        c_.leap_second = static_cast<int>(leap);
        return true;
    }
    // The next line that is not blank; false at the end.
    bool more() {
        std::string_view line;
        while (lines_.next(line)) {
            if (trim(line).empty()) continue;
            fields_ = split_fields(line);
            return true;
        }
        return false;
    }

    line_reader lines_;
    config& c_;
    std::string& error_;
    std::vector<std::string_view> fields_;
    std::int64_t analog_count_ = 0, digital_count_ = 0;
};

} // namespace

bool parse_cfg(std::string_view text, config& out, std::string& error) {
    // The parse fills a local config and moves it into out only on success, so out is unchanged on
    // failure.
    config c;
    if (!parser(text, c, error).run()) return false;
    out = std::move(c);
    return true;
}

const char* type_name(data_type t) {
    switch (t) {
        case data_type::binary: return "BINARY";
        case data_type::binary32: return "BINARY32";
        case data_type::float32: return "FLOAT32";
        // ascii falls through to the final return, which also answers any value outside the four
        // named ones.
        case data_type::ascii: break;
    }
    return "ASCII";
}

std::size_t binary_row_bytes(const config& c) {
    if (c.type == data_type::ascii) return 0;
    const std::size_t value = c.type == data_type::binary ? 2 : 4;
    // Eight bytes for the sample number and stamp, then 2 bytes per analog value for BINARY or 4
    // for the 32-bit types, then one 2-byte word per 16 digital channels, rounded up. For example,
    // BINARY with 3 analog and 17 digital channels gives 8 + 6 + 4 = 18.
    return 8 + c.analog.size() * value + (c.digital.size() + 15) / 16 * 2;
}

} // namespace comtrade
