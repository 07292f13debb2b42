// faultline-run as a user runs it: its exit status and its files for a good
// run, a refused value, no test set, a directory that cannot take the
// waveform files, and an output the host held off on the real-time clock.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch.h"

namespace {

namespace fs = std::filesystem;

const std::string kK1 = "mode=xr fsort=3 fphas=2 ii1=5 x1=2 r1=1 x0=0.67 r0=0.67 prefault=0.1";

class FaultlineRun : public ::testing::Test {
protected:
    // Runs the tool in the scratch directory; `before` runs in the same shell
    // first. Returns the exit status.
    int run(const std::string& args, const std::string& env = "", const std::string& before = "")
    {
        return status("cd '" + dir_.path().string() + "' && " + before + tool(args, env));
    }
    // Runs the tool on the real-time clock and holds the whole process
    // (SIGSTOP) for `stall` seconds `at` seconds after its start, as a busy
    // host holds a program.
    int run_stalled(const std::string& args, double at, double stall)
    {
        const std::string hold = " & p=$!; sleep " + std::to_string(at) + "; kill -STOP $p; sleep " +
                                 std::to_string(stall) + "; kill -CONT $p; wait $p";
        return status("cd '" + dir_.path().string() + "' && { " + tool(args, "FAULTLINE_CLOCK=realtime") + hold + "; }");
    }
    // The tool's command line (env execs the tool: the shell's $! is its pid).
    std::string tool(const std::string& args, const std::string& env) const
    {
        const std::string exe = std::string(FAULTLINE_BINARY_DIR) + "/bin/faultline-run";
        const std::string out = (dir_.path() / "out.txt").string(), err = (dir_.path() / "err.txt").string();
        return " env -u DISPLAY -u WAYLAND_DISPLAY FAULTLINE_DISPLAY=headless FAULTLINE_CLOCK=virtual " + env + " '" +
               exe + "' " + args + " >'" + out + "' 2>'" + err + "'";
    }
    static int status(const std::string& cmd)
    {
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream f(dir_.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    bool exists(const std::string& name) const { return fs::exists(dir_.path() / name); }

    ScratchCwd dir_{"faultline-run"};
};

TEST_F(FaultlineRun, CompletedRunWritesItsFilesAndEndsWithZero)
{
    EXPECT_EQ(run(kK1), 0) << read("err.txt");
    EXPECT_TRUE(exists("m.dat"));
    EXPECT_EQ(read("zzt.dat").size(), read("out.txt").size() + 4) << "the same four lines, CR LF";
}

TEST_F(FaultlineRun, RefusedValuesEndWithTwoNamingTheKeyAndOutputNothing)
{
    struct Case { const char* args; const char* key; };
    const Case cases[] = {
        {"mode=xr fsort=0 fphas=1", "fsort"},
        {"mode=xr fsort=2.7 fphas=1", "fsort"},
        {"mode=xr fsort=2 fphas=9", "fphas"},
        {"mode=xr fsort=3 fphas=1 prefault=nan", "prefault"},
        {"mode=zf fsort=1 fphas=1 ii1=5 x1=2 r1=80 r0=1e10", "r0"},
        {"mode=xr fsort=3 fphas=1 bzh=1 detyp=4 detim=nan", "detim"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_NE(read("err.txt").find(c.key), std::string::npos) << c.args << ": " << read("err.txt");
        EXPECT_TRUE(read("out.txt").empty()) << c.args;
        EXPECT_FALSE(exists("m.dat")) << c.args;
    }
}

TEST_F(FaultlineRun, NoTestSetEndsNonZero)
{
    EXPECT_EQ(run(kK1, "FAULTLINE_LPT=none"), 3);
    EXPECT_NE(read("err.txt").find("no test set"), std::string::npos) << read("err.txt");
    EXPECT_FALSE(exists("m.dat"));
}

// A working directory that can take no file (here one that has been
// removed, which stops root as well) is found before any output.
TEST_F(FaultlineRun, UnwritableDirectoryIsFoundBeforeTheTest)
{
    const fs::path gone = dir_.path() / "gone";
    fs::create_directories(gone);
    EXPECT_EQ(run(kK1, "", "cd gone && rmdir ../gone &&"), 4);
    EXPECT_NE(read("err.txt").find("cannot be written"), std::string::npos) << read("err.txt");
    EXPECT_TRUE(read("out.txt").empty()) << "no test was run";
}

// A full disk (a file-size limit, with the signal ignored so that writes
// fail): the run's times are printed but the status says the files were
// not written, and the previous run's files stay whole.
TEST_F(FaultlineRun, FullDiskEndsNonZeroAndKeepsThePreviousFiles)
{
    ASSERT_EQ(run(kK1), 0) << read("err.txt");
    const std::string m = read("m.dat"), z = read("zzt.dat");
    EXPECT_EQ(run(kK1 + " gu0=90", "", "trap '' XFSZ; ulimit -f 8;"), 5);
    EXPECT_NE(read("err.txt").find("m.dat"), std::string::npos) << read("err.txt");
    EXPECT_FALSE(read("out.txt").empty()) << "the times of the run are still printed";
    EXPECT_EQ(read("m.dat"), m);
    EXPECT_EQ(read("zzt.dat"), z);
}

TEST_F(FaultlineRun, CaptureThatCannotBeWrittenEndsNonZero)
{
    EXPECT_EQ(run(kK1, "FAULTLINE_CAPTURE=gone/run"), 5);
    EXPECT_NE(read("err.txt").find("capture"), std::string::npos) << read("err.txt");
    EXPECT_EQ(run(kK1, "FAULTLINE_CAPTURE=run"), 0) << read("err.txt");
    EXPECT_EQ(run(kK1, "FAULTLINE_CAPTURE=run"), 0) << read("err.txt");
    EXPECT_TRUE(exists("run_001.cfg") && exists("run_002.cfg")) << "each run its own record";
}

// The real-time clock held off during the output (the whole process stopped
// by the host): after a short hold the ticks it held run at once, the times
// stay those of the virtual clock's run within the hold, and the status and
// a line on stderr say the run was disturbed; a hold beyond the clock's
// bound of one second stops the run as failed. The hold comes in the
// pre-fault output, which runs from 0.5 s to 2.5 s after the start.
TEST_F(FaultlineRun, HeldOffOutputIsReportedAsDisturbedOrStopped)
{
    const std::string args = kK1.substr(0, kK1.find(" prefault=")) + " prefault=2";
    ASSERT_EQ(run(args), 0) << read("err.txt");
    const std::string undisturbed = read("out.txt");
    double trip = 0, reclose = 0;
    ASSERT_EQ(std::sscanf(undisturbed.c_str(), "%*f %*f %*f %lf %lf", &trip, &reclose), 2) << undisturbed;
    ASSERT_GT(reclose, 0.5) << undisturbed;

    EXPECT_EQ(run_stalled(args, 1.2, 0.1), 6) << read("err.txt");
    EXPECT_NE(read("err.txt").find("disturbed run"), std::string::npos) << read("err.txt");
    double trip_rt = 0, reclose_rt = 0;
    ASSERT_EQ(std::sscanf(read("out.txt").c_str(), "%*f %*f %*f %lf %lf", &trip_rt, &reclose_rt), 2) << read("out.txt");
    EXPECT_NEAR(trip_rt, trip, 0.1) << read("out.txt");
    EXPECT_NEAR(reclose_rt, reclose, 0.1) << read("out.txt");

    EXPECT_EQ(run_stalled(args, 1.2, 1.6), 7) << read("err.txt");
    EXPECT_NE(read("err.txt").find("beyond the clock's bound"), std::string::npos) << read("err.txt");
}

} // namespace
