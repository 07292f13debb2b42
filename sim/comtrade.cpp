/*
 * Records the test set's output as a numbered COMTRADE pair while the output runs. create claims a
 * free number, writes a configuration with no rows and starts the writer thread. add formats each
 * row into a pending buffer under the mutex and wakes the writer at every kCheckpointRows rows.
 * The writer swaps that buffer out, appends it to the data file and rewrites the configuration for
 * the rows written so far. close stops the thread and does a last write that syncs the data file;
 * error_ keeps only the first failure.
 */
#include "sim/comtrade.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "comtrade/data_file.h"
#include "platform/whole_file.h"

namespace sim {
namespace {

comtrade::stamp stamp(long long wall)
{
    std::time_t tt = static_cast<std::time_t>(wall);
    std::tm tm{};
    localtime_r(&tt, &tm);
    comtrade::stamp s;
    s.day = tm.tm_mday;
    s.month = tm.tm_mon + 1;
    s.year = tm.tm_year + 1900;
    s.hour = tm.tm_hour;
    s.minute = tm.tm_min;
    s.second = tm.tm_sec;
    return s;
}

// Six analog channels UA, UB, UC (V), IA, IB, IC (A) holding the DA code
// minus 32768, and the four contacts. In the binary form -32768 marks a
// missing sample, so the lowest code stored there is -32767.
comtrade::config capture_config(bool binary, double vfs, double ifs, long long wall)
{
    comtrade::config c;
    c.station = "Faultline test set";
    c.device = "faultline";
    c.revision = 1999;
    const char* names[6] = {"UA", "UB", "UC", "IA", "IB", "IC"};
    const char* phases[6] = {"A", "B", "C", "A", "B", "C"};
    for (int k = 0; k < 6; ++k) {
        comtrade::analog_channel a;
        a.index = k + 1;
        a.id = names[k];
        a.phase = phases[k];
        a.unit = k < 3 ? "V" : "A";
        // Example: with vfs 100 V the multiplier is 100/32768, so a stored code of 16384 scales to
        // 50 V.
        a.a = (k < 3 ? vfs : ifs) / 32768.0;
        a.min = binary ? -32767 : -32768;
        a.max = 32767;
        a.ps = 'S';
        a.has_factors = true;
        c.analog.push_back(a);
    }
    const char* dnames[4] = {"TRIP_A", "TRIP_B", "TRIP_C", "RECLOSE"};
    const char* dphases[4] = {"A", "B", "C", ""};
    for (int k = 0; k < 4; ++k) {
        comtrade::digital_channel d;
        d.index = k + 1;
        d.id = dnames[k];
        d.phase = dphases[k];
        c.digital.push_back(d);
    }
    c.line_frequency = 50;
    c.first = c.trigger = stamp(wall);
    c.type = binary ? comtrade::data_type::binary : comtrade::data_type::ascii;
    return c;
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
    // Any stat failure other than a missing file counts as existing, so that name is skipped
    // rather than taken.
    return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

std::unique_ptr<ComtradeWriter> ComtradeWriter::create(const std::string& prefix, bool binary,
                                                       double vfs, double ifs, std::string* error)
{
    std::unique_ptr<ComtradeWriter> w(new ComtradeWriter);
    w->start_wall_ = static_cast<long long>(std::time(nullptr));
    w->cfg_ = capture_config(binary, vfs, ifs, w->start_wall_);
    w->row_.reserve(128);
    int n = 1;
    // The loop stops after the first data file that opens. On a break, n stays at the failing
    // number; when every number is taken, n ends at kMaxRecords + 1, which the message reports as
    // no free number.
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
    // The configuration with zero rows is written before any row arrives, so the pair opens from
    // the start. On failure, the returned null destroys w, and its destructor closes the data
    // file.
    if (!w->write_out(false)) {
        if (error) *error = w->error_;
        return nullptr;
    }
    // The thread holds a raw pointer; the destructor runs close, which joins the thread first.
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
    // The first row sets t0_, the zero of every microsecond stamp and of the span. It is set under
    // the lock because write_out reads it.
    if (rows_ == 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        t0_ = t;
    }
    ++rows_;
    // Example: with t0_ at 10.0 s, a row at 10.0004 s gets stamp 400.
    auto micros = static_cast<std::uint32_t>(std::llround((t - t0_) * 1e6));
    const int digital[4] = {c.trip[0], c.trip[1], c.trip[2], c.reclose};
    double codes[6];
    for (int k = 0; k < 6; ++k) {
        int x = static_cast<int>(words[static_cast<std::size_t>(k)]) - 32768;
        // Example: word 0 gives -32768, which the binary form stores as -32767; the ASCII form
        // keeps -32768.
        if (cfg_.type != comtrade::data_type::ascii && x < -32767) x = -32767;
        codes[k] = x;
    }
    row_.clear();
    comtrade::append_row(cfg_, rows_, micros, codes, digital, row_);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.append(row_);
        pending_rows_ = rows_;
        pending_t_last_ = t;
    }
    // Only whole multiples of kCheckpointRows wake the writer; rows after the last multiple wait
    // for close.
    if (rows_ % kCheckpointRows == 0) wake_.notify_one();
}

void ComtradeWriter::writer_loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Woken at every whole second of rows the data file does not hold yet.
        wake_.wait(lock, [this] { return stop_ || pending_rows_ / kCheckpointRows > written_rows_ / kCheckpointRows; });
        if (stop_) return;
        // The lock is released during the file work, so add can keep appending meanwhile.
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
        // The swap leaves the fresh, already reserved buffer as pending_, so add appends into
        // capacity that is already allocated.
        rows.swap(pending_);
        count = pending_rows_;
        span = pending_t_last_ - t0_;
    }
    // errno is cleared so that a short write that sets no errno is reported as EIO.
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
    // A record that is already closed only reports whether a failure was seen, so a second close,
    // such as the destructor's, writes nothing.
    if (!dat_) return error_.empty();
    if (writer_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // stop_ is set under the lock, so the wait predicate cannot miss it between its check
            // and its sleep.
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    // This last write takes the rows added since the last checkpoint and syncs the data file
    // before the final configuration is written. Its failure reaches error_ through fail.
    write_out(true);
    if (std::fclose(dat_) != 0) fail(path_ + ".dat: " + std::strerror(errno));
    dat_ = nullptr;
    return error_.empty();
}

std::string ComtradeWriter::cfg_text(std::uint32_t rows, double span) const
{
    comtrade::config c = cfg_;
    c.samples = rows;
    // The rate the rows span; with fewer than two rows there is none, and
    // the stamps time them.
    if (rows >= 2 && span > 0.0) c.rates.push_back({(rows - 1) / span, rows});
    // Example: 2500 rows spanning 0.9996 s give a rate of 2499 / 0.9996 = 2500 per second for 2500
    // samples.
    return comtrade::format_cfg(c);
}

} // namespace sim
