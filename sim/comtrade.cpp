#include "sim/comtrade.h"

#include <cmath>
#include <ctime>

namespace sim {
namespace {

void put_le(std::FILE* f, std::uint32_t v, int bytes)
{
    for (int b = 0; b < bytes; ++b) std::fputc(static_cast<int>((v >> (8 * b)) & 0xFF), f);
}

std::string stamp(long long wall)
{
    std::time_t tt = static_cast<std::time_t>(wall);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.000000", tm.tm_mday,
                  tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

} // namespace

std::unique_ptr<ComtradeWriter> ComtradeWriter::open(const std::string& path, bool binary,
                                                     double vfs, double ifs, std::string* error)
{
    std::unique_ptr<ComtradeWriter> w(new ComtradeWriter);
    w->path_ = path;
    w->binary_ = binary;
    w->vscale_ = vfs / 32768.0;
    w->iscale_ = ifs / 32768.0;
    w->dat_ = std::fopen((path + ".dat").c_str(), "wb");
    if (!w->dat_) {
        if (error) *error = "cannot create " + path + ".dat";
        return nullptr;
    }
    return w;
}

ComtradeWriter::~ComtradeWriter()
{
    if (dat_) close();
}

void ComtradeWriter::add(double t, const std::array<std::uint16_t, 6>& words, const ContactInputs& c)
{
    if (!dat_) return;
    if (rows_ == 0) {
        t0_ = t;
        start_wall_ = static_cast<long long>(std::time(nullptr));
    }
    t_last_ = t;
    ++rows_;
    auto micros = static_cast<std::uint32_t>(std::llround((t - t0_) * 1e6));
    int digital[4] = {c.trip[0], c.trip[1], c.trip[2], c.reclose};
    if (binary_) {
        put_le(dat_, rows_, 4);
        put_le(dat_, micros, 4);
        for (std::uint16_t w : words) {
            int x = static_cast<int>(w) - 32768;
            if (x < -32767) x = -32767;
            put_le(dat_, static_cast<std::uint16_t>(static_cast<std::int16_t>(x)), 2);
        }
        put_le(dat_, digital[0] | digital[1] << 1 | digital[2] << 2 | digital[3] << 3, 2);
    } else {
        std::fprintf(dat_, "%u,%u", rows_, micros);
        for (std::uint16_t w : words) std::fprintf(dat_, ",%d", static_cast<int>(w) - 32768);
        for (int d : digital) std::fprintf(dat_, ",%d", d);
        std::fputs("\r\n", dat_);
    }
}

bool ComtradeWriter::close()
{
    if (!dat_) return ok_;
    ok_ = std::ferror(dat_) == 0 && ok_;
    ok_ = std::fclose(dat_) == 0 && ok_;
    dat_ = nullptr;
    return write_cfg() && ok_;
}

bool ComtradeWriter::write_cfg()
{
    std::FILE* f = std::fopen((path_ + ".cfg").c_str(), "wb");
    if (!f) return false;
    const int lo = binary_ ? -32767 : -32768;
    std::fprintf(f, "Faultline test set,faultline,1999\r\n");
    std::fprintf(f, "10,6A,4D\r\n");
    const char* names[6] = {"UA", "UB", "UC", "IA", "IB", "IC"};
    const char* phases[6] = {"A", "B", "C", "A", "B", "C"};
    for (int c = 0; c < 6; ++c) {
        bool volt = c < 3;
        std::fprintf(f, "%d,%s,%s,,%s,%.12g,0,0,%d,32767,1,1,S\r\n", c + 1, names[c], phases[c],
                     volt ? "V" : "A", volt ? vscale_ : iscale_, lo);
    }
    const char* dnames[4] = {"TRIP_A", "TRIP_B", "TRIP_C", "RECLOSE"};
    const char* dphases[4] = {"A", "B", "C", ""};
    for (int d = 0; d < 4; ++d) std::fprintf(f, "%d,%s,%s,,0\r\n", d + 1, dnames[d], dphases[d]);
    std::fprintf(f, "50\r\n");
    double span = t_last_ - t0_;
    if (rows_ >= 2 && span > 0.0) {
        std::fprintf(f, "1\r\n%.6f,%u\r\n", (rows_ - 1) / span, rows_);
    } else {
        std::fprintf(f, "0\r\n0,%u\r\n", rows_);
    }
    std::string when = stamp(start_wall_ ? start_wall_ : static_cast<long long>(std::time(nullptr)));
    std::fprintf(f, "%s\r\n%s\r\n", when.c_str(), when.c_str());
    std::fprintf(f, "%s\r\n1\r\n", binary_ ? "BINARY" : "ASCII");
    bool good = std::ferror(f) == 0;
    return std::fclose(f) == 0 && good;
}

} // namespace sim
