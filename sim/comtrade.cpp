#include "sim/comtrade.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/whole_file.h"

namespace sim {
namespace {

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

// Records are numbered from 001; a number is free while it has neither file.
constexpr int kMaxRecords = 9999;

std::string record_name(const std::string& prefix, int n)
{
    char num[16];
    std::snprintf(num, sizeof num, "_%03d", n);
    return prefix + num;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

std::unique_ptr<ComtradeWriter> ComtradeWriter::create(const std::string& prefix, bool binary,
                                                       double vfs, double ifs, std::string* error)
{
    std::unique_ptr<ComtradeWriter> w(new ComtradeWriter);
    w->binary_ = binary;
    w->vscale_ = vfs / 32768.0;
    w->iscale_ = ifs / 32768.0;
    w->start_wall_ = static_cast<long long>(std::time(nullptr));
    int n = 1;
    for (; n <= kMaxRecords && !w->dat_; ++n) {
        const std::string name = record_name(prefix, n);
        if (exists(name + ".cfg")) continue;
        // 'x': the data file is claimed here, never an existing one reused.
        w->dat_ = std::fopen((name + ".dat").c_str(), "wbx");
        if (w->dat_) w->path_ = name;
        else if (errno != EEXIST) break;
    }
    if (!w->dat_) {
        if (error)
            *error = "cannot create " + record_name(prefix, n) + ".dat: " +
                     (n > kMaxRecords ? std::string("no free number") : std::strerror(errno));
        return nullptr;
    }
    if (!w->write_out(false)) {
        if (error) *error = w->error_;
        return nullptr;
    }
    w->writer_ = std::thread([p = w.get()] { p->writer_loop(); });
    return w;
}

ComtradeWriter::~ComtradeWriter()
{
    if (dat_) close();
}

void ComtradeWriter::fail(const std::string& why)
{
    if (error_.empty()) error_ = why;
}

void ComtradeWriter::add(double t, const std::array<std::uint16_t, 6>& words, const ContactInputs& c)
{
    if (!dat_) return;
    if (rows_ == 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        t0_ = t;
    }
    ++rows_;
    auto micros = static_cast<std::uint32_t>(std::llround((t - t0_) * 1e6));
    int digital[4] = {c.trip[0], c.trip[1], c.trip[2], c.reclose};
    char row[128];
    int n = 0;
    if (binary_) {
        auto put = [&](std::uint32_t v, int bytes) {
            for (int b = 0; b < bytes; ++b) row[n++] = static_cast<char>((v >> (8 * b)) & 0xFF);
        };
        put(rows_, 4);
        put(micros, 4);
        for (std::uint16_t w : words) {
            int x = static_cast<int>(w) - 32768;
            if (x < -32767) x = -32767;
            put(static_cast<std::uint16_t>(static_cast<std::int16_t>(x)), 2);
        }
        put(static_cast<std::uint32_t>(digital[0] | digital[1] << 1 | digital[2] << 2 | digital[3] << 3), 2);
    } else {
        n = std::snprintf(row, sizeof row, "%u,%u", rows_, micros);
        for (std::uint16_t w : words) n += std::snprintf(row + n, sizeof row - n, ",%d", static_cast<int>(w) - 32768);
        for (int d : digital) n += std::snprintf(row + n, sizeof row - n, ",%d", d);
        n += std::snprintf(row + n, sizeof row - n, "\r\n");
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.append(row, static_cast<std::size_t>(n));
        pending_rows_ = rows_;
        pending_t_last_ = t;
    }
    if (rows_ % kCheckpointRows == 0) wake_.notify_one();
}

void ComtradeWriter::writer_loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Woken at every whole second of rows the data file does not hold yet.
        wake_.wait(lock, [this] { return stop_ || pending_rows_ / kCheckpointRows > written_rows_ / kCheckpointRows; });
        if (stop_) return;
        lock.unlock();
        write_out(false);
        lock.lock();
    }
}

bool ComtradeWriter::write_out(bool to_disk)
{
    // A fresh buffer for the rows to come, allocated outside the lock.
    std::string rows;
    rows.reserve(std::size_t{kCheckpointRows} * 64);
    std::uint32_t count = 0;
    double span = 0.0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        rows.swap(pending_);
        count = pending_rows_;
        span = pending_t_last_ - t0_;
    }
    errno = 0;
    if (!rows.empty() && std::fwrite(rows.data(), 1, rows.size(), dat_) != rows.size()) {
        fail(path_ + ".dat: " + std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    if (std::fflush(dat_) != 0 || std::ferror(dat_)) {
        fail(path_ + ".dat: " + std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    // The rows counted reach the disk before a configuration that is to.
    if (to_disk && ::fsync(fileno(dat_)) != 0 && errno != EINVAL) {
        fail(path_ + ".dat: " + std::strerror(errno));
        return false;
    }
    written_rows_ = count;
    platform::WholeFile cfg(path_ + ".cfg", "wb",
                            to_disk ? platform::WholeFile::Sync::ToDisk : platform::WholeFile::Sync::Rename);
    const std::string text = cfg_text(count, span);
    if (cfg) std::fwrite(text.data(), 1, text.size(), cfg.get());
    if (!cfg.commit()) {
        fail(cfg.error());
        return false;
    }
    return true;
}

bool ComtradeWriter::close()
{
    if (!dat_) return error_.empty();
    if (writer_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    write_out(true);
    if (std::fclose(dat_) != 0) fail(path_ + ".dat: " + std::strerror(errno));
    dat_ = nullptr;
    return error_.empty();
}

std::string ComtradeWriter::cfg_text(std::uint32_t rows, double span) const
{
    std::string out;
    char line[160];
    auto add = [&](const char* fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        out += line;
    };
    const int lo = binary_ ? -32767 : -32768;
    out += "Faultline test set,faultline,1999\r\n";
    out += "10,6A,4D\r\n";
    const char* names[6] = {"UA", "UB", "UC", "IA", "IB", "IC"};
    const char* phases[6] = {"A", "B", "C", "A", "B", "C"};
    for (int c = 0; c < 6; ++c) {
        bool volt = c < 3;
        add("%d,%s,%s,,%s,%.12g,0,0,%d,32767,1,1,S\r\n", c + 1, names[c], phases[c], volt ? "V" : "A",
            volt ? vscale_ : iscale_, lo);
    }
    const char* dnames[4] = {"TRIP_A", "TRIP_B", "TRIP_C", "RECLOSE"};
    const char* dphases[4] = {"A", "B", "C", ""};
    for (int d = 0; d < 4; ++d) add("%d,%s,%s,,0\r\n", d + 1, dnames[d], dphases[d]);
    out += "50\r\n";
    if (rows >= 2 && span > 0.0)
        add("1\r\n%.6f,%u\r\n", (rows - 1) / span, rows);
    else
        add("0\r\n0,%u\r\n", rows);
    const std::string when = stamp(start_wall_);
    add("%s\r\n%s\r\n", when.c_str(), when.c_str());
    add("%s\r\n1\r\n", binary_ ? "BINARY" : "ASCII");
    return out;
}

} // namespace sim
