// The side file "NAME.ratios" of a COMTRADE record NAME.cfg / NAME.cff: the
// voltage and current transformer ratios the record's own factors lack (or
// give as 1:1), and where the replay's 4.2 s start. Text, one key a line:
//
//   vt=4200/100      primary/secondary of the voltage channels
//   ct=2000/5        primary/secondary of the current channels
//   start=0.25       seconds from the record's first sample
//
// '#' starts a comment; blank lines are skipped; an unknown key, a ratio
// that is not two positive numbers or a negative start is an error naming
// the line.
#pragma once
#include <string>
#include <string_view>

namespace recordimport {

struct ratio {
    double primary = 1.0, secondary = 1.0;
    bool given = false;
};

struct side_file {
    ratio vt, ct;
    double start = 0.0;
    bool has_start = false;
};

// "P/S" with both numbers above 0.
bool parse_ratio(std::string_view text, ratio& out);
bool parse_side_file(std::string_view text, side_file& out, std::string& error);
// The text of the keys given (lines end in "\n"; written in DOS text).
std::string format_side_file(const side_file& s);
// "NAME.ratios" beside the record NAME.cfg or NAME.cff.
std::string side_file_path(const std::string& record_path);

// Reads the side file of a record: true with the defaults when there is
// none; false with a message naming the file and line when it is damaged.
bool read_side_file(const std::string& record_path, side_file& out, std::string& error);

} // namespace recordimport
