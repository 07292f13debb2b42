/*
 * Locates, reads, checks and writes a record's side file. read_side_file finds it with
 * side_file_path, reads it whole and passes the text to parse_side_file, which uses parse_ratio
 * for the vt and ct keys. format_side_file writes the given keys as key=value lines that
 * parse_side_file reads back.
 */
#include "replay/import/ratios.h"

#include <charconv>

#include "comtrade/fields.h"
#include "comtrade/record.h"
#include "platform/whole_file.h"

namespace recordimport {

// For "2000/5" the result is {2000, 5, given}. The negated comparisons also reject a number that
// is not a number. On failure `out` is left as it was.
bool parse_ratio(std::string_view text, ratio& out) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    double p = 0.0, s = 0.0;
    if (!comtrade::parse_number(text.substr(0, slash), p) || !comtrade::parse_number(text.substr(slash + 1), s) ||
        !(p > 0.0) || !(s > 0.0))
        return false;
    out = {p, s, true};
    return true;
}

bool parse_side_file(std::string_view text, side_file& out, std::string& error) {
    // Values are gathered in a local copy, so `out` stays unchanged when any line fails.
    side_file s;
    comtrade::line_reader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        line = comtrade::trim(line);
        // The line is trimmed first, so an indented '#' line is still skipped.
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        // Keys are matched in upper case, so "vt", "Vt" and "VT" are the same key.
        const std::string key = comtrade::upper(comtrade::trim(line.substr(0, eq)));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : comtrade::trim(line.substr(eq + 1));
        if (eq == std::string_view::npos) {
            error = comtrade::at_line(lines.number(), "expected key=value");
            return false;
        }
        // A repeated key is not an error; the later line's value wins.
        if (key == "VT" || key == "CT") {
            if (!parse_ratio(value, key == "VT" ? s.vt : s.ct)) {
                error = comtrade::at_line(lines.number(), key == "VT" ? "vt is not primary/secondary, both above 0"
                                                                       : "ct is not primary/secondary, both above 0");
                return false;
            }
        } else if (key == "START") {
            if (!comtrade::parse_number(value, s.start) || s.start < 0.0) {
                error = comtrade::at_line(lines.number(), "start is not a number of seconds from 0 up");
                return false;
            }
            s.has_start = true;
        } else {
            // The key is cut to 24 characters in the message.
            error = comtrade::at_line(lines.number(), "unknown key \"" + std::string(key.substr(0, 24)) + "\"");
            return false;
        }
    }
    out = s;
    return true;
}

namespace {

// The shortest text that reads back as the same number.
std::string number_text(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

std::string format_side_file(const side_file& s) {
    std::string out;
    if (s.vt.given) out += "vt=" + number_text(s.vt.primary) + "/" + number_text(s.vt.secondary) + "\n";
    if (s.ct.given) out += "ct=" + number_text(s.ct.primary) + "/" + number_text(s.ct.secondary) + "\n";
    // Only keys marked given are written, so an empty side_file gives an empty text.
    if (s.has_start) out += "start=" + number_text(s.start) + "\n";
    return out;
}

std::string side_file_path(const std::string& record_path) { return comtrade::record_stem(record_path) + ".ratios"; }

bool read_side_file(const std::string& record_path, side_file& out, std::string& error) {
    const std::string path = side_file_path(record_path);
    std::string text;
    constexpr std::size_t kMax = 64 * 1024;
    const platform::ReadStatus st = platform::read_bounded_file(path, kMax, text);
    // A record without a side file reads as all defaults: ratios 1/1, none given, no start.
    if (st == platform::ReadStatus::Missing) {
        out = side_file{};
        return true;
    }
    if (st != platform::ReadStatus::Ok) {
        error = platform::read_status_text(st, path, kMax);
        return false;
    }
    if (!parse_side_file(text, out, error)) {
        // at_line names only the line, so the side file's path is put in front of it.
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace recordimport
