// Writing the model as a configuration file of its revision.
#include <cstdarg>
#include <cstdio>

#include "comtrade/config.h"
#include "platform/text_format.h"

namespace comtrade {
namespace {

// Collects the output printf-style: each line() formats through platform::vappend and then appends
// CR LF, so every line of the file ends in CR LF. The format attribute lets the compiler check the
// arguments against fmt.
class writer {
public:
    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, fmt);
        platform::vappend(out_, fmt, ap);
        va_end(ap);
        out_ += "\r\n";
    }
    std::string out_;
};

// 1991 writes month/day/two-digit year, later revisions day/month/four-digit year. Seconds use
// %09.6f, so 5.25 becomes "05.250000"; with nanoseconds set, %012.9f gives "05.250000000".
std::string stamp_text(const stamp& s, int revision) {
    char buf[64];
    if (revision == 1991)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d,%02d:%02d:%09.6f", s.month, s.day, s.year % 100, s.hour, s.minute, s.second);
    else if (s.nanoseconds)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%012.9f", s.day, s.month, s.year, s.hour, s.minute, s.second);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%09.6f", s.day, s.month, s.year, s.hour, s.minute, s.second);
    return buf;
}

} // namespace

std::string format_cfg(const config& c) {
    writer w;
    const bool y1991 = c.revision == 1991;
    if (y1991) w.line("%s,%s", c.station.c_str(), c.device.c_str());
    else w.line("%s,%s,%d", c.station.c_str(), c.device.c_str(), c.revision);
    // The counts line is derived from the vector sizes, not stored: 3 analog and 2 digital
    // channels give "5,3A,2D".
    w.line("%zu,%zuA,%zuD", c.analog.size() + c.digital.size(), c.analog.size(), c.digital.size());
    for (const analog_channel& a : c.analog) {
        char head[256];
        std::snprintf(head, sizeof head, "%d,%s,%s,%s,%s,%.12g,%.12g,%.12g,%.12g,%.12g", a.index, a.id.c_str(), a.phase.c_str(),
                      a.circuit.c_str(), a.unit.c_str(), a.a, a.b, a.skew, a.min, a.max);
        // Revisions after 1991 always write the primary, secondary and PS fields from their stored
        // values, whatever has_factors says; 1991 omits them.
        if (y1991) w.line("%s", head);
        else w.line("%s,%.12g,%.12g,%c", head, a.primary, a.secondary, a.ps);
    }
    for (const digital_channel& d : c.digital) {
        // 1991 digital lines leave out phase and circuit, matching the three-field form the parser
        // accepts.
        if (y1991) w.line("%d,%s,%d", d.index, d.id.c_str(), d.normal);
        else w.line("%d,%s,%s,%s,%d", d.index, d.id.c_str(), d.phase.c_str(), d.circuit.c_str(), d.normal);
    }
    w.line("%.12g", c.line_frequency);
    // No rates are written as nrates 0 followed by one line "0,samples", which the parser reads
    // back as stamp-timed samples.
    if (c.rates.empty()) {
        w.line("0");
        w.line("0,%llu", static_cast<unsigned long long>(c.samples));
    } else {
        w.line("%zu", c.rates.size());
        for (const rate& r : c.rates) w.line("%.6f,%llu", r.samp, static_cast<unsigned long long>(r.endsamp));
    }
    w.line("%s", stamp_text(c.first, c.revision).c_str());
    w.line("%s", stamp_text(c.trigger, c.revision).c_str());
    w.line("%s", type_name(c.type));
    // 1991 has no timemult line; the parser then takes 1.
    if (!y1991) w.line("%.12g", c.timemult);
    // The two 2013 time-code lines are written only when time_code or tmq_code is set, so a
    // local_code alone is not written.
    if (c.revision == 2013 && !(c.time_code.empty() && c.tmq_code.empty())) {
        w.line("%s,%s", c.time_code.c_str(), c.local_code.c_str());
        w.line("%s,%d", c.tmq_code.c_str(), c.leap_second);
    }
    return w.out_;
}

} // namespace comtrade
