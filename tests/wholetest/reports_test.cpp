// The pieces every result file and report of wholetest shares.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gb2312.h"
#include "scratch.h"
#include "wholetest/reports.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so that CR LF pairs come back exactly as they were written;
// a file that cannot be opened gives an empty string.
std::string read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The header is two lines: "4", then the kind of test as 0 for manual_xr, 1 for manual_zf and 2
// for automatic.
TEST(ResultHeader, FourThenTheKindOfTest) {
    EXPECT_EQ(reports::result_header(reports::result_kind::manual_xr), "4\n0\n");
    EXPECT_EQ(reports::result_header(reports::result_kind::manual_zf), "4\n1\n");
    EXPECT_EQ(reports::result_header(reports::result_kind::automatic), "4\n2\n");
}

// Traced from t{2024, 3, 7, 9, 5, 4, 3}: month, day and hour are space-padded to two columns,
// while minutes, seconds and hundredths are zero-padded. The manual line is GB2312, so it is
// converted to UTF-8 before comparing, and both lines end with a blank line.
TEST(DateLines, FieldWidthsOfBothReports) {
    const reports::test_time t{2024, 3, 7, 9, 5, 4, 3};
    EXPECT_EQ(platform::gb2312_to_utf8(reports::manual_date_line(t)), "2024年 3月 7日  9:05:04.03\n\n");
    EXPECT_EQ(reports::auto_date_line(t), "2024. 3. 7, 9:05:04.03\n\n");
}

// A 1000-character argument shows that neither append nor format cuts at a fixed buffer size;
// append also keeps what the string already held.
TEST(ReportFormat, LongTextsAreNotCut) {
    const std::string big(1000, 'x');
    std::string out = "a";
    reports::append(out, "%s|%d", big.c_str(), 7);
    EXPECT_EQ(out, "a" + big + "|7");
    EXPECT_EQ(reports::format("%f", 0.0008), "0.000800");
}

// Each add reaches the disk at once with LF turned into CR LF, while text() keeps the LF form.
TEST(ScratchReport, WrittenAsItGoesInDosTextAndDeletedAtTheEnd) {
    ScratchCwd cwd("scratch-report");
    reports::scratch_report r;
    ASSERT_TRUE(r.open());
    r.add("one\n");
    // Already on disk before the close: a program stopped mid-run leaves it.
    EXPECT_EQ(read_bytes(reports::scratch_report::kName), "one\r\n");
    r.add("two");
    EXPECT_TRUE(r.close());
    EXPECT_EQ(read_bytes(reports::scratch_report::kName), "one\r\ntwo");
    EXPECT_EQ(r.text(), "one\ntwo");
    EXPECT_TRUE(r.remove());
    EXPECT_FALSE(fs::exists(reports::scratch_report::kName));
    EXPECT_TRUE(r.remove());  // already gone: no failure
}

// A longer leftover file must not leave its tail behind the new text.
TEST(ScratchReport, ReopeningTruncates) {
    ScratchCwd cwd("scratch-reopen");
    std::ofstream(reports::scratch_report::kName) << "an old report that is much longer";
    reports::scratch_report r;
    ASSERT_TRUE(r.open());
    r.add("new");
    ASSERT_TRUE(r.close());
    EXPECT_EQ(read_bytes(reports::scratch_report::kName), "new");
}

// As root the test puts a directory in the file's place; otherwise it makes the working directory
// read-only. The text is still kept in memory, close reports the failure, and the directory is
// made writable again before the test ends.
TEST(ScratchReport, UncreatableFileIsReportedAndTheTextStillKept) {
    ScratchCwd cwd("scratch-readonly");
    if (::geteuid() == 0) {
        // root ignores directory permissions: a directory in the file's
        // place cannot be opened for writing by anyone.
        fs::create_directory(reports::scratch_report::kName);
    } else {
        ::chmod(".", 0500);
    }
    reports::scratch_report r;
    EXPECT_FALSE(r.open());
    EXPECT_TRUE(r.failed());
    EXPECT_NE(r.error().find("~temp.tmp"), std::string::npos) << r.error();
    r.add("kept");
    EXPECT_EQ(r.text(), "kept");
    EXPECT_FALSE(r.close());
    // What stood in the report's place is not the report's to delete.
    EXPECT_TRUE(r.remove());
    if (::geteuid() == 0) {
        EXPECT_TRUE(fs::is_directory(reports::scratch_report::kName));
    }
    ::chmod(".", 0700);
}

// /dev/full opens but fails every write with "no space", so add must mark the report failed and
// close must not report success.
TEST(ScratchReport, FullDiskIsNotTakenForSuccess) {
    ScratchCwd cwd("scratch-full");
    fs::create_symlink("/dev/full", reports::scratch_report::kName);
    reports::scratch_report r;
    ASSERT_TRUE(r.open());
    r.add("this cannot be written\n");
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.close());
    EXPECT_NE(r.error().find("space"), std::string::npos) << r.error();
}

} // namespace
