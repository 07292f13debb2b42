// The configuration file of a COMTRADE record (IEEE C37.111, revisions
// 1991, 1999 and 2013): what the data file holds and how to read it. One
// model for the reader (parse_cfg) and the writers (format_cfg).
//
// Line by line:
//   station_name,rec_dev_id[,rev_year]            (no year: 1991)
//   TT,##A,##D                                    (blanks allowed)
//   An,ch_id,ph,ccbm,uu,a,b,skew,min,max[,primary,secondary,PS]   x ##A
//   Dn,ch_id[,ph,ccbm],y                                           x ##D
//   lf
//   nrates
//   samp,endsamp                                  x nrates (nrates 0: one
//                                                 line "0,endsamp", the
//                                                 samples timed by their stamps)
//   first sample's date,time
//   trigger's date,time                           (1991: mm/dd/yy, later
//                                                 dd/mm/yyyy; 9 fraction
//                                                 digits: stamps in ns)
//   ft                                            ASCII, BINARY, BINARY32, FLOAT32
//   timemult                                      (absent in 1991)
//   time_code,local_code                          (2013, optional)
//   tmq_code,leapsec                              (2013, optional)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace comtrade {

enum class data_type { ascii, binary, binary32, float32 };

// "ASCII", "BINARY", "BINARY32", "FLOAT32".
const char* type_name(data_type t);

struct analog_channel {
    int index = 0;             // An, from 1
    std::string id;            // ch_id
    std::string phase;         // ph
    std::string circuit;       // ccbm
    std::string unit;          // uu: V, kV, A, kA, ...
    double a = 1.0, b = 0.0;   // value = a x + b of the stored number x
    double skew = 0.0;         // microseconds
    double min = 0.0, max = 0.0;
    double primary = 1.0, secondary = 1.0;
    char ps = 'P';             // the values are primary ('P') or secondary ('S')
    bool has_factors = false;  // primary, secondary and PS were in the file
};

struct digital_channel {
    int index = 0;
    std::string id, phase, circuit;
    int normal = 0;            // y: the state in normal operation
};

// One sample rate: samp samples per second up to sample number endsamp.
struct rate {
    double samp = 0.0;
    std::uint64_t endsamp = 0;
};

// A date and time of the configuration file.
struct stamp {
    int day = 1, month = 1, year = 1970;
    int hour = 0, minute = 0;
    double second = 0.0;
    bool nanoseconds = false;  // written with nine fraction digits (2013)
};

struct config {
    std::string station;
    std::string device;
    int revision = 1991;       // 1991, 1999 (also for 2001) or 2013
    std::vector<analog_channel> analog;
    std::vector<digital_channel> digital;
    double line_frequency = 50.0;
    // Empty: the samples are timed by their stamps (nrates 0).
    std::vector<rate> rates;
    std::uint64_t samples = 0;  // rows of the data file (the last endsamp)
    stamp first, trigger;
    data_type type = data_type::ascii;
    double timemult = 1.0;
    // 2013 only; empty when the file has no such lines.
    std::string time_code, local_code, tmq_code;
    int leap_second = 0;
};

// Parses a configuration file (CR LF or LF, a UTF-8 byte-order mark
// ignored). False with a message naming the line ("line 7: ...").
bool parse_cfg(std::string_view text, config& out, std::string& error);

// The configuration as text, lines ending in CR LF. Numbers are written
// with up to 12 significant digits, sample rates with six decimals.
std::string format_cfg(const config& c);

// Bytes of one row of a binary data file (sample number, stamp, analog
// values, digital words); 0 for ASCII.
std::size_t binary_row_bytes(const config& c);

} // namespace comtrade
