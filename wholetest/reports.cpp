/*
 * Builds the pieces that manual and automatic result files share: the two header lines, date lines
 * read once from the DOS clock, and the scratch run report. A scratch_report copies every added
 * piece into memory and, while its file is open, writes and flushes it at once. Its calls run
 * open, add as often as needed, close, then remove. Only the first failure is kept in error_.
 */
#include "wholetest/reports.h"

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/gb2312.h"

namespace reports {

std::string result_header(result_kind kind) { return format("%s\n%d\n", "4", static_cast<int>(kind)); }

test_time read_test_time() {
    dosdate_t d{};
    dostime_t t{};
    getdate_dos(&d);
    gettime_dos(&t);
    return {static_cast<int>(d.year), d.month, d.day, t.hour, t.minute, t.second, t.hsecond};
}

std::string manual_date_line(const test_time& t) {
    return format(GB("%4d年%2d月%2d日 %2d:%02d:%02d.%02d\n\n"), t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.hundredths);
}

std::string auto_date_line(const test_time& t) {
    return format("%4d.%2d.%2d,%2d:%02d:%02d.%02d\n\n", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  t.hundredths);
}

// ---- scratch_report ------------------------------------------------------

scratch_report::~scratch_report() {
    if (f_) std::fclose(f_);
}

void scratch_report::fail(const char* what) {
    // Later failures leave the first message in place, so a close error cannot hide the write
    // error that caused it.
    if (error_.empty()) error_ = std::string(kName) + ": " + what;
}

bool scratch_report::open() {
    if (f_) std::fclose(f_);
    text_.clear();
    error_.clear();
    f_ = platform::dos_fopen(kName, "w");
    // created_ marks the file as this report's own, so remove() deletes only a file that open()
    // made.
    created_ = f_ != nullptr;
    if (!f_) fail(std::strerror(errno));
    return f_ != nullptr;
}

void scratch_report::add(const std::string& text) {
    text_ += text;
    if (!f_) return;
    // errno is cleared first so that a failing write that sets no errno is reported as EIO, not as
    // an older code.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size() || std::fflush(f_) != 0)
        fail(std::strerror(errno != 0 ? errno : EIO));
}

bool scratch_report::close() {
    if (!f_) {
        fail("not created");
        return false;
    }
    errno = 0;
    const bool bad = std::ferror(f_) != 0;
    if (std::fclose(f_) != 0 || bad) fail(std::strerror(errno != 0 ? errno : EIO));
    f_ = nullptr;
    return !failed();
}

bool scratch_report::remove() {
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!created_) return true;
    created_ = false;
    // A file that is already gone counts as deleted.
    return std::remove(kName) == 0 || errno == ENOENT;
}

} // namespace reports
