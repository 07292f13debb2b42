// The four programs' entry rules, run as real processes in a scratch
// directory with a stand-in menu shell that leaves a marker file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_fixture.h"

namespace fs = std::filesystem;

namespace {

struct EntryCase {
    const char* program;
    const char* args;
    bool screen_shown;  // the manual form read/created "kr_mode.in"
    bool shell;
};

class ProgramEntry : public ProgramTest {
protected:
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
    bool kr_file() const { return fs::exists(dir_ / "kr_mode.in"); }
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

// A whole session through the menu shell with one script: the shell starts
// wholetest x 1 in its place, which starts the shell again when its screen
// closes; each goes on at the first line the previous one did not read. When
// the script runs out the chain ends as a single program does.
TEST_F(ProgramEntry, OneScriptDrivesTheMenuShellAndTheProgramItStarts) {
    // The real menu shell; it starts the programs from its own directory.
    fs::remove(dir_ / "_pvk.exe");
    fs::create_symlink(fs::path(FAULTLINE_BINARY_DIR) / "run" / "_pvk.exe", dir_ / "_pvk.exe");
    const std::string shell = "'" + (dir_ / "_pvk.exe").string() + "'";
    struct Case {
        const char* script;
        int status;
        const char* err;  // expected on stderr, or null
    } cases[] = {
        // Menu: Enter on XR; XR screen: Esc; menu again: Esc ends the session.
        {"key Enter\nkey Esc\nkey Esc\n", 0, nullptr},
        // The script ends while the menu waits again: the end of an input script.
        {"key Enter\nkey Esc\n", 3, "input script ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ofstream(dir_ / "script") << c.script;
        fs::remove(dir_ / "kr_mode.in");
        const std::string cmd = "cd '" + dir_.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY FAULTLINE_DISPLAY=headless "
                                "FAULTLINE_SCRIPT=script timeout 60 " + shell + " >out.txt 2>err.txt";
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << read("err.txt");
        EXPECT_TRUE(kr_file()) << "the XR form of wholetest was shown";
        if (c.err) {
            EXPECT_NE(read("err.txt").find(c.err), std::string::npos) << read("err.txt");
        }
    }
}

TEST_F(ProgramEntry, SdlWithoutDisplayIsRefused) {
    EXPECT_EQ(run("wholetest", "x", "FAULTLINE_DISPLAY=sdl"), 2);
    EXPECT_FALSE(read("err.txt").empty());
}

} // namespace
