// faultline-mkrecord: writes a fault record file for the replay.
//
//   faultline-mkrecord OUT --csv FILE [header options]
//   faultline-mkrecord OUT --sample-event
//
// FILE holds the waveform: 3360 lines (800 per second, 4.2 s) of twelve
// comma-separated values, channels 0-3 in volts and 4-11 in amperes
// (secondary, instantaneous). Header options:
//   --date YYMMDD   --time HHMMSS   recording date and time (six digits)
//   --ranges 0xNN   range flags (default 0x0C: 86.55 V and 10 A r.m.s. full scale)
//   --device HHHH   the two device-number bytes in hexadecimal
//   --ratios A,B,C  primary/secondary factors of the three channel groups in
//                   thousandths (default 1000,1000,1000)
// Values beyond the full scale are clipped to the extreme code (a warning
// says how many).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/whole_file.h"
#include "record_writer.h"
#include "replay/record_format.h"
#include "sample_event.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: faultline-mkrecord OUT (--csv FILE | --sample-event) [--date YYMMDD] [--time HHMMSS]\n"
                 "                          [--ranges 0xNN] [--device HHHH] [--ratios A,B,C]\n");
    return 2;
}

bool parse_number(const char* s, long lo, long hi, long& out, int base = 10) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, base);
    if (end == s || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_ratios(const std::string& s, std::int16_t (&out)[3]) {
    std::size_t at = 0;
    for (int g = 0; g < 3; ++g) {
        const std::size_t end = s.find(',', at);
        if ((end == std::string::npos) != (g == 2)) return false;
        const std::string field = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        long v = 0;
        if (!parse_number(field.c_str(), -32768, 32767, v)) return false;
        out[g] = static_cast<std::int16_t>(v);
        at = end + 1;
    }
    return true;
}

// Values of the waveform that lie beyond their channel's full scale.
int clipped(const recordtool::waveform& w, std::uint8_t flags) {
    const record::ranges r = record::decode_ranges(flags);
    int n = 0;
    for (const auto& row : w)
        for (int c = 0; c < record::kChannels; ++c)
            n += std::abs(row[static_cast<std::size_t>(c)]) > record::channel_peak(c, r.kU, r.kI);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string out = argv[1];
    recordtool::header_fields h;
    recordtool::waveform w;
    bool have_wave = false;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--sample-event") {
            h = recordtool::sample_event_header();
            w = recordtool::sample_event();
            have_wave = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string val = argv[++i];
        long v = 0;
        if (opt == "--csv") {
            std::string text;
            const auto st = platform::read_bounded_file(val, 64u << 20, text);
            if (st != platform::ReadStatus::Ok) {
                std::fprintf(stderr, "faultline-mkrecord: %s\n", platform::read_status_text(st, val, 64u << 20).c_str());
                return 1;
            }
            std::string error;
            if (!recordtool::parse_waveform_csv(text, w, error)) {
                std::fprintf(stderr, "faultline-mkrecord: %s: %s\n", val.c_str(), error.c_str());
                return 1;
            }
            have_wave = true;
        } else if (opt == "--date") {
            if (!recordtool::parse_digits(val, h.date)) return usage();
        } else if (opt == "--time") {
            if (!recordtool::parse_digits(val, h.time)) return usage();
        } else if (opt == "--ranges") {
            if (!parse_number(val.c_str(), 0, 255, v, 0)) return usage();
            h.range_flags = static_cast<std::uint8_t>(v);
        } else if (opt == "--device") {
            if (val.size() != 4 || !parse_number(val.c_str(), 0, 0xFFFF, v, 16)) return usage();
            h.device[0] = static_cast<std::uint8_t>(v >> 8);
            h.device[1] = static_cast<std::uint8_t>(v & 0xFF);
        } else if (opt == "--ratios") {
            if (!parse_ratios(val, h.ratio)) return usage();
        } else {
            return usage();
        }
    }
    if (!have_wave) return usage();
    if (int n = clipped(w, h.range_flags))
        std::fprintf(stderr, "faultline-mkrecord: %d values beyond full scale are clipped\n", n);
    const std::vector<std::uint8_t> bytes = recordtool::encode_record(h, w);
    std::string error;
    if (!platform::write_whole_file(out, bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "faultline-mkrecord: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
