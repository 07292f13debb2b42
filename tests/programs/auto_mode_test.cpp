// wholetest's 'a' mode as a process: the automatic zone test headless
// against the simulated relay on LPT1 and COM1, driven by an input script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class AutoMode : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name carries the process id and the test name, so concurrent runs and the
        // two tests never share files. Any leftover from an earlier run is removed first.
        dir_ = fs::temp_directory_path() / ("faultline-auto-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path run = fs::path(FAULTLINE_BINARY_DIR) / "run";
        // Only the files the build produced are copied. A missing one is skipped rather than
        // failing setup.
        for (const char* f : {"hzk16", "help.ini", "autozhz.hlp", "test.dbf"})
            if (fs::exists(run / f)) fs::copy_file(run / f, dir_ / f);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The script file is rewritten on each call. The display variables are unset so that only the
    // headless display can be chosen. Status -1 stands for a process that did not exit normally.
    int run(const std::string& script, const std::string& env = "") {
        std::ofstream(dir_ / "script") << script;
        const std::string cmd = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                "FAULTLINE_DISPLAY=headless FAULTLINE_SCRIPT=script " + env + " '" +
                                FAULTLINE_BINARY_DIR + "/run/wholetest' a >out.txt 2>err.txt";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string read(const char* name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so assertions that print it still
        // work.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    fs::path dir_;
};

TEST_F(AutoMode, WholeTestWritesTheReportAndTheTable) {
    // Start after the serial read, the test, keep the report, return.
    ASSERT_EQ(run("wait 1\nkey Enter\nwait 300\nkey Tab\nkey Enter\nkey ShiftTab\nkey Enter\n"), 0) << read("err.txt");
    const std::string report = read("test.rpt");
    // rfind with position 0 only matches at the start, so this checks that the report begins with
    // these two lines.
    EXPECT_EQ(report.rfind("4\r\n2\r\n", 0), 0u) << report;
    std::size_t rows = 0;
    // The ++at after each match makes the next search start past it, so each row is counted once.
    for (std::size_t at = 0; (at = report.find("\r\n\xa9\xa7", at)) != std::string::npos; ++at) ++rows;  // "┃"
    EXPECT_EQ(rows, 28u);  // the table head and 27 runs
    const std::string table = read("test.dbf");
    // A 193-byte header, 27 records of 30 bytes, and one trailing end-of-file byte.
    ASSERT_EQ(table.size(), 193u + 27 * 30 + 1);
    EXPECT_EQ(table.back(), 0x1A);
    EXPECT_EQ(read("zhz_auto.dat").size(), 178u);
}

TEST_F(AutoMode, RelayThatSendsBadSettingsAndEscEndTheModeWithoutAForm) {
    std::ofstream(dir_ / "relay.ini") << "COM=badsum\n";
    EXPECT_EQ(run("wait 1\nkey Esc\n"), 0) << read("err.txt");
    // Ending through Esc must not leave the result file behind.
    EXPECT_FALSE(fs::exists(dir_ / "zhz_auto.dat"));
}

} // namespace
