#include <gtest/gtest.h>

#include "scratch.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/whole_file.h"

namespace {

std::string raw_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int files_in(const std::filesystem::path& dir) {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(WholeFile, TextIsWrittenWithCrLfAndReplacesTheTargetOnlyAtCommit) {
    ScratchCwd cwd("whole-commit");
    std::ofstream("report.txt") << "old";
    {
        platform::WholeFile f("report.txt");
        ASSERT_TRUE(f);
        std::fputs("line 1\nline 2\n", f.get());
        EXPECT_EQ(raw_bytes("report.txt"), "old") << "the target changes only at commit";
        ASSERT_TRUE(f.commit()) << f.error();
    }
    EXPECT_EQ(raw_bytes("report.txt"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(files_in(cwd.path()), 1) << "no temporary file is left behind";
}

TEST(WholeFile, UncommittedWriteLeavesThePreviousFileAndNoTemporary) {
    ScratchCwd cwd("whole-drop");
    std::ofstream("prev.dat", std::ios::binary) << "previous";
    {
        platform::WholeFile f("prev.dat", "wb");
        ASSERT_TRUE(f);
        std::fputs("half", f.get());
    } // e.g. the program was stopped before the write was complete
    EXPECT_EQ(raw_bytes("prev.dat"), "previous");
    EXPECT_EQ(files_in(cwd.path()), 1);
}

// A directory that takes no new file: read-only by its permissions (which
// root ignores), or one that has been removed (which stops root as well).
TEST(WholeFile, DirectoryThatTakesNoFileIsReportedAndNothingIsWritten) {
    ScratchCwd cwd("whole-ro");
    std::filesystem::create_directory("ro");
    std::filesystem::create_directory("gone");
    ::chmod("ro", 0555);
    std::filesystem::remove("gone");
    for (const char* dir : {"ro", "gone"}) {
        if (std::string(dir) == "ro" && ::geteuid() == 0) continue;
        EXPECT_FALSE(platform::directory_writable(dir)) << dir;
        std::string err;
        const std::string target = std::string(dir) + "/m.dat";
        EXPECT_FALSE(platform::write_whole_text(target, "x\n", &err)) << dir;
        EXPECT_NE(err.find(target), std::string::npos) << err;
        platform::WholeFile f(target);
        EXPECT_FALSE(f) << dir;
        EXPECT_FALSE(f.commit()) << dir;
    }
    ::chmod("ro", 0755);
}

// Writes past a 4 KiB file-size limit, in small buffered writes or in one
// block that bypasses the stream's buffer; exit 7 when the commit fails and
// its error names the cause, 8 when it fails without it.
[[noreturn]] void write_past_file_size_limit(bool one_block) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string error;
    bool ok;
    if (one_block) {
        const std::string block(60512, 'x');
        ok = platform::write_whole_file("m.dat", block.data(), block.size(), &error);
    } else {
        platform::WholeFile f("m.dat");
        for (int i = 0; i < 2000; ++i) std::fputs("1.000000e+00 2.000000e+00\n", f.get());
        ok = f.commit();
        error = f.error();
    }
    if (ok) std::exit(0);
    std::exit(error.find(std::strerror(EFBIG)) != std::string::npos ? 7 : 8);
}

// A full disk, made with a file-size limit in a child process: the write
// fails, commit() says so with the cause (also when the failing write was
// long over by then), and the old file stays whole.
TEST(WholeFile, FullDiskFailsTheCommitAndKeepsTheOldFile) {
    for (const bool one_block : {false, true}) {
        SCOPED_TRACE(one_block ? "one block" : "buffered writes");
        ScratchCwd cwd("whole-full");
        std::ofstream("m.dat", std::ios::binary) << "previous run";
        EXPECT_EXIT(write_past_file_size_limit(one_block), ::testing::ExitedWithCode(7), "");
        EXPECT_EQ(raw_bytes("m.dat"), "previous run");
        EXPECT_EQ(files_in(cwd.path()), 1);
    }
}

TEST(WholeFile, DirectoryAsTargetFailsAtCommit) {
    ScratchCwd cwd("whole-dir");
    std::filesystem::create_directory("taken");
    std::string err;
    EXPECT_FALSE(platform::write_whole_file("taken", "x", 1, &err));
    EXPECT_TRUE(std::filesystem::is_directory("taken"));
    EXPECT_EQ(files_in(cwd.path()), 1);
}

// A writer killed before its commit leaves its temporary file; the next
// write of the same target removes it, but not one a live writer still has.
TEST(WholeFile, TemporariesOfKilledWritersAreRemovedByTheNextWrite) {
    ScratchCwd cwd("whole-stale");
    const std::string dead = "m.dat.tmp2147480000-0";  // beyond any pid in use
    const std::string live = "m.dat.tmp" + std::to_string(::getppid()) + "-0";
    const std::string other = "zzt.dat.tmp2147480000-0";
    for (const auto& name : {dead, live, other}) std::ofstream(name) << "half";
    ASSERT_TRUE(platform::write_whole_text("m.dat", "new\n"));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live)) << "its writer may still commit it";
    EXPECT_TRUE(std::filesystem::exists(other)) << "another target's temporary";
}

TEST(BoundedRead, OnlyRegularFilesWithinTheBoundAreRead) {
    ScratchCwd cwd("bounded");
    std::ofstream("ok.ini") << "TCH=0.8\n";
    std::ofstream("big.ini") << std::string(5000, 'x');
    std::filesystem::create_directory("dir.ini");
    struct Case {
        const char* path;
        platform::ReadStatus want;
    } cases[] = {
        {"ok.ini", platform::ReadStatus::Ok},
        {"missing.ini", platform::ReadStatus::Missing},
        {"dir.ini", platform::ReadStatus::NotRegular},
        {"/dev/zero", platform::ReadStatus::NotRegular},
        {"big.ini", platform::ReadStatus::TooLarge},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(platform::read_bounded_file(c.path, 4096, out), c.want) << c.path;
        if (c.want != platform::ReadStatus::Ok) {
            EXPECT_TRUE(out.empty()) << c.path;
            EXPECT_NE(platform::read_status_text(c.want, c.path, 4096).find(c.path), std::string::npos);
        }
    }
    std::string out;
    platform::read_bounded_file("ok.ini", 4096, out);
    EXPECT_EQ(out, "TCH=0.8\n");
    EXPECT_EQ(platform::open_regular("/dev/zero", "r"), nullptr);
    EXPECT_EQ(platform::open_regular("dir.ini", "r"), nullptr);
    std::FILE* f = platform::open_regular("ok.ini", "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

} // namespace
