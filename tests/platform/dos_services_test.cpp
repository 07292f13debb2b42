/*
 * Checks the DOS-style services. dos_fopen text files turn "\n" into "\r\n" on write and "\r\n"
 * back into "\n" on read, and stop reading at a Ctrl-Z byte; binary mode passes bytes through
 * unchanged. raw_bytes and write_raw use plain streams to see or plant the on-disk bytes, and
 * read_text reads them back through dos_fopen. The safe-stop hooks run last-registered first and
 * only once, on fatal_exit, std::exit, a termination signal, or before exec_overlay. The remaining
 * tests cover the host date and time and the nosound counter.
 */
#include <gtest/gtest.h>

#include "scratch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/safe_stop.h"

namespace {

std::string temp_path(const char* name) { return scratch_path(name); }

// Reads the bytes with no translation, so the test sees exactly what dos_fopen put on disk.
std::string raw_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_raw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// On a failed open the EXPECT records the failure and an empty string comes back, so the caller's
// comparison fails instead of dereferencing null.
std::string read_text(const std::string& path) {
    std::FILE* f = platform::dos_fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    std::string out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

TEST(DosTextFile, WritesLineEndsAsCrLf) {
    const std::string path = temp_path("crlf_write.txt");
    std::FILE* f = platform::dos_fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "kr_in=%d\n", 1);
    std::fputs("a\nb", f);
    std::fclose(f);
    // "a\nb" has no trailing newline, so the final b is written with no CR LF after it.
    EXPECT_EQ(raw_bytes(path), "kr_in=1\r\na\r\nb");
}

TEST(DosTextFile, FlushReachesTheFileAndReportsAFullDisk) {
    const std::string path = temp_path("crlf_flush.txt");
    std::FILE* f = platform::dos_fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("a\n", f);
    ASSERT_EQ(std::fflush(f), 0);
    // The flush alone has to push the translated bytes to disk, because the file is still open at
    // this point.
    EXPECT_EQ(raw_bytes(path), "a\r\n");  // before the close
    std::fclose(f);

    // On Linux every write to /dev/full fails with a full-disk error, so the flush must report
    // failure and set the stream's error flag.
    std::FILE* full = platform::dos_fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::fputs("lost\n", full);
    EXPECT_NE(std::fflush(full), 0);
    EXPECT_NE(std::ferror(full), 0);
    std::fclose(full);
}

TEST(DosTextFile, AppendCreatesAndExtends) {
    const std::string path = temp_path("crlf_append.txt");
    // Removed first, so the first "a" open has to create the file and the second one appends to
    // it.
    std::remove(path.c_str());
    for (int i = 0; i < 2; ++i) {
        std::FILE* f = platform::dos_fopen(path.c_str(), "a");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "Freq_DATA=%u\n", 477u);
        std::fclose(f);
    }
    EXPECT_EQ(raw_bytes(path), "Freq_DATA=477\r\nFreq_DATA=477\r\n");
}

TEST(DosTextFile, ReadsCrLfAsNewlineWithScanfAndFgets) {
    const std::string path = temp_path("crlf_read.txt");
    write_raw(path, "kr_in=0\r\nsecond line\r\n");
    std::FILE* f = platform::dos_fopen(path.c_str(), "rt");
    ASSERT_NE(f, nullptr);
    int v = -1;
    ASSERT_EQ(std::fscanf(f, "kr_in=%d\n", &v), 1);
    EXPECT_EQ(v, 0);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "second line\n");
    std::fclose(f);
}

TEST(DosTextFile, ReadTranslationCases) {
    // Only a CR directly followed by LF collapses to a newline. A lone CR, a CR at end of file and
    // a bare LF are kept as they are. Reading stops at 0x1A. "\r\r\n" keeps its first CR and turns
    // the CR LF pair into a newline.
    const struct { const char* raw; const char* text; } cases[] = {
        {"a\r\nb", "a\nb"},
        {"lone\rcr", "lone\rcr"},
        {"ends in cr\r", "ends in cr\r"},
        {"unix\nline", "unix\nline"},
        {"text\r\n\x1A" "after ctrl-z", "text\n"},
        {"\r\r\n", "\r\n"},
    };
    const std::string path = temp_path("crlf_cases.txt");
    for (const auto& c : cases) {
        write_raw(path, c.raw);
        EXPECT_EQ(read_text(path), c.text) << "raw: " << c.raw;
    }
}

TEST(DosTextFile, LongFileRoundTripsAcrossBufferBoundaries) {
    const std::string path = temp_path("crlf_long.txt");
    std::string text;
    // Every seventh line already ends in "\r\n", which the write stores as "\r\r\n" and the read
    // turns back into "\r\n". About 24,000 bytes are enough to cross buffer ends, where a CR at
    // the end of one buffer must still pair with the LF at the start of the next.
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\r\n" : "\n");
    std::FILE* f = platform::dos_fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    EXPECT_EQ(read_text(path), text);
}

TEST(DosTextFile, BinaryModeIsPlain) {
    const std::string path = temp_path("binary.dat");
    std::FILE* f = platform::dos_fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a\nb\r\n\x1A" "c", f);
    std::fclose(f);
    EXPECT_EQ(raw_bytes(path), "a\nb\r\n\x1A" "c");
}

TEST(DosTextFile, MissingFileOpensAsNull) {
    // The parent directory does not exist, so the open fails and returns null instead of creating
    // the file.
    EXPECT_EQ(platform::dos_fopen(temp_path("no/such/file").c_str(), "r"), nullptr);
}

// Hooks append here so tests can check the order in which they ran.
std::vector<int> g_hook_order;
void hook_one() { g_hook_order.push_back(1); }
void hook_two() { g_hook_order.push_back(2); }
void hook_prints() { std::fprintf(stderr, "link stopped\n"); }

TEST(SafeStop, HooksRunLastFirstAndOnlyOnce) {
    g_hook_order.clear();
    platform::add_safe_stop_hook(hook_one);
    platform::add_safe_stop_hook(hook_two);
    platform::run_safe_stop_hooks();
    platform::run_safe_stop_hooks();
    // The second run adds nothing, and hook_two, registered last, runs first.
    EXPECT_EQ(g_hook_order, (std::vector<int>{2, 1}));
}

TEST(SafeStop, FatalExitRunsTheHooks) {
    // EXPECT_EXIT runs the block in a child process. The hook's stderr line proves it ran before
    // the exit with status 4.
    EXPECT_EXIT(
        {
            platform::add_safe_stop_hook(hook_prints);
            platform::fatal_exit(4);
        },
        ::testing::ExitedWithCode(4), "link stopped");
}

TEST(SafeStop, NormalExitRunsTheHooks) {
    // The handlers have to be installed before std::exit will run the hooks.
    EXPECT_EXIT(
        {
            platform::install_safe_stop_handlers();
            platform::add_safe_stop_hook(hook_prints);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "link stopped");
}

// SIGHUP (terminal gone) and SIGQUIT end the program like SIGINT and
// SIGTERM: output stopped first, then status 128 + the signal.
TEST(SafeStop, TerminationSignalStopsAtTheNextIdleWithTheSignalStatus) {
    // The raise only marks the signal; the stop happens at the next idle call, so the loop keeps
    // calling idle until the process ends. On Linux, SIGTERM (15) gives status 143.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        EXPECT_EXIT(
            {
                platform::MachineScope scope;
                platform::install_safe_stop_handlers();
                platform::add_safe_stop_hook(hook_prints);
                std::raise(sig);
                for (;;) idle(platform::IdleReason::Busy);
            },
            ::testing::ExitedWithCode(128 + sig), "link stopped")
            << "signal " << sig;
    }
}

// A missing file makes the exec fail with ENOENT and return -1. The hooks have already run by
// then, since they run before the attempt.
TEST(ExecOverlay, FailureReturnsMinusOneWithErrnoAfterTheHooks) {
    g_hook_order.clear();
    platform::add_safe_stop_hook(hook_one);
    errno = 0;
    EXPECT_EQ(platform::exec_overlay(temp_path("missing_pvk.exe").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(g_hook_order, std::vector<int>{1});
}

TEST(ExecOverlay, ReplacesTheProgramWithNoArgumentsButItsName) {
    const std::string path = temp_path("fake_shell.sh");
    // The script prints its own name and argument count and exits 7. Exit status 7 in the child
    // shows the process was replaced, and "0 arguments" shows only the name was passed.
    write_raw(path, "#!/bin/sh\necho \"started $0 with $# arguments\" >&2\nexit 7\n");
    chmod(path.c_str(), 0755);
    EXPECT_EXIT(platform::exec_overlay(path.c_str()), ::testing::ExitedWithCode(7),
                "started .*fake_shell.sh with 0 arguments");
}

TEST(DosClock, DateAndTimeComeFromTheHost) {
    dosdate_t d{};
    dostime_t t{};
    getdate_dos(&d);
    gettime_dos(&t);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(d.year, static_cast<unsigned>(tm.tm_year + 1900));
    EXPECT_EQ(d.month, tm.tm_mon + 1);
    // hsecond counts hundredths of a second, so it stays in the range 0 to 99.
    EXPECT_LE(t.hsecond, 99);
    EXPECT_LE(t.hour, 23);
}

TEST(DosSpeaker, NosoundIsRecorded) {
    // The count is compared with its earlier value, so calls made elsewhere in the process do not
    // matter.
    const unsigned long before = platform::nosound_count();
    nosound();
    EXPECT_EQ(platform::nosound_count(), before + 1);
}

} // namespace
