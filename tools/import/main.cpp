// faultline-import: checks a COMTRADE record for the replay without the
// screens.
//
//   faultline-import NAME.cfg [--vt P/S] [--ct P/S] [--start S]
//
// Reads the record (NAME.cfg with NAME.dat, or NAME.cff) as the replay
// does, with its side file NAME.ratios when there is one. Given ratios or a
// start replace the side file's and are written to it (whole: the previous
// side file stays if the write fails). Prints the channel map, the rate(s),
// the duration, each played channel's secondary r.m.s. over the first cycle
// and its peak over the record, and a warning for every peak beyond the test
// set's full scale (100 V, 30 A), which the replay clips.
//
// Exit status: 0 the record can be replayed; 1 it cannot (the message names
// the file and the line or byte) or the side file cannot be written; 2 a
// wrong command line.
#include <cstdio>
#include <string>

#include "comtrade/fields.h"
#include "platform/whole_file.h"
#include "replay/import/import.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: faultline-import NAME.cfg|NAME.cff [--vt P/S] [--ct P/S] [--start S]\n");
    return 2;
}

// The test set's full scales (peak volts and amperes).
constexpr double kVoltFull = 100.0, kAmpFull = 30.0;

void print_rates(const recordimport::imported& im) {
    const bool stamped = im.cfg.rates.empty();
    std::printf("rates:    %s\n", stamped ? "timed by the stamps alone" : "");
    for (const comtrade::segment& s : im.segments)
        std::printf("          %.6g per second, rows %llu-%llu, from %.6f s\n", s.rate,
                    static_cast<unsigned long long>(s.first + 1), static_cast<unsigned long long>(s.first + s.rows),
                    s.start);
}

void print(const std::string& path, const recordimport::imported& im) {
    std::printf("record:   %s\n", path.c_str());
    std::printf("header:   %s; first sample %s %s\n", im.info.title.c_str(), im.info.date.c_str(), im.info.time.c_str());
    print_rates(im);
    std::printf("duration: %.6f s", im.duration);
    if (im.cycle > 0.0)
        std::printf("; the replay's 4.2 s from %.6f s repeat the last cycle (%.3f ms, %.3f Hz)", im.start,
                    im.cycle * 1e3, 1.0 / im.cycle);
    else
        std::printf("; the replay plays 4.2 s from %.6f s", im.start);
    std::printf("\n");
    if (im.gaps) std::printf("gaps:     %zu missing values bridged\n", im.gaps);
    std::printf("channels: store <- record channel   ratio     r.m.s. 1st cycle   peak (secondary)\n");
    for (const recordimport::played_channel& p : im.channels) {
        const comtrade::analog_channel& a = im.cfg.analog[static_cast<std::size_t>(p.analog)];
        const char* unit = p.store < 4 ? "V" : "A";
        std::printf("          %-4s <- %3d %-16.16s %9.6g %12.4f %s %12.4f %s\n", recordimport::store_name(p.store),
                    a.index, a.id.c_str(), im.info.primary[p.store / 4], p.rms_first_cycle, unit, p.peak, unit);
    }
    for (const recordimport::played_channel& p : im.channels) {
        const bool voltage = p.store < 4;
        const double full = voltage ? kVoltFull : kAmpFull;
        if (p.peak > full)
            std::printf("warning:  %s peaks at %.4g %s, beyond the test set's full scale of %g %s: it will be clipped\n",
                        recordimport::store_name(p.store), p.peak, voltage ? "V" : "A", full, voltage ? "V" : "A");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string path = argv[1];
    if (!comtrade::is_record_name(path)) {
        std::fprintf(stderr, "faultline-import: %s is not a .cfg or .cff file\n", path.c_str());
        return usage();
    }
    recordimport::side_file side;
    std::string error;
    if (!recordimport::read_side_file(path, side, error)) {
        std::fprintf(stderr, "faultline-import: %s\n", error.c_str());
        return 1;
    }
    bool changed = false;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (opt == "--vt" || opt == "--ct") {
            if (!recordimport::parse_ratio(value, opt == "--vt" ? side.vt : side.ct)) {
                std::fprintf(stderr, "faultline-import: %s %s is not primary/secondary, both above 0\n", opt.c_str(), value);
                return usage();
            }
        } else if (opt == "--start") {
            if (!comtrade::parse_number(value, side.start) || side.start < 0.0) {
                std::fprintf(stderr, "faultline-import: --start %s is not a number of seconds from 0 up\n", value);
                return usage();
            }
            side.has_start = true;
        } else {
            return usage();
        }
        changed = true;
    }
    recordimport::imported im;
    if (!recordimport::import_record(path, side, im, error)) {
        std::fprintf(stderr, "faultline-import: %s\n", error.c_str());
        return 1;
    }
    print(path, im);
    if (changed) {
        const std::string side_path = recordimport::side_file_path(path);
        if (!platform::write_whole_text(side_path, recordimport::format_side_file(side), &error)) {
            std::fprintf(stderr, "faultline-import: %s not written: %s\n", side_path.c_str(), error.c_str());
            return 1;
        }
        std::printf("written:  %s\n", side_path.c_str());
    }
    return 0;
}
