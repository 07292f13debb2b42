// What the reports and result files of wholetest (manual and automatic)
// have in common: the two lines every result file starts with, the date
// and time of the test, printf-style text building, and the scratch run
// report "~temp.tmp".
#pragma once
#include <cstdio>
#include <string>

#include "platform/text_format.h"

namespace reports {

// What the reports show for a contact that did not operate.
inline constexpr const char* not_operated = "未动作";

// The kind line of a result file (its second line, after "4").
enum class result_kind { manual_xr = 0, manual_zf = 1, automatic = 2 };

// "4\n" and the kind line: the two lines that tell a reader of a result
// file what follows.
std::string result_header(result_kind kind);

// Date and time of the DOS clock, read once when a test is started.
struct test_time {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};
test_time read_test_time();

// The date line of the manual run report ("%4d年%2d月%2d日 %2d:%02d:%02d.%02d",
// then an empty line), GB2312.
std::string manual_date_line(const test_time& t);
// The date line of the automatic test report ("%4d.%2d.%2d,%2d:%02d:%02d.%02d",
// then an empty line).
std::string auto_date_line(const test_time& t);

// printf into a new string; append() adds to the end of out.
using platform::append;
using platform::format;

// The scratch run report "~temp.tmp" in the current directory: created
// (truncated) in DOS text mode when a test starts, written as the test goes
// (each piece reaches the file at once, so a program stopped mid-run leaves
// what was written), closed when the result has been shown and deleted at
// the end. It is a scratch file: the user keeps nothing of it, so it is
// written in place rather than through a temporary file. Everything added
// is also kept in memory (text()), for a caller that keeps the report under
// a name of the user's: that copy is written whole (platform/whole_file.h).
class scratch_report {
public:
    static constexpr const char* kName = "~temp.tmp";

    scratch_report() = default;
    ~scratch_report();
    scratch_report(const scratch_report&) = delete;
    scratch_report& operator=(const scratch_report&) = delete;

    // Creates or truncates the file. False when it cannot be created; the
    // report is then only kept in memory and error() says why.
    bool open();
    bool is_open() const { return f_ != nullptr; }
    // Adds text (written and flushed when the file is open).
    void add(const std::string& text);
    // Closes the file. False when any piece failed to reach it (full disk,
    // lost device) or it was never created; error() names the cause.
    bool close();
    // Deletes the file this report created (closing it first); whatever
    // stood in its place when it could not be created is left alone. False
    // when it could not be deleted; a file already gone is no failure.
    bool remove();

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }

private:
    void fail(const char* what);
    std::FILE* f_ = nullptr;
    bool created_ = false;
    std::string text_;
    std::string error_;
};

} // namespace reports
