/*
 * Text helpers for the parsers: trimming and splitting comma-separated fields, and strict
 * conversion of a field to a finite double or a bounded integer. line_reader hands out lines one
 * at a time and tracks their 1-based number and the offset after them. The returned views point
 * into the caller's text, which must outlive them.
 */
#include "comtrade/fields.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace comtrade {

std::string_view trim(std::string_view s) {
    // Only spaces and tabs count as blanks; a CR or any other whitespace stays.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t comma = line.find(',');
        // There is always at least one field: an empty line gives one empty field, "a,,b" gives
        // three, and a trailing comma adds an empty last one.
        out.push_back(trim(line.substr(0, comma)));
        if (comma == std::string_view::npos) return out;
        line.remove_prefix(comma + 1);
    }
}

bool parse_number(std::string_view field, double& out) {
    field = trim(field);
    // The limit of 64 matches buf, which keeps one byte for the terminator.
    if (field.empty() || field.size() > 64) return false;
    // strtod needs a terminated text; from_chars would refuse a leading '+'.
    char buf[65];
    field.copy(buf, field.size());
    buf[field.size()] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    if (end != buf + field.size() || !std::isfinite(v)) return false;
    // strtod also reads hexadecimal numbers, "inf" and "nan": none is a
    // number of these files.
    for (char c : field)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    out = v;
    return true;
}

bool parse_integer(std::string_view field, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    field = trim(field);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    std::int64_t v = 0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    // An empty field after the sign is dropped fails, as does trailing text; a value outside [lo,
    // hi] fails even when it parses.
    if (field.empty() || r.ec != std::errc() || r.ptr != field.data() + field.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

line_reader::line_reader(std::string_view text) : text_(text) {
    // The first line starts after a UTF-8 byte-order mark.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

bool line_reader::next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(at_, stop - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A last line without a newline is still returned, and a text that ends in a newline gives no
    // extra empty line, because at_ then reaches the end.
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++number_;
    return true;
}

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace comtrade
