/*
 * Splits a single-file record into its CFG, INF, HDR and DAT parts by scanning its lines for
 * section marker lines. section_of recognises a marker regardless of case and returns its
 * upper-cased name. split_cff keeps a pointer to the part being filled and closes that part at
 * each new marker, so each part runs from the line after its marker up to the start of the next
 * marker line. The DAT section must follow a CFG section and ends the scan: it takes either the
 * rest of the text or, for a binary section with a byte count, exactly that many bytes.
 */
#include "comtrade/cff.h"

#include "comtrade/fields.h"

namespace comtrade {
namespace {

// The section a line opens ("CFG", "DAT BINARY: 1234", ...), or empty.
std::string section_of(std::string_view line) {
    // Trimming comes before the comparisons, so surrounding blanks are allowed. For example, "---
    // file type: dat binary: 12 ---" yields "DAT BINARY: 12". The length check requires at least
    // one character between the 14-character head and the closing "---".
    line = trim(line);
    const std::string u = upper(line);
    const std::string head = "--- FILE TYPE:";
    if (u.size() < head.size() + 4 || u.compare(0, head.size(), head) != 0 || u.compare(u.size() - 3, 3, "---") != 0)
        return {};
    return std::string(trim(std::string_view(u).substr(head.size(), u.size() - head.size() - 3)));
}

} // namespace

bool split_cff(std::string_view text, cff_parts& out, std::string& error) {
    // The parts are cleared first, so a failed split leaves no stale views from an earlier call.
    out = {};
    line_reader lines(text);
    std::string_view line;
    // current stays null until the first marker, so text before it is dropped. A repeated marker
    // points current at the same part again, so the later section replaces the earlier one.
    std::string_view* current = nullptr;
    std::size_t begin = lines.offset();
    bool have_cfg = false;
    auto close = [&](std::size_t end) {
        if (current) *current = text.substr(begin, end - begin);
    };
    while (true) {
        const std::size_t line_start = lines.offset();
        if (!lines.next(line)) break;
        const std::string s = section_of(line);
        if (s.empty()) continue;
        // Ends the previous part at the start of this marker line; the new part begins on the line
        // after it.
        close(line_start);
        begin = lines.offset();
        if (s == "CFG") {
            current = &out.cfg;
            have_cfg = true;
        } else if (s == "INF") {
            current = &out.inf;
        } else if (s == "HDR") {
            current = &out.hdr;
        } else if (s.compare(0, 3, "DAT") == 0) {
            if (!have_cfg) {
                error = at_line(lines.number(), "data section before the configuration");
                return false;
            }
            // The count is split off at the colon: "DAT BINARY: 1234" gives kind "BINARY" and
            // count "1234". ASCII data ignores any count, and a missing count takes everything to
            // the end.
            std::string kind(trim(std::string_view(s).substr(3)));
            std::string count;
            const std::size_t colon = kind.find(':');
            if (colon != std::string::npos) {
                count = std::string(trim(std::string_view(kind).substr(colon + 1)));
                kind = std::string(trim(std::string_view(kind).substr(0, colon)));
            }
            out.dat_type = kind;
            std::string_view rest = text.substr(begin);
            if (kind != "ASCII" && !count.empty()) {
                std::int64_t n = 0;
                if (!parse_integer(count, 0, static_cast<std::int64_t>(1) << 40, n)) {
                    error = at_line(lines.number(), "data byte count \"" + count.substr(0, 24) + "\" is not a whole number");
                    return false;
                }
                // The count is compared with the bytes left after the marker line. For example,
                // 100 bytes remaining and a count of 120 fails; a count of 80 keeps the first 80
                // bytes.
                if (static_cast<std::uint64_t>(n) > rest.size()) {
                    error = "data section ends at byte " + std::to_string(text.size()) + ", " + std::to_string(n) +
                            " bytes from byte " + std::to_string(begin) + " named on line " + std::to_string(lines.number());
                    return false;
                }
                rest = rest.substr(0, static_cast<std::size_t>(n));
            }
            out.dat = rest;
            return true;
        } else {
            error = at_line(lines.number(), "unknown section \"" + s.substr(0, 24) + "\"");
            return false;
        }
    }
    // Reaching the end without a DAT section is an error even when a CFG section was found.
    error = have_cfg ? "no data section (\"--- file type: DAT ... ---\")" : "no configuration section (\"--- file type: CFG ---\")";
    return false;
}

} // namespace comtrade
