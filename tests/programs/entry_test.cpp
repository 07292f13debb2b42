// The four programs' entry rules, run as real processes in a scratch
// directory with a stand-in menu shell that leaves a marker file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct EntryCase {
    const char* program;
    const char* args;
    bool screen_shown;  // the manual form read/created "kr_mode.in"
    bool shell;
};

class ProgramEntry : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("faultline-entry-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream shell(dir_ / "_pvk.exe");
        shell << "#!/bin/sh\necho started > shell_ran\n";
        shell.close();
        fs::permissions(dir_ / "_pvk.exe", fs::perms::owner_all);
        std::ofstream(dir_ / "script") << "key Esc\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs program with args in the scratch directory; returns the exit status.
    int run(const std::string& program, const std::string& args, const std::string& extra_env = "") {
        std::string exe = std::string(FAULTLINE_BINARY_DIR) + "/run/" + program;
        std::string cmd = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY FAULTLINE_DISPLAY=headless "
                          "FAULTLINE_SCRIPT=script " + extra_env + " '" + exe + "' " + args +
                          " >out.txt 2>err.txt";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    template <size_t N>
    void check(const EntryCase (&cases)[N]) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.program) + " " + c.args);
            fs::remove(dir_ / "shell_ran");
            fs::remove(dir_ / "kr_mode.in");
            EXPECT_EQ(run(c.program, c.args), 0) << read("err.txt");
            EXPECT_EQ(kr_file(), c.screen_shown);
            EXPECT_EQ(shell_ran(), c.shell);
        }
    }
    bool shell_ran() const { return fs::exists(dir_ / "shell_ran"); }
    bool kr_file() const { return fs::exists(dir_ / "kr_mode.in"); }
    std::string read(const char* name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    fs::path dir_;
};

TEST_F(ProgramEntry, ArgumentRulesDecideScreenAndShell) {
    const EntryCase cases[] = {
        {"wholetest", "", false, false},
        {"wholetest", "x", true, false},
        {"wholetest", "x 1", true, true},
        {"wholetest", "xyz 1", true, true},
        {"wholetest", "z 1 2", true, true},
        {"wholetest", "q 1", false, true},
        {"advsim", "", false, false},
        {"advsim", "x", true, false},
        {"advsim", "z 1", true, true},
        {"advsim", "a 1", false, true},
    };
    check(cases);
}

TEST_F(ProgramEntry, ReplayAndSlipTestReadTheModeFileAtStart) {
    const EntryCase cases[] = {
        {"replay", "", true, false},
        {"replay", "1", true, true},
        {"sliptest", "", true, true},
    };
    check(cases);
}

TEST_F(ProgramEntry, MissingModeFileIsCreatedWithCrLf) {
    ASSERT_EQ(run("wholetest", "x"), 0) << read("err.txt");
    EXPECT_EQ(read("kr_mode.in"), "kr_in=1\r\n");
}

TEST_F(ProgramEntry, MissingMenuShellIsReportedAsExecError) {
    fs::remove(dir_ / "_pvk.exe");
    EXPECT_EQ(run("wholetest", "q 1"), 0);
    EXPECT_NE(read("err.txt").find("exec error"), std::string::npos) << read("err.txt");
}

TEST_F(ProgramEntry, UnknownConfigurationValueExitsWithStatus2) {
    EXPECT_EQ(run("wholetest", "x", "FAULTLINE_LPT=lpt9"), 2);
    EXPECT_NE(read("err.txt").find("FAULTLINE_LPT"), std::string::npos) << read("err.txt");
    EXPECT_FALSE(kr_file());
}

TEST_F(ProgramEntry, MalformedScriptLineIsNamedByNumber) {
    std::ofstream(dir_ / "script") << "# fine\nkey Esc\njump 3\n";
    EXPECT_EQ(run("wholetest", "x"), 2);
    EXPECT_NE(read("err.txt").find('3'), std::string::npos) << read("err.txt");
}

TEST_F(ProgramEntry, ExhaustedScriptEndsTheProgramInsteadOfHanging) {
    std::ofstream(dir_ / "script") << "# nothing\n";
    EXPECT_NE(run("wholetest", "x"), 0);
    EXPECT_FALSE(read("err.txt").empty());
}

TEST_F(ProgramEntry, SdlWithoutDisplayIsRefused) {
    EXPECT_EQ(run("wholetest", "x", "FAULTLINE_DISPLAY=sdl"), 2);
    EXPECT_FALSE(read("err.txt").empty());
}

} // namespace
