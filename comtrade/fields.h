// Comma-separated fields of the text files of a COMTRADE record and of its
// side file: splitting, trimming and strict numbers (the whole field, blanks
// around it allowed, finite).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace comtrade {

// The field without blanks (spaces, tabs) around it.
std::string_view trim(std::string_view s);

// The fields of a line, each trimmed.
std::vector<std::string_view> split_fields(std::string_view line);

// A finite number filling the whole (trimmed) field.
bool parse_number(std::string_view field, double& out);
// A whole number in [lo, hi] filling the whole (trimmed) field.
bool parse_integer(std::string_view field, std::int64_t lo, std::int64_t hi, std::int64_t& out);

// The lines of a text, CR LF or LF, with their 1-based numbers; a UTF-8
// byte-order mark at the start is skipped.
class line_reader {
public:
    explicit line_reader(std::string_view text);
    // The next line without its line end; false at the end of the text.
    bool next(std::string_view& line);
    // Number of the line next() returned last.
    int number() const { return number_; }
    // Offset of the text after the line next() returned last.
    std::size_t offset() const { return at_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

// "line N: what".
std::string at_line(int line, const std::string& what);

// Upper-case copy of an ASCII text.
std::string upper(std::string_view s);

} // namespace comtrade
