// The single-file form of a 2013 record (.cff): the configuration, the
// information and header files and the data file one after the other, each
// after a line "--- file type: CFG ---", "--- file type: INF ---",
// "--- file type: HDR ---" and "--- file type: DAT ASCII ---" (binary data:
// "--- file type: DAT BINARY: <bytes> ---", also BINARY32 and FLOAT32; the
// byte count may be missing, the data then runs to the end of the file).
#pragma once
#include <string>
#include <string_view>

namespace comtrade {

struct cff_parts {
    std::string_view cfg, inf, hdr, dat;
    std::string dat_type;  // as the section line names it: ASCII, BINARY, ...
};

// Splits the file; the parts point into text. False with a message naming
// the line or byte when the CFG or DAT section is missing or the binary data
// is shorter than its line says.
bool split_cff(std::string_view text, cff_parts& out, std::string& error);

} // namespace comtrade
